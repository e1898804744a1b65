#define NCURSES_WIDECHAR 1
#include "console/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/cp437.h"

namespace tvx {

namespace {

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

std::int64_t monotonicMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- keys ----------------------------------------------------------------------------------

// Keypad sequences of the application keypad mode, defined as keys of our own so that the
// keypad gives digits and operators whatever mode the terminal is in.
constexpr int kKeypadBase = KEY_MAX + 1;
struct KeypadSequence {
    const char* sequence;
    char digitMode;   // what the key gives with NumLock on
    int secondCode;   // the cursor key it is with NumLock off (0: the character as well)
};
constexpr KeypadSequence kKeypad[] = {
    {"\033Op", '0', key::kIns},  {"\033Oq", '1', key::kEnd},  {"\033Or", '2', key::kDown},
    {"\033Os", '3', key::kPgDn}, {"\033Ot", '4', key::kLeft}, {"\033Ou", '5', 0},
    {"\033Ov", '6', key::kRight}, {"\033Ow", '7', key::kHome}, {"\033Ox", '8', key::kUp},
    {"\033Oy", '9', key::kPgUp}, {"\033On", '.', key::kDel},  {"\033Ok", '+', 0},
    {"\033Om", '-', 0},          {"\033Oj", '*', 0},          {"\033Oo", '/', 0},
    {"\033OX", '=', 0},          {"\033OM", '\r', 0},
};

struct KeyMapping {
    int cursesKey;
    int secondCode;  // the PC second code after the 0
};
constexpr KeyMapping kExtendedKeys[] = {
    {KEY_UP, key::kUp},       {KEY_DOWN, key::kDown}, {KEY_LEFT, key::kLeft},
    {KEY_RIGHT, key::kRight}, {KEY_HOME, key::kHome}, {KEY_END, key::kEnd},
    {KEY_PPAGE, key::kPgUp},  {KEY_NPAGE, key::kPgDn}, {KEY_IC, key::kIns},
    {KEY_DC, key::kDel},      {KEY_F(1), 59},         {KEY_F(2), 60},
    {KEY_F(3), 61},           {KEY_F(4), 62},         {KEY_F(5), 63},
    {KEY_F(6), 64},           {KEY_F(7), 65},         {KEY_F(8), 66},
    {KEY_F(9), 67},           {KEY_F(10), 68},        {KEY_F(11), 133},
    {KEY_F(12), 134},         {KEY_SHOME, key::kHome}, {KEY_SEND, key::kEnd},
    {KEY_B2, 76},             {KEY_A1, key::kHome},   {KEY_A3, key::kPgUp},
    {KEY_C1, key::kEnd},      {KEY_C3, key::kPgDn},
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
    "Bitte das Fenster vergrößern.",
};

}  // namespace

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
    FILE* out = ::fdopen(::dup(options_.outFd), "w");
    FILE* in = ::fdopen(::dup(options_.inFd), "r");
    struct termios modes {};
    ::tcgetattr(options_.inFd, &modes);

