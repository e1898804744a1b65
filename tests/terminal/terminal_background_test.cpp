// SPDX-License-Identifier: GPL-3.0-or-later
// The question for the terminal's background, asked on a pseudo-terminal that a child process
// has as its controlling terminal, as a shell's child has: what it asks, how long it waits, and
// that the terminal comes back as it was, with nothing of the answers left to read.
#include "console/terminal_background.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace tvx {
namespace {

using Clock = std::chrono::steady_clock;

// What the child saw.
struct Seen {
    bool asked = false;
    Background background = Background::Unknown;
    long waitedMs = 0;
    bool modesBack = false;      // the terminal's modes as before, after finish()
    bool nothingToRead = false;  // no byte of an answer left as input
};

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0;
}

std::string readAll(int fd, int quietMs) {
    std::string got;
    while (readable(fd, quietMs)) {
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

// A child in a session of its own whose controlling terminal is a new pseudo-terminal. The
// test plays the terminal on `master`; the child asks with `timeoutMs`, says on `ready` that
// its wait is over, waits for a byte on `go` before finish() (so that the test can answer late;
// with `lateInput` also until the late bytes have reached the terminal's input), and reports
// what it saw.
struct TerminalChild {
    pid_t pid = -1;
    int master = -1;
    int go = -1;      // write a byte: the child calls finish()
    int report = -1;  // the child's Seen
    int ready = -1;   // a byte when the question's wait is over

    explicit TerminalChild(int timeoutMs, bool lateInput = false) {
        int slave = -1;
        termios modes{};
        ::cfmakeraw(&modes);
        EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        int goPipe[2], reportPipe[2], readyPipe[2];
        EXPECT_EQ(::pipe(goPipe), 0);
        EXPECT_EQ(::pipe(reportPipe), 0);
        EXPECT_EQ(::pipe(readyPipe), 0);
        std::fflush(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::close(master);
            ::signal(SIGINT, SIG_DFL);  // as a shell starts its job, whatever the test runner ignores
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            termios before{};
            ::tcgetattr(slave, &before);
            const auto start = Clock::now();
            BackgroundQuestion question(slave, slave, timeoutMs);
            Seen seen;
            seen.asked = question.asked();
            seen.background = question.background();
            seen.waitedMs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            char byte = 0;
            if (::write(readyPipe[1], &byte, 1) != 1 || ::read(goPipe[0], &byte, 1) != 1) ::_exit(3);
            if (lateInput) readable(slave, 2000);
            question.finish();
            termios after{};
            ::tcgetattr(slave, &after);
            seen.modesBack = sameModes(before, after);
            seen.nothingToRead = !readable(slave, 50);
            if (::write(reportPipe[1], &seen, sizeof seen) != sizeof seen) ::_exit(4);
            ::_exit(0);
        }
        ::close(slave);
        ::close(goPipe[0]);
        ::close(reportPipe[1]);
        ::close(readyPipe[1]);
        go = goPipe[1];
        report = reportPipe[0];
        ready = readyPipe[0];
    }
    ~TerminalChild() {
        for (int fd : {master, go, report, ready})
            if (fd >= 0) ::close(fd);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Until the child's wait is over.
    void awaitReady() {
        char byte = 0;
        EXPECT_EQ(::read(ready, &byte, 1), 1);
    }
    // What the child wrote to the terminal within `ms`.
    std::string written(int ms) { return readAll(master, ms); }
    void answer(std::string_view bytes) {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The question as the child wrote it, once it is whole.
    std::string question() {
        std::string asked;
        while (asked.size() < kBackgroundQuery.size() && readable(master, 2000)) {
            char buf[64];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            asked.append(buf, static_cast<std::size_t>(n));
        }
        return asked;
    }
    // Lets the child finish and returns what it saw.
    Seen finish() {
        Seen seen;
        const char byte = 1;
        EXPECT_EQ(::write(go, &byte, 1), 1);
        EXPECT_EQ(::read(report, &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return seen;
    }
    // How the child ended by itself: the end of `ready` without its byte.
    int endStatus() {
        char byte = 0;
        if (::read(ready, &byte, 1) == 1) {
            ADD_FAILURE() << "the child went on";
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
};

TEST(TerminalBackgroundQuestion, TheAnswerEndsTheWaitAndNamesTheBackground) {
    const struct {
        const char* name;
        const char* answer;
        Background background;
    } cases[] = {
        {"white", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;22c", Background::Light},
        {"black, ended by BEL", "\x1b]11;rgb:0000/0000/0000\a\x1b[?64;1;2;22c", Background::Dark},
        {"no colour, only the attributes", "\x1b[?1;2c", Background::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalChild child(2000);
        EXPECT_EQ(child.question(), kBackgroundQuery);
        child.answer(c.answer);
        const Seen seen = child.finish();
        EXPECT_TRUE(seen.asked);
        EXPECT_EQ(seen.background, c.background);
        EXPECT_LT(seen.waitedMs, 1000) << "the wait did not end with the attributes";
        EXPECT_TRUE(seen.modesBack);
        EXPECT_TRUE(seen.nothingToRead);
        EXPECT_EQ(child.written(50), "") << "nothing was echoed";
    }
}

// A terminal that answers nothing costs the bounded wait and no more. What it answers after the
// wait, before the text is shown, is read and dropped, never echoed, and the modes come back.
TEST(TerminalBackgroundQuestion, ASilentTerminalCostsTheWaitAndALateAnswerIsDropped) {
    TerminalChild child(100, true);
    child.awaitReady();
    EXPECT_EQ(child.written(20), kBackgroundQuery);
    child.answer("\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;22c");  // after the wait
    const Seen seen = child.finish();
    EXPECT_TRUE(seen.asked);
    EXPECT_EQ(seen.background, Background::Unknown);
    EXPECT_GE(seen.waitedMs, 95);
    EXPECT_LT(seen.waitedMs, 600);
    EXPECT_TRUE(seen.modesBack);
    EXPECT_TRUE(seen.nothingToRead) << "a late answer was left as typed input";
    EXPECT_EQ(child.written(50), "") << "the late answer was echoed";
}

// Ctrl-C is a byte while the terminal is raw; once it is given back, it acts as it would have.
TEST(TerminalBackgroundQuestion, ACtrlCTypedMeanwhileStillInterrupts) {
    TerminalChild child(2000);
    EXPECT_EQ(child.question(), kBackgroundQuery);
    child.answer("\x03\x1b[?62c");
    const int status = child.endStatus();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

// Only the foreground job of the terminal it owns asks, and only when its input and output
// are that terminal: here the pseudo-terminal is nobody's controlling terminal.
TEST(TerminalBackgroundQuestion, NoTerminalOfItsOwnNoQuestion) {
    int master = -1, slave = -1, otherMaster = -1, other = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(::openpty(&otherMaster, &other, nullptr, nullptr, nullptr), 0);
    for (auto [in, out] : {std::pair{slave, slave}, std::pair{slave, other}}) {
        BackgroundQuestion question(in, out, 100);
        EXPECT_FALSE(question.asked());
        EXPECT_EQ(question.background(), Background::Unknown);
    }
    EXPECT_EQ(readAll(master, 20), "");
    EXPECT_EQ(readAll(otherMaster, 20), "");
    for (int fd : {master, slave, otherMaster, other}) ::close(fd);
}

}  // namespace
}  // namespace tvx
