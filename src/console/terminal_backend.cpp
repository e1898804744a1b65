// SPDX-License-Identifier: GPL-3.0-or-later
#define NCURSES_WIDECHAR 1
#include "console/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/record_file.h"

namespace tvx {

namespace {

// ---- the start-up queries -----------------------------------------------------------------
// Asked once, in one write, before curses starts. A terminal that knows DEC private mode 2026
// holds its display between the brackets, so a frame never shows half drawn. The kitty
// graphics query is answered only where that protocol is known; CSI 16 t and 14 t give the
// cell size and the text area in pixels; XTSMGRAPHICS the largest sixel image. The DA1
// request goes last: every terminal answers it, in order, so its answer ends the wait early,
// and it names sixel graphics as attribute 4.
constexpr char kSyncQuery[] = "\033[?2026$p";
constexpr char kKittyQuery[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kKittyQueryId = "i=31";
constexpr char kCellSizeQuery[] = "\033[16t\033[14t";
constexpr char kSixelSizeQuery[] = "\033[?2;1;0S";
constexpr char kAttributesQuery[] = "\033[c";
// Answers that come after the bounded wait are still taken in, not seen as keys, for this long.
constexpr std::int64_t kLateAnswersNs = 3'000'000'000;
constexpr char kSyncBegin[] = "\033[?2026h";
constexpr char kSyncEnd[] = "\033[?2026l";
constexpr std::size_t kBracketedFrame = 128;
constexpr std::size_t kCaptureRoom = 1 << 18;  // the largest frame: every cell with colours of its own
// The xterm window operation that asks the terminal to resize itself to 25 rows, 80 columns.
constexpr char kResizeRequest[] = "\033[8;25;80t";

// ---- signals -------------------------------------------------------------------------------
// Handlers only record what happened and write one byte into the wake-up pipe, so that a
// wait in poll(2) returns at once.

int g_wakeRead = -1;
int g_wakeWrite = -1;
volatile sig_atomic_t g_endSignal = 0;
volatile sig_atomic_t g_resized = 0;

void wake() {
    if (g_wakeWrite >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(g_wakeWrite, &b, 1);
    }
}

void onEndSignal(int sig) {
    if (g_endSignal == 0) g_endSignal = sig;
    wake();
}

void onWinch(int) {
    g_resized = 1;
    wake();
}

// What a crash handler needs to give the terminal back without calling into curses.
struct CrashRestore {
    bool armed = false;
    int inFd = 0, outFd = 1;
    struct termios shellModes {};
    char sequence[256] = {};
    std::size_t length = 0;
    volatile sig_atomic_t endSync = 0;  // the terminal knows synchronized output
};
CrashRestore g_crash;

void appendCapability(const char* name) {
    char* cap = tigetstr(const_cast<char*>(name));
    if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
    std::size_t n = std::strlen(cap);
    if (g_crash.length + n >= sizeof g_crash.sequence) return;
    std::memcpy(g_crash.sequence + g_crash.length, cap, n);
    g_crash.length += n;
}

void onCrash(int sig) {
    if (g_crash.armed) {
        g_crash.armed = false;
        if (g_crash.endSync) {
            [[maybe_unused]] ssize_t e = ::write(g_crash.outFd, kSyncEnd, sizeof kSyncEnd - 1);
        }
        [[maybe_unused]] ssize_t n = ::write(g_crash.outFd, g_crash.sequence, g_crash.length);
        ::tcsetattr(g_crash.inFd, TCSANOW, &g_crash.shellModes);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void installHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t monotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// ---- writing to the terminal --------------------------------------------------------------
// A terminal that takes nothing (output stopped, a terminal that reads nothing) keeps a write
// waiting, as it should; but once a signal asks the program to end, the write goes on for this
// long at most, so that the end, with its save, comes within a second.
constexpr std::int64_t kWriteGraceNs = 200'000'000;
// What the program writes last goes within this, signal or none.
constexpr std::int64_t kRestoreBoundNs = 500'000'000;

// Writes all of `bytes` to the terminal behind `fd`, waiting without CPU while it takes nothing,
// until `deadlineNs` (monotonic; < 0: none) or, after an end signal, kWriteGraceNs. False when it
// gave up or the terminal has gone. The descriptor is non-blocking only for the write: it is
// the shell's too. Ctrl-Z waits until the write is over and the flags are the shell's again.
bool writeToTerminal(int fd, std::string_view bytes, std::int64_t deadlineNs) {
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, &before);
    const int flags = ::fcntl(fd, F_GETFL);
    const bool toggled =
        flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    bool written = true;
    bool signalled = false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || errno != EAGAIN) {
            written = false;
            break;
        }
        if (g_endSignal != 0 && !signalled) {
            signalled = true;
            const std::int64_t grace = monotonicNs() + kWriteGraceNs;
            deadlineNs = deadlineNs < 0 ? grace : std::min(deadlineNs, grace);
        }
        const std::int64_t left = deadlineNs < 0 ? -1 : deadlineNs - monotonicNs();
        if (deadlineNs >= 0 && left <= 0) {
            written = false;
            break;
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {g_wakeRead, POLLIN, 0}};
        const int r =
            ::poll(fds, g_wakeRead >= 0 ? 2 : 1,
                   left < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 1000)));
        if (r < 0 && errno != EINTR) {
            written = false;
            break;
        }
        if (r > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            written = false;
            break;
        }
        // A signal's wake-up byte; what it reported stays in its flags for the program.
        if (r > 0 && g_wakeRead >= 0 && (fds[1].revents & POLLIN)) {
            char buf[64];
            while (::read(g_wakeRead, buf, sizeof buf) > 0) {
            }
        }
    }
    if (toggled) ::fcntl(fd, F_SETFL, flags);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return written;
}

