// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_steps.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tvx {

namespace {

// ---- signals -------------------------------------------------------------------------------
// Handlers only record what happened and write one byte into the wake-up pipe, so that a
// wait in poll(2) returns at once.

int g_wakeRead = -1;
// Both stay -1 while no SignalHandlers exists or its pipe could not be made; the flags below are
// still set then, but nothing cuts a wait short.
int g_wakeWrite = -1;
volatile sig_atomic_t g_endSignal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_suspend = 0;

void wake() {
    if (g_wakeWrite >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(g_wakeWrite, &b, 1);
    }
}

void onEndSignal(int sig) {
    // The first signal wins: SIGTERM after SIGINT leaves SIGINT recorded until clearEndSignal().
    if (g_endSignal == 0) g_endSignal = sig;
    wake();
}

void onWinch(int) {
    g_resized = 1;
    wake();
}

void onSuspend(int) {
    g_suspend = 1;
    wake();
}

struct sigaction install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {
    }, before{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // The callers for ordinary signals pass 0, so without SA_RESTART an interrupted write can fail
    // with EINTR, which writeAll retries.
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, &before);
    return before;
}

// What a crash handler needs to give the terminal back.
struct Crash {
    volatile sig_atomic_t armed = 0;
    int inFd = 0, outFd = 1;
    struct termios shellModes {};
    bool haveModes = false;
    // A fixed copy, so that the handler touches no heap memory that the crash may have damaged.
    char sequence[512] = {};
    std::size_t length = 0;
    volatile sig_atomic_t endSync = 0;  // the terminal knows synchronized output
};
Crash g_crash;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_crashSaved[std::size(kCrashSignals)];

void onCrash(int sig) {
    if (g_crash.armed) {
        // Cleared before the writes, so that a second crash signal during the restore skips
        // straight to the default action.
        g_crash.armed = 0;
        // The synchronized frame is closed first, since a terminal still holding one open would
        // not show what the leaving bytes do.
        if (g_crash.endSync) {
            [[maybe_unused]] ssize_t e = ::write(g_crash.outFd, kSyncEnd, sizeof kSyncEnd - 1);
        }
        [[maybe_unused]] ssize_t n = ::write(g_crash.outFd, g_crash.sequence, g_crash.length);
        if (g_crash.haveModes) ::tcsetattr(g_crash.inFd, TCSANOW, &g_crash.shellModes);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// ---- writing -------------------------------------------------------------------------------
// A terminal that takes nothing (output stopped, a terminal that reads nothing) keeps a write
// waiting, as it should; but once a signal asks the program to end, the write goes on for this
// long at most, so that the end, with its save, comes within a second.
constexpr std::int64_t kWriteGraceNs = 200'000'000;

// Waits until `fd` takes bytes again, a signal comes or the deadline passes; false when the
// terminal has gone or the time is up.
bool waitUntilWritable(int fd, std::int64_t& deadlineNs, bool& signalled) {
    if (g_endSignal != 0 && !signalled) {
        signalled = true;
        const std::int64_t grace = monotonicNs() + kWriteGraceNs;
        // `deadlineNs` is the caller's variable, so the shortened limit holds for the rest of the
        // write. With now at 10.0 s, a deadline of 10.5 s becomes 10.2 s, one of 10.1 s stays, and
        // none at all becomes 10.2 s.
        deadlineNs = deadlineNs < 0 ? grace : std::min(deadlineNs, grace);
    }
    const std::int64_t left = deadlineNs < 0 ? -1 : deadlineNs - monotonicNs();
    if (deadlineNs >= 0 && left <= 0) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {g_wakeRead, POLLIN, 0}};
    // Rounded up to whole milliseconds: 0.3 ms left gives 1, where 0 would make poll return at
    // once and the loop spin. The cap of 1000 keeps the value within int, so 2.5 s left is waited
    // out in several rounds.
    const int r =
        ::poll(fds, g_wakeRead >= 0 ? 2 : 1,
               left < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 1000)));
    if (r < 0 && errno != EINTR) return false;
    if (r > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    // A signal's wake-up byte; what it reported stays in its flags for the program.
    if (r > 0 && g_wakeRead >= 0 && (fds[1].revents & POLLIN)) drainWakeups();
    // Also true after a mere timeout or an interrupted poll: writeAll tries the write again and
    // comes back here, where the end signal and the deadline are checked anew.
    return true;
}

}  // namespace

