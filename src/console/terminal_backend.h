// SPDX-License-Identifier: GPL-3.0-or-later
// The console backend of the product: a real terminal through ncursesw.
//
// The terminal is drawn only at the present points, just before the program waits, as one
// frame: only the cells that changed, in one write, inside synchronized-output brackets where
// the terminal has them. Waiting blocks in poll(2) without CPU, with deadlines as an absolute
// timerfd beside the terminal and the signal wake-up pipe. Signals only set a flag and wake it.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/picture_layout.h"

namespace tvx {

struct TerminalOptions {
    int inFd = 0;
    int outFd = 1;
    const char* termName = nullptr;  // nullptr: $TERM
    bool handleSignals = true;       // SIGINT/QUIT/TERM/HUP/WINCH, SIGPIPE and the crash handler
    // How long the start-up queries may wait for the terminal's answers.
    int queryTimeoutMs = 100;
};

// What a terminal answered to the start-up queries (synchronized output, kitty graphics, the
// cell size in pixels, the largest sixel image, and last the primary device attributes, which
// every terminal answers).
struct TerminalReply {
    bool complete = false;              // the device attributes came back, so nothing more will
    bool syncSupported = false;         // DEC private mode 2026 is known
    bool sixel = false;                 // attribute 4 among the device attributes
    bool kitty = false;                 // the kitty graphics query was answered OK
    int cellWidth = 0, cellHeight = 0;  // the cell size in pixels (CSI 16 t), 0 unknown
    int areaWidth = 0, areaHeight = 0;  // the text area in pixels (CSI 14 t), 0 unknown
    // The largest sixel image the terminal draws (XTSMGRAPHICS), 0 unknown.
    int sixelMaxWidth = 0, sixelMaxHeight = 0;
    std::string typedAhead;             // what came besides the answers: keys typed before the start
    std::string unfinished;             // the start of an answer still arriving
};
TerminalReply parseTerminalReply(std::string_view received);

// What the start-up exchange asks: synchronized output unless terminfo tells already, graphics
// and the cell size only outside multiplexers and the Linux console, which draw no pixels (and
// may show what they do not understand), the cell size only when the kernel does not know it.
// Empty: nothing worth asking.
std::string terminalQueries(bool askSync, bool askGraphics, bool askCellSize);

// How the picture reaches the terminal.
enum class PictureProtocol { Symbols, Kitty, Iterm2, Sixel };
// From the terminal's answers when it gave them (kitty, then iTerm2 by its environment, then
// sixel), else from what the environment suggests; always symbols inside a multiplexer.
PictureProtocol choosePictureProtocol(const TerminalReply& reply, bool inMultiplexer,
                                      PictureProtocol environmentGuess);

// Key decoding, pure so that it can be tested without a terminal: the PC codes of one
// curses key (a character when isKeyCode is false, else a KEY_* code). Empty: no PC key.
struct PcKey {
    std::array<std::uint8_t, 2> codes{};
    int count = 0;
};
PcKey pcKeyForCurses(bool isKeyCode, std::uint32_t value, bool numLock);

// How a PC colour appears on a terminal with `colours` colours: the curses foreground and
// background and whether bold stands in for a bright foreground.
struct CursesColour {
    short fg;
    short bg;
    bool bold;
};
CursesColour cursesColourFor(int pcForeground, int pcBackground, int colours);

class TerminalBackend : public Backend {
public:
    explicit TerminalBackend(const TerminalOptions& options = {});
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const TextScreen& screen) override;
    void waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) override;
    void sleepUntil(std::int64_t deadlineNs) override;
    std::int64_t nowNs() override;
    LocalTime localTime() override;
    std::uint64_t seed() override;
    void setNumLock(bool on) override;
    int pendingSignal() override;
    // Pictures: kitty, iTerm2 or sixel graphics where the terminal has them, Unicode symbols in
    // colour with the picture's texts as characters otherwise (always inside tmux). In
    // terminal_picture.cpp.
    bool canShowPictures() override;
    void waitForPictureRoom() override;
    void showPicture(const Picture& picture) override;
    void removePicture() override;

    // Whether frames go out inside synchronized-output brackets (DEC private mode 2026).
    bool synchronizedOutput() const { return sync_; }
    // What the terminal answered at start-up.
    const TerminalReply& terminalReply() const { return reply_; }

    // Leaves curses mode and gives the terminal back as it was, as far as it takes what that
    // needs within half a second. Safe to call more than once, and from every way out.
    void restore();
    // The program's last lines on stderr, after restore: within the same bound, since stderr
    // is the terminal as a rule.
    void report(std::string_view text);

private:
    void draw();
    bool fits() const;
    bool askForFullSize();
    void drawTooSmallNotice();
    void addCells(bool all);
    void showCursor(bool visible);
    void writeFrame(bool cursorVisible);
    void handleWakeups();
    void onResize();
    void readAvailableKeys(std::deque<std::uint8_t>& keys);
    void block(std::int64_t deadlineNs, bool wantInput);
    void hangUp();
    short pairFor(int fg, int bg);
    bool picturesPossible() const;  // on a terminal large enough
    // True when the terminal is 80x25 or larger, asked once to become so each time it turns out
    // too small; else the too-small notice is drawn.
    bool roomForScreen();
    // The answers to the start-up queries that come after its wait; keys among them go on to
    // curses, or are dropped.
    void takeLateAnswers(bool keepKeys);
    void takeLateReply(const TerminalReply& late);
    void endLateInput();
    void answersCameLate();  // a picture upgrades to what the answers allow
    // Keys typed while the too-small notice stood for the picture: they did not see it.
    void dropTypedKeys();
    bool redrawPicture();  // after a resize; false when no picture is shown
    void drawPicture();
    void showPictureNotice();
    void writePictureFrame(std::string_view bytes);

    struct PictureState;
    struct PictureStateDeleter {
        void operator()(PictureState* state) const;
    };
    std::unique_ptr<PictureState, PictureStateDeleter> picture_;

    TerminalOptions options_;
    TerminalReply reply_;
    bool inMultiplexer_ = false;           // tmux or screen: no pixels, symbols only
    std::int64_t lateAnswersUntilNs_ = 0;  // answers may still come until then
    std::string lateBytes_;                // the start of an answer that came late
    // While late answers may come, curses reads the keys from this pipe, not from the terminal:
    // they are written into it once the answers are taken out.
    int lateKeysWrite_ = -1;
    void* screen_ = nullptr;               // SCREEN*
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    int captureRead_ = -1, captureWrite_ = -1;  // curses' output of one frame
    std::string frame_;
    std::optional<TextScreen> shown_;
    std::optional<TextScreen> given_;  // what curses holds, at givenOrigin_; nullopt: unknown
    std::pair<int, int> givenOrigin_{0, 0};
    std::optional<bool> cursorShown_;
    bool active_ = false;
    bool numLock_ = false;
    bool hungUp_ = false;
    bool sync_ = false;
    bool tooSmall_ = false;
    bool pictureNotice_ = false;  // the too-small notice stands for the picture or the one to come
    bool askedForSize_ = false;
    bool wakeReadable_ = false;
    int timerFd_ = -1;
    std::int64_t armedNs_ = -1;
    int savedTimerSlack_ = -1;
    std::array<short, 16 * 8> pairs_{};  // the curses pair of each PC colour, -1 until used
    std::optional<int> consoleLeds_;     // the Linux console's keyboard flags before we started
    struct termios shellModes_ {};       // the terminal's modes before we started
    bool haveShellModes_ = false;
    std::uint64_t seedCounter_ = 0;
};

}  // namespace tvx