bool terminfoDeclaresSync() {
    char* cap = tigetstr(const_cast<char*>("Sync"));
    return cap != nullptr && cap != reinterpret_cast<char*>(-1);
}

// Asks before curses starts, on the raw terminal, so that the answers never reach the keys;
// keys typed meanwhile are handed back in the reply.
TerminalReply askTerminal(int inFd, int outFd, std::string_view queries, int timeoutMs) {
    struct termios saved {};
    if (::tcgetattr(inFd, &saved) != 0) return {};
    struct termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(inFd, TCSANOW, &raw);
    std::string received;
    TerminalReply reply;
    if (::write(outFd, queries.data(), queries.size()) == static_cast<ssize_t>(queries.size())) {
        const std::int64_t deadline = monotonicNs() + std::int64_t{timeoutMs} * 1'000'000;
        while (!reply.complete) {
            std::int64_t left = deadline - monotonicNs();
            if (left <= 0) break;
            pollfd fd{inFd, POLLIN, 0};
            int n = ::poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || (fd.revents & POLLIN) == 0) break;
            char buf[1024];
            ssize_t got = ::read(inFd, buf, sizeof buf);
            if (got <= 0) break;
            received.append(buf, static_cast<std::size_t>(got));
            reply = parseTerminalReply(received);
        }
    }
    ::tcsetattr(inFd, TCSANOW, &saved);
    return reply;
}

