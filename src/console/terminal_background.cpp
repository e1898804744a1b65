// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_background.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "console/record_file.h"

namespace tvx {

namespace {

// Works out whether a terminal's background is light or dark, either from a COLORFGBG value or by
// asking the terminal. The constructor of BackgroundQuestion saves the modes and signal mask,
// switches to raw input, sends the query and reparses all bytes received until the device
// attributes come or time runs out. A colour found on the way goes through channel scaling,
// luminance and contrast to become Light or Dark. finish() must run after that to put modes and
// mask back; the constructor calls it once the answers are complete, otherwise the caller or the
// destructor does.
double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One channel of 1 to 4 hex digits, scaled to 0..1 as XParseColor scales it.
std::optional<double> channel(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        const int v = hexValue(c);
        if (v < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(v);
    }
    // Dividing by the largest value of that many digits makes every width reach 1: "f" is 15/15,
    // "ff" is 255/255, and "80" is 128/255, about 0.502.
    return value / (std::pow(16.0, static_cast<double>(digits.size())) - 1);
}

// "rgb:RRRR/GGGG/BBBB", "rgba:RRRR/GGGG/BBBB/AAAA" or "#RRGGBB" (1 to 4 digits a channel).
std::optional<Rgb> colourOf(std::string_view text) {
    std::vector<std::string_view> parts;
    if (text.starts_with("rgb:") || text.starts_with("rgba:")) {
        const bool alpha = text[3] == 'a';
        text.remove_prefix(alpha ? 5 : 4);
        for (std::size_t at = 0;;) {
            const std::size_t slash = text.find('/', at);
            // For the last part slash is npos, which as a count takes the rest of the text. Empty
            // parts are kept here and refused by channel().
            parts.push_back(text.substr(at, slash == std::string_view::npos ? slash : slash - at));
            if (slash == std::string_view::npos) break;
            at = slash + 1;
        }
        if (parts.size() != (alpha ? 4u : 3u)) return std::nullopt;
    } else if (text.starts_with('#') && text.size() > 1 && (text.size() - 1) % 3 == 0 && text.size() <= 13) {
        // "#1e1e2e" has six digits, so n is 2 and the parts start at 1, 3 and 5. The limit of 13
        // characters keeps n at 4 or less.
        const std::size_t n = (text.size() - 1) / 3;
        for (std::size_t i = 0; i < 3; ++i) parts.push_back(text.substr(1 + i * n, n));
    } else {
        return std::nullopt;
    }
    const auto r = channel(parts[0]), g = channel(parts[1]), b = channel(parts[2]);
    // A fourth part, the alpha, must be valid hex too, though its value is not used.
    if (!r || !g || !b || (parts.size() == 4 && !channel(parts[3]))) return std::nullopt;
    return Rgb{*r, *g, *b};
}

// An answer is short; anything longer that never ends is no answer of ours.
constexpr std::size_t kLongestAnswer = 64;

// The monotonic clock keeps the deadline right when the wall clock is set during the wait.
std::int64_t monotonicMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Whatever the terminal has sent so far, without waiting.
void readAvailable(int fd, std::string& into) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Polling with a zero timeout before each read keeps a blocking descriptor from stalling
        // the loop once the input is drained.
        if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        into.append(buf, static_cast<std::size_t>(n));
    }
}

// Compares device numbers, so two descriptors opened separately on one terminal still match, while
// a pipe or file fails isatty().
bool sameTerminal(int a, int b) {
    struct stat sa {
    }, sb{};
    return ::isatty(a) && ::isatty(b) && ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 &&
           S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

}  // namespace

