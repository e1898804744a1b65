// SPDX-License-Identifier: GPL-3.0-or-later
// The steps in which the terminal backend takes the terminal over, each owning what it takes:
// the signal handlers, a descriptor of the terminal of its own, the terminal's modes, the
// program's screen and the crash handler's restore. Each gives back what it took when it ends,
// so a step that fails releases what the steps before it took. And the one way bytes reach
// the terminal: a bounded write that a signal asking the program to end is not kept behind.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/unique_fd.h"

namespace tvx {

// Synchronized output (DEC mode 2026): the terminal shows what lies between the two at once.
inline constexpr char kSyncBegin[] = "\033[?2026h";
inline constexpr char kSyncEnd[] = "\033[?2026l";

std::int64_t monotonicNs();

// What the signal handlers have recorded; the handlers only record and wake the wait.
int endSignalCaught();   // the first of SIGINT, SIGQUIT, SIGTERM and SIGHUP, 0 none
void clearEndSignal();   // a terminal of its own starts without an end asked for
void askToEnd(int sig);  // as if it had come: the terminal has gone
bool takeResize();       // a SIGWINCH came since the last call
bool takeSuspend();      // a SIGTSTP came since the last call
int wakeDescriptor();    // readable after a signal, -1 without handlers
void drainWakeups();

// Writes all of `bytes` to the non-blocking `fd`, waiting without CPU while the terminal takes
// nothing, until `deadlineNs` (monotonic; < 0: none) or, after an end signal, a short grace.
// False when it gave up or the terminal has gone.
bool writeAll(int fd, std::string_view bytes, std::int64_t deadlineNs);
// The same on a descriptor the shell shares (stderr): non-blocking only for the write, and
// Ctrl-Z waits until its flags are the shell's again.
bool writeShared(int fd, std::string_view bytes, std::int64_t deadlineNs);

// The handlers of the signals that end, resize and suspend the program, the wake-up pipe they
// write into, and SIGPIPE ignored: a terminal that has gone shows as a failed write. The
// handlers before come back when it ends.
class SignalHandlers {
public:
    SignalHandlers();
    ~SignalHandlers();
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    // Stops the process as Ctrl-Z asks and returns once it is continued.
    void stopForSuspend();

private:
    UniqueFd wakeRead_, wakeWrite_;
    std::vector<std::pair<int, struct sigaction>> saved_;
};

// A descriptor of the terminal of the program's own, opened again by its name, so that it
// can stay non-blocking without changing the shell's. Where the terminal has no name to open,
// the shared one is made non-blocking until the end.
class TerminalDescriptor {
public:
    explicit TerminalDescriptor(int fd);
    ~TerminalDescriptor();
    TerminalDescriptor(const TerminalDescriptor&) = delete;
    TerminalDescriptor& operator=(const TerminalDescriptor&) = delete;
    int get() const { return fd_.get(); }

private:
    UniqueFd fd_;
    int sharedFlags_ = -1;  // the shared description's flags to give back, -1 none
};

// The program's modes (no line editing, no echo, no flow control, Return as CR) from the
// shell's, which come back when it ends. Without a terminal's modes it does nothing.
class TerminalModes {
public:
    explicit TerminalModes(int fd);
    ~TerminalModes() { shell(); }
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;
    // At once, not after the output has drained: a terminal that takes nothing never lets it.
    void shell();
    void program();
    const struct termios* shellModes() const { return known_ ? &shell_ : nullptr; }

private:
    int fd_;
    bool known_ = false;
    struct termios shell_ {
    }, program_{};
};

// The program's own screen (the alternate screen, the keypad in application mode), entered
// with `enter` and left with the bytes leave() is given, or at the end with `leave`; leaving
// waits half a second at most.
class ScreenSession {
public:
    ScreenSession(int fd, std::string enter, std::string leave);
    ~ScreenSession() { leave(leave_, monotonicNs() + kRestoreBoundNs); }
    ScreenSession(const ScreenSession&) = delete;
    ScreenSession& operator=(const ScreenSession&) = delete;
    static constexpr std::int64_t kRestoreBoundNs = 500'000'000;
    // False when the terminal did not take the bytes: it has gone.
    bool enter();
    void leave(std::string_view bytes, std::int64_t deadlineNs);

private:
    int fd_;
    std::string enter_, leave_;
    bool entered_ = false;
};

// What the crash handler gives back to the terminal without calling into any library: the
// leaving bytes and the shell's modes. Ends with the default handlers back.
class CrashRestore {
public:
    CrashRestore(int inFd, int outFd, const struct termios* shell, std::string_view leave, bool sync);
    ~CrashRestore();
    CrashRestore(const CrashRestore&) = delete;
    CrashRestore& operator=(const CrashRestore&) = delete;
    // The terminal turned out to know synchronized output: a frame may be open at the crash.
    static void syncKnown();
};

// Timers of this process end within a microsecond of their deadline, not the kernel's default
// 50 us later; the slack before comes back at the end.
class TimerSlack {
public:
    TimerSlack();
    ~TimerSlack();
    TimerSlack(const TimerSlack&) = delete;
    TimerSlack& operator=(const TimerSlack&) = delete;

private:
    int saved_;
};

}  // namespace tvx