bool startsWith(const char* text, std::string_view prefix) {
    return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// ---- answers -------------------------------------------------------------------------------

enum class Scan { Key, Unfinished, Answer };

std::vector<int> numbersOf(std::string_view params) {
    std::vector<int> numbers;
    for (std::size_t at = 0; at <= params.size();) {
        std::size_t end = std::min(params.find(';', at), params.size());
        int n = 0;
        for (char c : params.substr(at, end - at)) n = std::min(n * 10 + (c - '0'), 1 << 20);
        numbers.push_back(n);
        at = end + 1;
    }
    return numbers;
}

bool isParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// A control sequence the terminal sends (CSI ...): the device attributes, a DECRQM state, a
// window report. Anything else after CSI is a key.
Scan scanControlSequence(std::string_view in, std::size_t& length, TerminalReply& reply) {
    std::size_t i = 2;
    const bool isPrivate = i < in.size() && in[i] == '?';
    if (isPrivate) ++i;
    const std::size_t first = i;
    while (i < in.size() && isParameter(in[i])) ++i;
    if (i >= in.size()) return Scan::Unfinished;
    const std::string_view params = in.substr(first, i - first);
    if (isPrivate && in[i] == 'c') {
        reply.complete = true;
        const std::vector<int> n = numbersOf(params);
        // Attribute 4 of a VT220 or later (62 on); the VT100's "1;n" counts options.
        if (n[0] >= 62) reply.sixel = reply.sixel || std::find(n.begin() + 1, n.end(), 4) != n.end();
        length = i + 1;
        return Scan::Answer;
    }
    if (isPrivate && in[i] == '$') {
        if (i + 1 >= in.size()) return Scan::Unfinished;
        if (in[i + 1] != 'y') return Scan::Key;
        // 1 set, 2 reset: the mode exists; 0 unknown, 3 and 4 permanently fixed.
        if (params.size() == 6 && params.substr(0, 5) == "2026;")
            reply.syncSupported = params[5] == '1' || params[5] == '2';
        length = i + 2;
        return Scan::Answer;
    }
    if (isPrivate && in[i] == 'S') {
        // "2;0;width;height": item 2 (the sixel geometry), status 0 (success).
        const std::vector<int> n = numbersOf(params);
        if (n.size() == 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) {
            reply.sixelMaxWidth = n[2];
            reply.sixelMaxHeight = n[3];
        }
        length = i + 1;
        return Scan::Answer;
    }
    if (!isPrivate && in[i] == 't') {
        const std::vector<int> n = numbersOf(params);
        if (n.size() == 3 && n[0] == 6) {
            reply.cellHeight = n[1];
            reply.cellWidth = n[2];
        } else if (n.size() == 3 && n[0] == 4) {
            reply.areaHeight = n[1];
            reply.areaWidth = n[2];
        }
        length = i + 1;
        return Scan::Answer;
    }
    return Scan::Key;
}

// The kitty graphics answer, an APC string: "ESC _ G i=31;OK ESC \", or an error message.
Scan scanKittyAnswer(std::string_view in, std::size_t& length, TerminalReply& reply) {
    constexpr std::size_t kLongest = 512;
    if (in.size() < 3) return Scan::Unfinished;
    if (in[2] != 'G') return Scan::Key;
    const std::size_t end = in.find("\033\\", 3);
    if (end == std::string_view::npos) return in.size() > kLongest ? Scan::Key : Scan::Unfinished;
    const std::string_view body = in.substr(3, end - 3);
    const std::size_t semicolon = std::min(body.find(';'), body.size());
    const std::string_view keys = body.substr(0, semicolon);
    bool ours = false;
    for (std::size_t at = 0; at <= keys.size();) {
        std::size_t comma = std::min(keys.find(',', at), keys.size());
        ours = ours || keys.substr(at, comma - at) == kKittyQueryId;
        at = comma + 1;
    }
    if (ours && body.substr(std::min(semicolon + 1, body.size())) == "OK") reply.kitty = true;
    length = end + 2;
    return Scan::Answer;
}

Scan scanAnswer(std::string_view in, std::size_t& length, TerminalReply& reply) {
    // A lone Esc is the Esc key: a terminal sends an answer in one piece.
    if (in.size() < 2) return Scan::Key;
    if (in[1] == '[') return scanControlSequence(in, length, reply);
    if (in[1] == '_') return scanKittyAnswer(in, length, reply);
    return Scan::Key;
}

// ---- keys ----------------------------------------------------------------------------------

// Keypad sequences of the application keypad mode, defined as keys of our own so that the
// keypad gives digits and operators whatever mode the terminal is in.
constexpr int kKeypadBase = KEY_MAX + 1;
// A DECRQM answer that came after the start-up wait: taken in, never seen as keys.
constexpr int kSyncReplyBase = kKeypadBase + 64;
constexpr int kSyncReplyStates = 5;
struct KeypadSequence {
    const char* sequence;
    char digitMode;  // what the key gives with NumLock on
    int secondCode;  // the cursor key it is with NumLock off (0: the character as well)
};
constexpr KeypadSequence kKeypad[] = {
    {"\033Op", '0', key::kIns},   {"\033Oq", '1', key::kEnd},  {"\033Or", '2', key::kDown},
    {"\033Os", '3', key::kPgDn},  {"\033Ot", '4', key::kLeft}, {"\033Ou", '5', 0},
    {"\033Ov", '6', key::kRight}, {"\033Ow", '7', key::kHome}, {"\033Ox", '8', key::kUp},
    {"\033Oy", '9', key::kPgUp},  {"\033On", '.', key::kDel},  {"\033Ok", '+', 0},
    {"\033Om", '-', 0},           {"\033Oj", '*', 0},          {"\033Oo", '/', 0},
    {"\033OX", '=', 0},           {"\033OM", '\r', 0},
};

struct KeyMapping {
    int cursesKey;
    int secondCode;  // the PC second code after the 0
};
constexpr KeyMapping kExtendedKeys[] = {
    {KEY_UP, key::kUp},     {KEY_DOWN, key::kDown}, {KEY_LEFT, key::kLeft},  {KEY_RIGHT, key::kRight},
    {KEY_HOME, key::kHome}, {KEY_END, key::kEnd},   {KEY_PPAGE, key::kPgUp}, {KEY_NPAGE, key::kPgDn},
    {KEY_IC, key::kIns},    {KEY_DC, key::kDel},    {KEY_F(1), 59},          {KEY_F(2), 60},
    {KEY_F(3), 61},         {KEY_F(4), 62},         {KEY_F(5), 63},          {KEY_F(6), 64},
    {KEY_F(7), 65},         {KEY_F(8), 66},         {KEY_F(9), 67},          {KEY_F(10), 68},
    {KEY_F(11), 133},       {KEY_F(12), 134},       {KEY_SHOME, key::kHome}, {KEY_SEND, key::kEnd},
    {KEY_B2, 76},           {KEY_A1, key::kHome},   {KEY_A3, key::kPgUp},    {KEY_C1, key::kEnd},
    {KEY_C3, key::kPgDn},
};
// The keypad keys curses knows by name deliver digits while NumLock is on.
constexpr std::pair<int, char> kNamedKeypad[] = {
    {KEY_A1, '7'}, {KEY_A3, '9'}, {KEY_B2, '5'}, {KEY_C1, '1'}, {KEY_C3, '3'},
};

PcKey single(int code) {
    PcKey k;
    k.codes[0] = static_cast<std::uint8_t>(code);
    k.count = 1;
    return k;
}

PcKey extended(int second) {
    PcKey k;
    k.codes = {0, static_cast<std::uint8_t>(second)};
    k.count = 2;
    return k;
}

// ---- colours -------------------------------------------------------------------------------

// PC colour numbers to the ANSI order curses uses: blue and red, cyan and brown swap places.
constexpr short kAnsiForPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

const char* const kTooSmall[] = {
    "Das Terminal ist zu klein.",
    "TALVOREX braucht mindestens 80 x 25 Zeichen.",
    "Bitte das Fenster größer ziehen oder die Schrift verkleinern.",
};

std::string unusableTerminal(const char* name) {
    std::string term = name ? name : "";
    return "Mit TERM=" + term + " kann kein Bildschirm gezeichnet werden.";
}

}  // namespace

