// SPDX-License-Identifier: GPL-3.0-or-later
// The sanitizer build's reports reach the tests: a program that the harness runs in a terminal
// and that makes a report fails its test, whichever sanitizer made it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

#ifdef TVX_SANITIZER_PROBE
// Runs the probe with its fault in a session of its own; the session's end reports what it saw.
void runProbe(const char* fault) {
    TmuxSession t;
    t.start("", TmuxSession::Title::Keep, shellQuoted(TVX_SANITIZER_PROBE) + " " + fault);
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
}
#endif

TEST(EndToEndSanitizers, EveryKindOfReportFailsTheTest) {
#ifndef TVX_SANITIZER_PROBE
    GTEST_SKIP() << "only the sanitizer build has the probe";
#else
    EXPECT_NONFATAL_FAILURE(runProbe("heap-overflow"), "ERROR: AddressSanitizer: heap-buffer-overflow");
    EXPECT_NONFATAL_FAILURE(runProbe("leak"), "ERROR: LeakSanitizer: detected memory leaks");
    EXPECT_NONFATAL_FAILURE(runProbe("signed-overflow"), "runtime error: signed integer overflow");
    runProbe("none");  // and a clean run passes
#endif
}

// The way out on a hang-up, checked for leaks where nothing can race the leak checker: the
// program is the terminal's session leader, with no shell in between whose exit would send
// its group a SIGCONT while the checker stops its threads; the kernel's SIGHUP and SIGCONT
// come together at the hang-up, long before the program has ended.
TEST(EndToEndSanitizers, TheWayOutOnAHangUpLeaksNothing) {
    TempDir dir;
    writeTimeFile(dir.path(), 4);
    const std::string log = (dir.path() / "sanitizer.log").string();
    TerminalChild child = startAtTerminal(dir.path(), {},
                                          {"TERM=xterm-256color", "ASAN_OPTIONS=log_path=" + log,
                                           "UBSAN_OPTIONS=print_stacktrace=1:log_path=" + log},
                                          false);
    const pid_t pid = child.pid;
    const int master = child.master.get();
    ASSERT_GT(pid, 0);
    // A Return typed ahead passes the title; the terminal is read until the main menu stands.
    ASSERT_EQ(::write(master, "\r", 1), 1);
    std::string shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.find("H A U P T M E N U E") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_NE(shown.find("H A U P T M E N U E"), std::string::npos) << "no main menu";
    child.master.reset();  // the terminal is closed
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running 10 s after its terminal was closed";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
    EXPECT_EQ(sanitizerReports(dir.path()), "");
}

}  // namespace
}  // namespace tvx::test