double relativeLuminance(const Rgb& c) {
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of arguments does not matter. The 0.05 keeps
    // the divisor above zero: white against black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The switch falls at a luminance of about 0.18, not at half: grey 0.5 has luminance 0.214, which
// gives 5.28 against black and 3.98 against white, so it is Light. A tie is Dark.
Background backgroundOf(const Rgb& colour) {
    return contrastRatio(colour, Rgb{0, 0, 0}) > contrastRatio(colour, Rgb{1, 1, 1}) ? Background::Light
                                                                                     : Background::Dark;
}

Background backgroundFromColorFgBg(const char* value) {
    if (value == nullptr) return Background::Unknown;
    std::string_view v(value);
    // Searching from the end serves both forms: "15;default;0" gives "0", hence Dark.
    const std::size_t semicolon = v.rfind(';');
    if (semicolon == std::string_view::npos) return Background::Unknown;
    const std::string_view bg = v.substr(semicolon + 1);
    if (bg.empty() || bg.size() > 2) return Background::Unknown;
    int n = 0;
    for (char c : bg) {
        if (c < '0' || c > '9') return Background::Unknown;
        n = n * 10 + (c - '0');
    }
    if (n > 15) return Background::Unknown;
    return n <= 6 || n == 8 ? Background::Dark : Background::Light;
}

// Keeps no state between calls, so the caller passes everything received so far. For "q", a colour
// answer and then the attributes, other is "q" and complete is true. An unfinished answer at the
// end is left out of other, as a later call with more bytes may complete it.
BackgroundReply parseBackgroundReply(std::string_view in) {
    BackgroundReply reply;
    for (std::size_t i = 0; i < in.size();) {
        const std::string_view rest = in.substr(i);
        constexpr std::string_view kColourAnswer = "\x1b]11;";
        if (rest.starts_with(kColourAnswer) ||
            (rest.size() < kColourAnswer.size() && kColourAnswer.starts_with(rest))) {
            // Ended by BEL or by ST (ESC \).
            std::size_t end = kColourAnswer.size();
            while (end < rest.size() && end < kLongestAnswer && rest[end] != '\a' && rest[end] != '\x1b')
                ++end;
            if (end < rest.size() && rest[end] == '\a') {
                reply.colour = colourOf(rest.substr(kColourAnswer.size(), end - kColourAnswer.size()));
                i += end + 1;
                continue;
            }
            if (end + 1 < rest.size() && rest[end] == '\x1b' && rest[end + 1] == '\\') {
                reply.colour = colourOf(rest.substr(kColourAnswer.size(), end - kColourAnswer.size()));
                i += end + 2;
                continue;
            }
            // Reached without a terminator: either the input stops here, or the text is too long
            // or broken by another escape, and then falls through to other.
            if (end >= rest.size() || (end + 1 == rest.size() && rest[end] == '\x1b'))
                return reply;  // still coming
        } else if (rest.starts_with("\x1b[?") || rest == "\x1b[" || rest == "\x1b") {
            std::size_t end = std::min<std::size_t>(3, rest.size());
            while (end < rest.size() && end < kLongestAnswer &&
                   ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';'))
                ++end;
            if (end >= rest.size()) return reply;  // still coming
            if (rest[end] == 'c' && end >= 3) {
                reply.complete = true;
                i += end + 1;
                continue;
            }
        }
        // Only one byte is given up, so an answer that starts right after a stray Esc is still
        // found.
        reply.other += in[i++];
    }
    return reply;
}

BackgroundQuestion::BackgroundQuestion(int inFd, int outFd, int timeoutMs) : inFd_(inFd) {
    // A job in the background would be stopped by its terminal for changing its modes.
    if (!sameTerminal(inFd, outFd) || ::tcgetpgrp(inFd) != ::getpgrp()) return;
    if (::tcgetattr(inFd, &saved_) != 0) return;
    // The answers must not be echoed nor wait for a line end; Ctrl-C is only a byte meanwhile
    // (finish() lets it act), and a signal sent from outside waits until the modes are back.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) sigaddset(&blocked, s);
    // Blocked before the modes change, so that none of these signals can end or stop the process
    // with the terminal still raw.
    if (::sigprocmask(SIG_BLOCK, &blocked, &savedMask_) != 0) return;
    struct termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    // With both at zero a read returns at once, even when there is nothing to read.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(inFd, TCSANOW, &raw) != 0) {
        ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
        return;
    }
    // Set only once the modes have changed; on the earlier returns pending_ stays false and
    // finish() touches nothing.
    asked_ = pending_ = true;
    std::string received;
    BackgroundReply reply;
    if (writeFully(outFd, kBackgroundQuery)) {
        const std::int64_t deadline = monotonicMs() + timeoutMs;
        while (!reply.complete) {
            // Recomputed each round, so interruptions and answers in pieces cannot stretch the
            // total wait.
            const std::int64_t left = deadline - monotonicMs();
            if (left <= 0) break;
            pollfd p{inFd, POLLIN, 0};
            const int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || (p.revents & POLLIN) == 0) break;
            const std::size_t before = received.size();
            readAvailable(inFd, received);
            if (received.size() == before) break;  // the terminal is gone
            reply = parseBackgroundReply(received);
        }
    } else {
        reply.complete = true;  // nothing asked, nothing to come
    }
    if (reply.colour) background_ = backgroundOf(*reply.colour);
    typed_ = reply.other;
    // Without the attributes the terminal stays raw and the signals blocked until finish().
    if (reply.complete) finish();
}

BackgroundQuestion::~BackgroundQuestion() { finish(); }

// Late input is read while the terminal is still raw, then the modes return, and the mask comes
// last so that a waiting signal acts on a restored terminal.
void BackgroundQuestion::finish() {
    if (!pending_) return;
    pending_ = false;
    std::string late;
    readAvailable(inFd_, late);
    // Only the typed bytes matter here; a colour arriving this late does not change background_.
    typed_ += parseBackgroundReply(late).other;
    ::tcsetattr(inFd_, TCSANOW, &saved_);
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
    // If the terminal did not turn these keys into signals before, they stay plain bytes.
    if ((saved_.c_lflag & ISIG) == 0) return;
    // A disabled key holds _POSIX_VDISABLE, which must not be matched against typed bytes. When
    // both keys were typed, only SIGINT is raised.
    if (saved_.c_cc[VINTR] != _POSIX_VDISABLE &&
        typed_.find(static_cast<char>(saved_.c_cc[VINTR])) != std::string::npos)
        ::raise(SIGINT);
    else if (saved_.c_cc[VQUIT] != _POSIX_VDISABLE &&
             typed_.find(static_cast<char>(saved_.c_cc[VQUIT])) != std::string::npos)
        ::raise(SIGQUIT);
}

}  // namespace tvx