TerminalReply parseTerminalReply(std::string_view in) {
    TerminalReply reply;
    std::size_t at = 0;
    while (at < in.size()) {
        if (in[at] != '\033') {
            reply.typedAhead += in[at++];
            continue;
        }
        std::size_t length = 0;
        const Scan scan = scanAnswer(in.substr(at), length, reply);
        if (scan == Scan::Answer) {
            at += length;
        } else if (scan == Scan::Unfinished) {
            reply.unfinished.assign(in.substr(at));
            break;
        } else {
            reply.typedAhead += in[at++];
        }
    }
    // After the attributes nothing more is to come: what looked like the start of an answer
    // was typed.
    if (reply.complete) {
        reply.typedAhead += reply.unfinished;
        reply.unfinished.clear();
    }
    return reply;
}

std::string terminalQueries(bool askSync, bool askGraphics, bool askCellSize) {
    std::string queries;
    if (askSync) queries += kSyncQuery;
    if (askGraphics) {
        queries += kKittyQuery;
        if (askCellSize) queries += kCellSizeQuery;
        queries += kSixelSizeQuery;
    }
    if (!askSync && !askGraphics) return queries;
    return queries + kAttributesQuery;
}

PictureProtocol choosePictureProtocol(const TerminalReply& reply, bool inMultiplexer,
                                      PictureProtocol environmentGuess) {
    if (inMultiplexer) return PictureProtocol::Symbols;
    if (!reply.complete) return environmentGuess;
    if (reply.kitty) return PictureProtocol::Kitty;
    // iTerm2 answers neither query for its own protocol: its environment names it.
    if (environmentGuess == PictureProtocol::Iterm2) return PictureProtocol::Iterm2;
    if (reply.sixel) return PictureProtocol::Sixel;
    return PictureProtocol::Symbols;
}

PcKey pcKeyForCurses(bool isKeyCode, std::uint32_t value, bool numLock) {
    if (!isKeyCode) {
        if (value == '\n' || value == '\r') return single(key::kReturn);
        if (value == 127 || value == 8) return single(key::kBackspace);
        if (value < 32) return single(static_cast<int>(value));
        int code = unicodeToCp437(static_cast<char32_t>(value));
        return code < 0 ? PcKey{} : single(code);
    }
    int k = static_cast<int>(value);
    if (k == KEY_ENTER) return single(key::kReturn);
    if (k == KEY_BACKSPACE) return single(key::kBackspace);
    if (k >= kKeypadBase && k < kKeypadBase + static_cast<int>(std::size(kKeypad))) {
        const KeypadSequence& kp = kKeypad[k - kKeypadBase];
        if (kp.digitMode == '\r') return single(key::kReturn);
        if (numLock || kp.secondCode == 0) return single(kp.digitMode);
        return extended(kp.secondCode);
    }
    if (numLock)
        for (auto [curses, digit] : kNamedKeypad)
            if (curses == k) return single(digit);
    for (const KeyMapping& m : kExtendedKeys)
        if (m.cursesKey == k) return extended(m.secondCode);
    return {};
}

CursesColour cursesColourFor(int pcForeground, int pcBackground, int colours) {
    int fg = pcForeground & 0x0F, bg = pcBackground & 0x07;
    short base = kAnsiForPc[fg & 7];
    if (colours >= 16) return {static_cast<short>(fg >= 8 ? base + 8 : base), kAnsiForPc[bg], false};
    return {base, kAnsiForPc[bg], fg >= 8};
}

