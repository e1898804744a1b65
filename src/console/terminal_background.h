// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the terminal shows light or dark: from COLORFGBG where the terminal sets it, else by
// asking the terminal itself (OSC 11) within a short, bounded wait. Also the contrast of two
// colours as WCAG 2 computes it, by which a light background is told from a dark one.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tvx {

// An sRGB colour, each channel from 0 to 1.
struct Rgb {
    double red = 0, green = 0, blue = 0;
};

// WCAG 2: the relative luminance, 0 for black and 1 for white, and the contrast of two colours,
// from 1 (the same) to 21 (black on white).
double relativeLuminance(const Rgb& colour);
double contrastRatio(const Rgb& a, const Rgb& b);

enum class Background { Unknown, Dark, Light };

// Light when dark text on it has more contrast than light text.
Background backgroundOf(const Rgb& colour);

// COLORFGBG as rxvt, Konsole and others set it: "fg;bg" or "fg;xpm;bg", the background one of
// the 16 colour numbers (0 to 6 and 8 dark, 7 and 9 to 15 light). Unknown when unset or unclear.
Background backgroundFromColorFgBg(const char* value);

// The question: the background colour (OSC 11), then the primary device attributes, which every
// terminal answers, so that their answer ends the wait at once.
inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";

// What a terminal sent after the question: its background colour where it gave one, whether
// the device attributes came (nothing more follows then), and every byte that belongs to no
// answer, as it came.
struct BackgroundReply {
    std::optional<Rgb> colour;
    bool complete = false;
    std::string other;
};
BackgroundReply parseBackgroundReply(std::string_view received);

// Asks the terminal when standard input and output are the same terminal and this process owns
// it in the foreground. The terminal goes into raw mode for at most `timeoutMs`; signals that
// would end the program meanwhile wait until it is given back. A terminal that does not answer
// in time stays quiet and in raw mode until finish(), so that an answer arriving late is read
// there and dropped instead of reaching the shell or a pager as typed keys.
class BackgroundQuestion {
public:
    BackgroundQuestion(int inFd, int outFd, int timeoutMs = 100);
    ~BackgroundQuestion();
    BackgroundQuestion(const BackgroundQuestion&) = delete;
    BackgroundQuestion& operator=(const BackgroundQuestion&) = delete;

    bool asked() const { return asked_; }
    Background background() const { return background_; }
    // Reads and drops what arrived since, gives the terminal back as it was and lets blocked
    // signals through; a Ctrl-C or Ctrl-\ typed meanwhile then acts. Safe to call twice.
    void finish();

private:
    int inFd_;
    bool asked_ = false, pending_ = false;
    Background background_ = Background::Unknown;
    struct termios saved_ {};
    sigset_t savedMask_{};
    std::string typed_;
};

}  // namespace tvx