    if (options_.handleSignals) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            g_wakeRead = fds[0];
            g_wakeWrite = fds[1];
        }
        // Ours are installed before curses starts, so it keeps its own hands off them;
        // SIGTSTP stays with curses, which leaves and re-enters the screen around a Ctrl-Z.
        installHandler(SIGINT, onEndSignal, 0);
        installHandler(SIGTERM, onEndSignal, 0);
        installHandler(SIGHUP, onEndSignal, 0);
        installHandler(SIGWINCH, onWinch, 0);
    }

    SCREEN* screen = newterm(options_.termName, out, in);
    if (screen == nullptr) {
        ::fclose(out);
        ::fclose(in);
        throw std::runtime_error("Der Terminaltyp ist unbekannt (TERM).");
    }
    screen_ = screen;
    active_ = true;
    set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (has_colors()) start_color();
    for (std::size_t i = 0; i < std::size(kKeypad); ++i)
        define_key(kKeypad[i].sequence, kKeypadBase + static_cast<int>(i));

    int leds = 0;
    if (::ioctl(options_.inFd, KDGKBLED, &leds) == 0) consoleLeds_ = leds;

    if (options_.handleSignals) {
        g_crash.inFd = options_.inFd;
        g_crash.outFd = options_.outFd;
        g_crash.shellModes = modes;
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
    curs_set(1);
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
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

void TerminalBackend::drawTooSmallNotice() {
    erase();
    int rows = sizeof kTooSmall / sizeof kTooSmall[0];
    for (int i = 0; i < rows; ++i) {
        std::string line = kTooSmall[i];
        int width = static_cast<int>(::mbstowcs(nullptr, line.c_str(), 0));
        int x = COLS > width ? (COLS - width) / 2 : 0;
        int y = LINES > rows ? (LINES - rows) / 2 + i : i;
        mvaddnstr(y, x, line.c_str(), -1);
    }
    curs_set(0);
    refresh();
}

void TerminalBackend::draw() {
    if (!active_ || !shown_ || hungUp_) return;
    if (COLS < kScreenColumns || LINES < kScreenRows) {
        drawTooSmallNotice();
        return;
    }
    const int ox = (COLS - kScreenColumns) / 2, oy = (LINES - kScreenRows) / 2;
    const bool colour = has_colors();
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int col = 1; col <= kScreenColumns; ++col) {
            const Cell& cell = shown_->cell(col, row);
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
    if (shown_->cursorVisible()) {
        move(oy + shown_->cursorRow() - 1, ox + shown_->cursorColumn() - 1);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

void TerminalBackend::onResize() {
    struct winsize ws {};
    if (::ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resize_term(ws.ws_row, ws.ws_col);
    if (redrawPicture()) return;
    clear();
    draw();
}

void TerminalBackend::handleWakeups() {
    if (g_wakeRead >= 0) {
        char buf[64];
        while (::read(g_wakeRead, buf, sizeof buf) > 0) {
        }
    }
    if (g_resized) {
        g_resized = 0;
        onResize();
    }
}

void TerminalBackend::readAvailableKeys(std::deque<std::uint8_t>& keys) {
    for (;;) {
        wint_t wc = 0;
        int r = wget_wch(stdscr, &wc);
        if (r == ERR) return;
        if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
            onResize();
            continue;
        }
        PcKey k = pcKeyForCurses(r == KEY_CODE_YES, static_cast<std::uint32_t>(wc), numLock_);
        for (int i = 0; i < k.count; ++i) keys.push_back(k.codes[i]);
    }
}

void TerminalBackend::waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineMs) {
    for (;;) {
        handleWakeups();
        std::size_t before = keys.size();
        if (!hungUp_) readAvailableKeys(keys);
        if (keys.size() > before || pendingSignal() != 0) return;
        std::int64_t now = monotonicMs();
        if (deadlineMs >= 0 && now >= deadlineMs) return;
        pollfd fds[2] = {{options_.inFd, POLLIN, 0}, {g_wakeRead, POLLIN, 0}};
        int timeout = deadlineMs < 0 ? -1 : static_cast<int>(deadlineMs - now);
        int n = ::poll(fds, g_wakeRead >= 0 ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR) return;
        // A terminal that went away reads as hung up; end as if SIGHUP had come.
        if (n > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            hungUp_ = true;
            if (g_endSignal == 0) g_endSignal = SIGHUP;
            return;
        }
    }
}

void TerminalBackend::sleepUntil(std::int64_t deadlineMs) {
    for (;;) {
        handleWakeups();
        if (pendingSignal() != 0) return;
        std::int64_t now = monotonicMs();
        if (now >= deadlineMs) return;
        pollfd fd{g_wakeRead, POLLIN, 0};
        int n = ::poll(&fd, g_wakeRead >= 0 ? 1 : 0, static_cast<int>(deadlineMs - now));
        if (n < 0 && errno != EINTR) return;
    }
}

std::int64_t TerminalBackend::nowMs() { return monotonicMs(); }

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
    std::uint64_t t = static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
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

int TerminalBackend::pendingSignal() { return options_.handleSignals ? g_endSignal : 0; }

}  // namespace tvx