TerminalBackend::TerminalBackend(const TerminalOptions& options) : options_(options) {
    pairs_.fill(-1);
    g_endSignal = 0;  // a terminal of its own starts without an end asked for
    const char* termName = options_.termName ? options_.termName : std::getenv("TERM");

    if (options_.handleSignals) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_wakeRead = fds[0];
            g_wakeWrite = fds[1];
        }
        // Ours are installed before curses starts, so it keeps its own hands off them;
        // SIGTSTP stays with curses, which leaves and re-enters the screen around a Ctrl-Z.
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) installHandler(sig, onEndSignal, 0);
        installHandler(SIGWINCH, onWinch, 0);
        // A terminal that has gone away shows as a failed write and a hang-up, not as death.
        ::signal(SIGPIPE, SIG_IGN);
    }

    // A terminal without cursor addressing (TERM=dumb) would show nothing while keys still act.
    int setupError = 0;
    if (::setupterm(termName, options_.outFd, &setupError) != OK)
        throw std::runtime_error(unusableTerminal(termName));
    const bool canDraw = tigetstr(const_cast<char*>("cup")) != nullptr &&
                         tigetstr(const_cast<char*>("cup")) != reinterpret_cast<char*>(-1);
    sync_ = terminfoDeclaresSync();
    del_curterm(cur_term);
    if (!canDraw) throw std::runtime_error(unusableTerminal(termName));
    // Multiplexers draw no pixels and may take what they do not know for a window title; the
    // Linux console might print it.
    inMultiplexer_ = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr ||
                     startsWith(termName, "screen") || startsWith(termName, "tmux");
    const bool askGraphics = !inMultiplexer_ && !startsWith(termName, "linux");
    struct winsize ws {};
    const bool kernelKnowsPixels =
        ::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0;
    const std::string queries = terminalQueries(!sync_, askGraphics, !kernelKnowsPixels);
    std::string typedAhead;
    if (!queries.empty() && options_.queryTimeoutMs > 0) {
        reply_ = askTerminal(options_.inFd, options_.outFd, queries, options_.queryTimeoutMs);
        sync_ = sync_ || reply_.syncSupported;
        typedAhead = std::move(reply_.typedAhead);
        if (!reply_.complete) {
            lateAnswersUntilNs_ = monotonicNs() + kLateAnswersNs;
            lateBytes_ = std::move(reply_.unfinished);
        }
        reply_.typedAhead.clear();
        reply_.unfinished.clear();
    }

    struct termios modes {};
    haveShellModes_ = ::tcgetattr(options_.inFd, &modes) == 0;
    shellModes_ = modes;
    out_ = ::fdopen(::dup(options_.outFd), "w");
    in_ = ::fdopen(::dup(options_.inFd), "r");
    int capture[2];
    if (::pipe2(capture, O_CLOEXEC) == 0) {
        captureRead_ = capture[0];
        captureWrite_ = capture[1];
        ::fcntl(captureRead_, F_SETFL, O_NONBLOCK);
        ::fcntl(captureWrite_, F_SETPIPE_SZ, static_cast<int>(kCaptureRoom));
    }
    SCREEN* screen = out_ && in_ ? newterm(termName, out_, in_) : nullptr;
    if (screen == nullptr) {
        if (out_) ::fclose(out_);
        if (in_) ::fclose(in_);
        out_ = in_ = nullptr;
        throw std::runtime_error(unusableTerminal(termName));
    }
    screen_ = screen;
    active_ = true;
    set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Ctrl-S would stop the output while the program's waits run on: a presentation would pass
    // unseen and the program look hung. Without flow control Ctrl-S and Ctrl-Q are keys that
    // mean nothing here; the shell's modes bring it back at the end.
    if (struct termios program{}; haveShellModes_ && ::tcgetattr(options_.inFd, &program) == 0) {
        program.c_iflag &= ~static_cast<tcflag_t>(IXON);
        ::tcsetattr(options_.inFd, TCSANOW, &program);
        def_prog_mode();
    }
    typeahead(-1);  // a frame is drawn whole, never broken off for a key
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        // With the terminal's own colours as pair 0, the end of a refresh needs no colour reset;
        // blanks around a centred screen keep white on black.
        use_default_colors();
        bkgdset(' ' | COLOR_PAIR(pairFor(7, 0)));
    }
    for (std::size_t i = 0; i < std::size(kKeypad); ++i)
        define_key(kKeypad[i].sequence, kKeypadBase + static_cast<int>(i));
    for (int state = 0; state < kSyncReplyStates; ++state)
        define_key(("\033[?2026;" + std::to_string(state) + "$y").c_str(), kSyncReplyBase + state);
    // Keys typed before the start (a Return to pass the title at once) are not lost to the
    // query: curses reads them first, in their order.
    for (auto it = typedAhead.rbegin(); it != typedAhead.rend(); ++it)
        ungetch(static_cast<unsigned char>(*it));
    if (lateAnswersUntilNs_ != 0) {
        int keys[2];
        if (::pipe2(keys, O_CLOEXEC | O_NONBLOCK) == 0) {
            if (::dup2(keys[0], ::fileno(in_)) >= 0)
                lateKeysWrite_ = keys[1];
            else
                ::close(keys[1]);
            ::close(keys[0]);
        }
    }

    int leds = 0;
    if (::ioctl(options_.inFd, KDGKBLED, &leds) == 0) consoleLeds_ = leds;

    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    // Timers of this process end within a microsecond of their deadline, not the kernel's
    // default 50 us later.
    savedTimerSlack_ = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);

    if (options_.handleSignals) {
        g_crash.inFd = options_.inFd;
        g_crash.outFd = options_.outFd;
        g_crash.shellModes = modes;
        g_crash.length = 0;
        g_crash.endSync = sync_;
        for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCapability(cap);
        g_crash.armed = true;
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) installHandler(sig, onCrash, SA_RESETHAND);
    }
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
    if (!active_) return;
    removePicture();
    active_ = false;
    g_crash.armed = false;
    setNumLock(false);
    // What curses writes last (cursor, keypad, the main screen) is caught like a frame and sent
    // within a bound: a terminal that takes nothing must not keep the program from ending.
    const int cursesFd = ::fileno(out_);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, &before);
    const bool captured = captureWrite_ >= 0 && ::dup2(captureWrite_, cursesFd) >= 0;
    curs_set(1);
    endwin();
    if (captured) ::dup2(options_.outFd, cursesFd);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (captured) {
        std::string last;
        char buf[4096];
        for (ssize_t n; (n = ::read(captureRead_, buf, sizeof buf)) > 0;)
            last.append(buf, static_cast<std::size_t>(n));
        // A frame given up may have stopped inside a sequence: CAN ends it first.
        if (hungUp_) last.insert(0, sync_ ? std::string("\x18") + kSyncEnd : std::string("\x18"));
        writeToTerminal(options_.outFd, last, hungUp_ ? monotonicNs() : monotonicNs() + kRestoreBoundNs);
    }
    // The shell's modes at once: curses would wait for the output to drain, which a terminal
    // that takes nothing never lets happen.
    if (haveShellModes_) ::tcsetattr(options_.inFd, TCSANOW, &shellModes_);
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
    ::fclose(out_);
    ::fclose(in_);
    out_ = in_ = nullptr;
    for (int* fd : {&timerFd_, &captureRead_, &captureWrite_, &lateKeysWrite_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    if (savedTimerSlack_ > 0)
        ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(savedTimerSlack_), 0, 0, 0);
}