std::int64_t monotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 s and 5 ns give 2'000'000'005; the 64-bit cast comes before the multiplication so that it
    // cannot overflow a narrower time_t.
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int endSignalCaught() { return g_endSignal; }
void clearEndSignal() { g_endSignal = 0; }
void askToEnd(int sig) {
    // Writes no wake-up byte, unlike the handler, so a poll already waiting is not cut short by
    // this.
    if (g_endSignal == 0) g_endSignal = sig;
}
bool takeResize() {
    if (g_resized == 0) return false;
    // Several signals before this call count as one. One that arrives after the reset is reported
    // by the next call.
    g_resized = 0;
    return true;
}
bool takeSuspend() {
    if (g_suspend == 0) return false;
    g_suspend = 0;
    return true;
}
int wakeDescriptor() { return g_wakeRead; }

void drainWakeups() {
    char buf[64];
    // Ends when the empty pipe makes read fail, which needs its non-blocking mode; a blocking pipe
    // would hang here.
    while (g_wakeRead >= 0 && ::read(g_wakeRead, buf, sizeof buf) > 0) {
    }
}

bool writeAll(int fd, std::string_view bytes, std::int64_t deadlineNs) {
    bool signalled = false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN alone means "full for now"; any other error, such as EPIPE, ends the write,
        // possibly with part of the bytes already sent.
        if (n == 0 || errno != EAGAIN) return false;
        if (!waitUntilWritable(fd, deadlineNs, signalled)) return false;
    }
    return true;
}

bool writeShared(int fd, std::string_view bytes, std::int64_t deadlineNs) {
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, &before);
    const int flags = ::fcntl(fd, F_GETFL);
    // True only if this call changed the flags, so a descriptor that was already non-blocking is
    // left that way.
    const bool toggled =
        flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    const bool written = writeAll(fd, bytes, deadlineNs);
    if (toggled) ::fcntl(fd, F_SETFL, flags);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return written;
}

// ---- the steps -----------------------------------------------------------------------------

SignalHandlers::SignalHandlers() {
    // The pipe comes before the handlers so that the first signal can already wake a wait.
    // Non-blocking, it also never holds a handler up when full.
    if (Pipe wake = makePipe(O_CLOEXEC | O_NONBLOCK); wake.read) {
        g_wakeRead = wake.read.get();
        g_wakeWrite = wake.write.get();
        wakeRead_ = std::move(wake.read);
        wakeWrite_ = std::move(wake.write);
    }
    // A g_endSignal already recorded is kept; only clearEndSignal() drops it.
    g_resized = 0;
    g_suspend = 0;
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) saved_.emplace_back(sig, install(sig, onEndSignal, 0));
    saved_.emplace_back(SIGWINCH, install(SIGWINCH, onWinch, 0));
    saved_.emplace_back(SIGTSTP, install(SIGTSTP, onSuspend, 0));
    saved_.emplace_back(SIGPIPE, install(SIGPIPE, SIG_IGN, 0));
}

SignalHandlers::~SignalHandlers() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) ::sigaction(it->first, &it->second, nullptr);
    // Only after the old handlers are back, and before the members close the pipe, so that no
    // handler writes to a closed or reused descriptor number.
    g_wakeRead = g_wakeWrite = -1;
}

void SignalHandlers::stopForSuspend() {
    // install() returns the action it replaces, which is put back once the process continues.
    const struct sigaction ours = install(SIGTSTP, SIG_DFL, 0);
    sigset_t suspend, before;
    // SIGTSTP must be unblocked for the raise, or it would stay pending and the process would run
    // on.
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &suspend, &before);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