void TerminalBackend::report(std::string_view text) {
    if (!text.empty())
        writeToTerminal(STDERR_FILENO, text, hungUp_ ? monotonicNs() : monotonicNs() + kRestoreBoundNs);
}

short TerminalBackend::pairFor(int fg, int bg) {
    short& pair = pairs_[static_cast<std::size_t>((fg & 0x0F) * 8 + (bg & 0x07))];
    if (pair < 0) {
        CursesColour c = cursesColourFor(fg, bg, COLORS);
        int allocated = alloc_pair(c.fg, c.bg);
        pair = static_cast<short>(allocated < 0 ? 0 : allocated);
    }
    return pair;
}

void TerminalBackend::present(const TextScreen& screen) {
    shown_ = screen;
    draw();
}

bool TerminalBackend::fits() const { return COLS >= kScreenColumns && LINES >= kScreenRows; }

// Asks the terminal to make itself 80x25 and gives it a moment; true when it did.
bool TerminalBackend::askForFullSize() {
    if (!writeToTerminal(options_.outFd, kResizeRequest, -1)) {
        hangUp();
        return false;
    }
    const std::int64_t deadline = monotonicNs() + 200'000'000;
    for (;;) {
        struct winsize ws {};
        g_resized = 0;
        if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row >= kScreenRows &&
            ws.ws_col >= kScreenColumns) {
            resize_term(ws.ws_row, ws.ws_col);
            clear();
            given_.reset();
            return true;
        }
        std::int64_t left = deadline - monotonicNs();
        if (left <= 0 || pendingSignal() != 0) return false;
        pollfd fd{g_wakeRead, POLLIN, 0};
        ::poll(&fd, g_wakeRead >= 0 ? 1 : 0,
               static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 10)));
    }
}

void TerminalBackend::drawTooSmallNotice() {
    erase();
    given_.reset();
    std::vector<std::string> notice(std::begin(kTooSmall), std::end(kTooSmall));
    notice.push_back("Jetzt: " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".");
    const int rows = static_cast<int>(notice.size());
    for (int i = 0; i < rows; ++i) {
        const std::string& line = notice[static_cast<std::size_t>(i)];
        int width = static_cast<int>(::mbstowcs(nullptr, line.c_str(), 0));
        int x = COLS > width ? (COLS - width) / 2 : 0;
        int y = LINES > rows ? (LINES - rows) / 2 + i : i;
        mvaddnstr(y, x, line.c_str(), -1);
    }
    writeFrame(false);
}

void TerminalBackend::addCells(bool all) {
    const int ox = (COLS - kScreenColumns) / 2, oy = (LINES - kScreenRows) / 2;
    const bool colour = has_colors();
    static_assert(sizeof(Cell) == 3, "cells compare as bytes");
    for (int row = 1; row <= kScreenRows; ++row) {
        if (!all &&
            std::memcmp(&shown_->cell(1, row), &given_->cell(1, row), sizeof(Cell) * kScreenColumns) == 0)
            continue;
        for (int col = 1; col <= kScreenColumns; ++col) {
            const Cell& cell = shown_->cell(col, row);
            if (!all && cell == given_->cell(col, row)) continue;
            wchar_t text[2] = {static_cast<wchar_t>(kCp437ToUnicode[cell.ch]), 0};
            attr_t attrs = A_NORMAL;
            short pair = 0;
            if (colour) {
                if (cursesColourFor(cell.fg, cell.bg, COLORS).bold) attrs |= A_BOLD;
                pair = pairFor(cell.fg, cell.bg);
            } else if (cell.bg != 0) {
                attrs |= A_REVERSE;
            }
            cchar_t cc;
            setcchar(&cc, text, attrs, pair, nullptr);
            // The bottom-right cell of the terminal returns ERR but is drawn all the same.
            mvadd_wch(oy + row - 1, ox + col - 1, &cc);
        }
    }
    given_ = shown_;
    givenOrigin_ = {ox, oy};
}

void TerminalBackend::showCursor(bool visible) {
    if (cursorShown_ == visible) return;
    curs_set(visible ? 1 : 0);
    cursorShown_ = visible;
}

// Sends what curses has been given as one frame. Curses writes every line on its own as it
// moves the cursor; its output is caught in a pipe and leaves as one write, so a terminal
// never shows half a frame.
void TerminalBackend::writeFrame(bool cursorVisible) {
    const int cursesFd = ::fileno(out_);
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);  // curses' own Ctrl-Z handler must write to the terminal
    ::sigprocmask(SIG_BLOCK, &stop, &before);
    const bool captured = captureWrite_ >= 0 && ::dup2(captureWrite_, cursesFd) >= 0;
    showCursor(cursorVisible);
    refresh();
    if (captured) ::dup2(options_.outFd, cursesFd);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!captured) return;

    // One read takes all there is: the pipe holds the whole frame, and nothing writes more.
    frame_.resize(kCaptureRoom + sizeof kSyncBegin + sizeof kSyncEnd);
    const std::size_t at = sizeof kSyncBegin - 1;
    ssize_t n = ::read(captureRead_, frame_.data() + at, kCaptureRoom);
    if (n <= 0) return;
    std::string_view bytes(frame_.data() + at, static_cast<std::size_t>(n));
    // A few cells leave in one short write that no terminal splits; brackets would double them.
    if (sync_ && bytes.size() >= kBracketedFrame) {
        std::memcpy(frame_.data(), kSyncBegin, at);
        std::memcpy(frame_.data() + at + bytes.size(), kSyncEnd, sizeof kSyncEnd - 1);
        bytes = std::string_view(frame_.data(), at + bytes.size() + sizeof kSyncEnd - 1);
    }
    if (!writeToTerminal(options_.outFd, bytes, -1)) hangUp();
}

// A frame of the picture leaves in one piece, inside synchronized-output brackets where the
// terminal has them, so it never shows half drawn.
void TerminalBackend::writePictureFrame(std::string_view bytes) {
    if (!sync_) {
        if (!writeToTerminal(options_.outFd, bytes, -1)) hangUp();
        return;
    }
    std::string frame;
    frame.reserve(bytes.size() + 16);
    frame += kSyncBegin;
    frame += bytes;
    frame += kSyncEnd;
    if (!writeToTerminal(options_.outFd, frame, -1)) hangUp();
}

bool TerminalBackend::roomForScreen() {
    if (!fits()) {
        // Asked once each time the terminal turns out too small, not at every present.
        bool resized = false;
        if (!askedForSize_) {
            askedForSize_ = true;
            resized = askForFullSize();
        }
        if (!resized) {
            tooSmall_ = true;
            drawTooSmallNotice();
            return false;
        }
    }
    askedForSize_ = false;
    tooSmall_ = false;
    return true;
}

void TerminalBackend::draw() {
    if (!active_ || !shown_ || hungUp_) return;
    if (!roomForScreen()) return;
    const int ox = (COLS - kScreenColumns) / 2, oy = (LINES - kScreenRows) / 2;
    const bool all = !given_ || givenOrigin_ != std::pair{ox, oy};
    if (all) erase();
    addCells(all);
    if (shown_->cursorVisible()) move(oy + shown_->cursorRow() - 1, ox + shown_->cursorColumn() - 1);
    writeFrame(shown_->cursorVisible());
}

void TerminalBackend::onResize() {
    struct winsize ws {};
    if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    if (redrawPicture()) return;
    clear();
    given_.reset();
    draw();
}

void TerminalBackend::handleWakeups() {
    if (wakeReadable_) {
        wakeReadable_ = false;
        char buf[64];
        while (::read(g_wakeRead, buf, sizeof buf) > 0) {
        }
    }
    if (g_resized) {
        g_resized = 0;
        onResize();
    }
}

// The answers to the start-up queries that came after its wait: read off the terminal before
// curses sees them, the keys among them handed to curses in their order.
void TerminalBackend::takeLateAnswers(bool keepKeys) {
    char buf[1024];
    for (;;) {
        pollfd fd{options_.inFd, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0 || (fd.revents & POLLIN) == 0) break;
        ssize_t got = ::read(options_.inFd, buf, sizeof buf);
        if (got <= 0) break;
        lateBytes_.append(buf, static_cast<std::size_t>(got));
    }
    TerminalReply late = parseTerminalReply(lateBytes_);
    lateBytes_ = std::move(late.unfinished);
    // Once the attributes are in, or the time is up, nothing more is waited for; an answer cut
    // short by then is dropped.
    if (late.complete || monotonicNs() >= lateAnswersUntilNs_) {
        lateAnswersUntilNs_ = 0;
        lateBytes_.clear();
    }
    if (keepKeys && !late.typedAhead.empty()) {
        if (lateKeysWrite_ >= 0) {
            [[maybe_unused]] ssize_t n =
                ::write(lateKeysWrite_, late.typedAhead.data(), late.typedAhead.size());
        } else {
            for (auto it = late.typedAhead.rbegin(); it != late.typedAhead.rend(); ++it)
                ungetch(static_cast<unsigned char>(*it));
        }
    }
    takeLateReply(late);
}

// A late answer counts as if it had come in time: the picture takes what it allows.
void TerminalBackend::takeLateReply(const TerminalReply& late) {
    if (late.syncSupported) {
        reply_.syncSupported = sync_ = true;
        g_crash.endSync = 1;
    }
    reply_.sixel = reply_.sixel || late.sixel;
    reply_.kitty = reply_.kitty || late.kitty;
    auto take = [](int& width, int& height, int newWidth, int newHeight) {
        if (newWidth > 0 && newHeight > 0) {
            width = newWidth;
            height = newHeight;
        }
    };
    take(reply_.cellWidth, reply_.cellHeight, late.cellWidth, late.cellHeight);
    take(reply_.areaWidth, reply_.areaHeight, late.areaWidth, late.areaHeight);
    take(reply_.sixelMaxWidth, reply_.sixelMaxHeight, late.sixelMaxWidth, late.sixelMaxHeight);
    if (late.complete && !reply_.complete) {
        reply_.complete = true;
        answersCameLate();
    }
}