TerminalDescriptor::TerminalDescriptor(int fd) {
    char name[256];
    struct stat given {
    }, opened{};
    if (::ttyname_r(fd, name, sizeof name) == 0 && ::fstat(fd, &given) == 0) {
        UniqueFd own(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        // The name may lead to another device than `fd`, so the device numbers must match before
        // the new descriptor is used.
        if (own && ::fstat(own.get(), &opened) == 0 && opened.st_rdev == given.st_rdev) {
            fd_ = std::move(own);
            return;
        }
    }
    // A duplicate shares its status flags with the original, so O_NONBLOCK set here reaches the
    // shell's descriptor too; the old flags are kept for the destructor.
    fd_.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    const int flags = fd_ ? ::fcntl(fd_.get(), F_GETFL) : -1;
    if (flags >= 0 && (flags & O_NONBLOCK) == 0 && ::fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK) == 0)
        sharedFlags_ = flags;
}

TerminalDescriptor::~TerminalDescriptor() {
    if (sharedFlags_ >= 0) ::fcntl(fd_.get(), F_SETFL, sharedFlags_);
}

TerminalModes::TerminalModes(int fd) : fd_(fd) {
    known_ = ::tcgetattr(fd_, &shell_) == 0;
    if (!known_) return;
    program_ = shell_;
    // ISIG is left as the shell had it, so where it is set Ctrl-C and Ctrl-Z still arrive as
    // signals.
    program_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // Ctrl-S would stop the output while the program's waits run on: a presentation would pass
    // unseen and the program look hung. Without flow control Ctrl-S and Ctrl-Q are keys that
    // mean nothing here.
    program_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    // A read is satisfied by a single byte, with no timer between bytes.
    program_.c_cc[VMIN] = 1;
    program_.c_cc[VTIME] = 0;
    program();
}

void TerminalModes::shell() {
    if (known_) ::tcsetattr(fd_, TCSANOW, &shell_);
}

void TerminalModes::program() {
    if (known_) ::tcsetattr(fd_, TCSANOW, &program_);
}

ScreenSession::ScreenSession(int fd, std::string enter, std::string leave)
    : fd_(fd), enter_(std::move(enter)), leave_(std::move(leave)) {}

bool ScreenSession::enter() {
    // Set before the write, so that a partly written entry is still undone by leave().
    entered_ = true;
    return writeAll(fd_, enter_, -1);
}

void ScreenSession::leave(std::string_view bytes, std::int64_t deadlineNs) {
    if (!entered_) return;
    // Only the first leave() writes: after an explicit one, the destructor's call does nothing,
    // even if that write failed.
    entered_ = false;
    writeAll(fd_, bytes, deadlineNs);
}

CrashRestore::CrashRestore(int inFd, int outFd, const struct termios* shell, std::string_view leave,
                           bool sync) {
    g_crash.inFd = inFd;
    g_crash.outFd = outFd;
    g_crash.haveModes = shell != nullptr;
    if (shell != nullptr) g_crash.shellModes = *shell;
    // Anything beyond the 512 bytes of the buffer is cut off.
    g_crash.length = std::min(leave.size(), sizeof g_crash.sequence);
    std::memcpy(g_crash.sequence, leave.data(), g_crash.length);
    g_crash.endSync = sync;
    // Armed once all the fields are filled, and before the handlers that read them are installed.
    g_crash.armed = 1;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        g_crashSaved[i] = install(kCrashSignals[i], onCrash, static_cast<int>(SA_RESETHAND));
}

CrashRestore::~CrashRestore() {
    // Disarmed first, so that a crash while the handlers are being swapped back writes nothing to
    // the terminal.
    g_crash.armed = 0;
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        ::sigaction(kCrashSignals[i], &g_crashSaved[i], nullptr);
}

void CrashRestore::syncKnown() { g_crash.endSync = 1; }

TimerSlack::TimerSlack() : saved_(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0)) {
    ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
}

TimerSlack::~TimerSlack() {
    // A failed read left -1 in saved_, and then there is nothing to put back.
    if (saved_ > 0) ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved_), 0, 0, 0);
}

}  // namespace tvx