// Curses reads the terminal again once the window for late answers has closed and it has taken
// every key out of the pipe.
void TerminalBackend::endLateInput() {
    int left = 0;
    if (::ioctl(::fileno(in_), FIONREAD, &left) != 0 || left > 0) return;
    ::dup2(options_.inFd, ::fileno(in_));
    ::close(lateKeysWrite_);
    lateKeysWrite_ = -1;
}

void TerminalBackend::dropTypedKeys() {
    if (lateAnswersUntilNs_ != 0)
        takeLateAnswers(false);
    else
        ::tcflush(options_.inFd, TCIFLUSH);
}

void TerminalBackend::readAvailableKeys(std::deque<std::uint8_t>& keys) {
    if (lateAnswersUntilNs_ != 0) takeLateAnswers(true);
    for (;;) {
        wint_t wc = 0;
        int r = wget_wch(stdscr, &wc);
        if (r == ERR) {
            if (lateAnswersUntilNs_ == 0 && lateKeysWrite_ >= 0) endLateInput();
            return;
        }
        if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
            onResize();
            continue;
        }
        if (r == KEY_CODE_YES && static_cast<int>(wc) >= kSyncReplyBase &&
            static_cast<int>(wc) < kSyncReplyBase + kSyncReplyStates) {
            int state = static_cast<int>(wc) - kSyncReplyBase;
            if (state == 1 || state == 2) {
                sync_ = true;
                g_crash.endSync = 1;
            }
            continue;
        }
        PcKey k = pcKeyForCurses(r == KEY_CODE_YES, static_cast<std::uint32_t>(wc), numLock_);
        for (int i = 0; i < k.count; ++i) keys.push_back(k.codes[i]);
    }
}

void TerminalBackend::hangUp() {
    hungUp_ = true;
    if (g_endSignal == 0 && options_.handleSignals) g_endSignal = SIGHUP;
}

// One wait in the kernel, until the terminal has input (when wanted) or has gone, a signal
// has come, or the monotonic deadline has passed (deadlineNs < 0: none).
void TerminalBackend::block(std::int64_t deadlineNs, bool wantInput) {
    pollfd fds[3];
    nfds_t n = 0;
    // Without POLLIN a hang-up still wakes the wait; keys are left where they are.
    fds[n++] = {hungUp_ ? -1 : options_.inFd, static_cast<short>(wantInput ? POLLIN : 0), 0};
    const nfds_t wake = n;
    if (g_wakeRead >= 0) fds[n++] = {g_wakeRead, POLLIN, 0};
    nfds_t timer = n;
    if (deadlineNs >= 0 && timerFd_ >= 0) {
        if (deadlineNs != armedNs_) {
            itimerspec at{};
            at.it_value.tv_sec = deadlineNs / kNsPerSecond;
            at.it_value.tv_nsec = deadlineNs % kNsPerSecond;
            ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &at, nullptr);
            armedNs_ = deadlineNs;
        }
        fds[n++] = {timerFd_, POLLIN, 0};
    }
    int r = ::poll(fds, n, -1);
    if (r < 0) {
        if (errno != EINTR) hangUp();
        return;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hangUp();
    if (g_wakeRead >= 0 && (fds[wake].revents & POLLIN)) wakeReadable_ = true;
    if (timer < n && (fds[timer].revents & POLLIN)) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] ssize_t got = ::read(timerFd_, &expirations, sizeof expirations);
    }
}

void TerminalBackend::waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) {
    for (;;) {
        handleWakeups();
        std::size_t before = keys.size();
        // Keys typed while the too-small notice shows wait until the screen can be seen.
        if (!hungUp_ && !tooSmall_) readAvailableKeys(keys);
        if (keys.size() > before || pendingSignal() != 0) return;
        if (deadlineNs >= 0 && monotonicNs() >= deadlineNs) return;
        block(deadlineNs, !tooSmall_);
    }
}

void TerminalBackend::sleepUntil(std::int64_t deadlineNs) {
    for (;;) {
        handleWakeups();
        if (pendingSignal() != 0) return;
        if (monotonicNs() >= deadlineNs) return;
        block(deadlineNs, false);
    }
}

std::int64_t TerminalBackend::nowNs() { return monotonicNs(); }
LocalTime TerminalBackend::localTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    ::localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ts.tv_nsec / 10000000)};
}

std::uint64_t TerminalBackend::seed() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t t =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
    return t ^ (++seedCounter_ * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
}

void TerminalBackend::setNumLock(bool on) {
    numLock_ = on;
    // On the Linux console the lock state and its lamp can really be set, where permitted.
    if (consoleLeds_) {
        int flags = 0;
        if (::ioctl(options_.inFd, KDGKBLED, &flags) == 0) {
            flags = on ? (flags | K_NUMLOCK) : (flags & ~K_NUMLOCK);
            ::ioctl(options_.inFd, KDSKBLED, flags);
        }
    }
}

int TerminalBackend::pendingSignal() {
    if (options_.handleSignals && g_endSignal != 0) return g_endSignal;
    return hungUp_ ? SIGHUP : 0;
}

}  // namespace tvx
