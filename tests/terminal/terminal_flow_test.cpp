// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal that takes nothing: its output stopped, as Ctrl-S or a terminal that reads
// nothing does it. The program waits for it, but a signal that asks it to end is not kept
// waiting, and neither is its last word to the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>

#include "console/terminal_backend.h"
#include "pseudo_terminal.h"

namespace tvx {
namespace {

using namespace std::chrono_literals;
using test::PseudoTerminal;

// Runs `step` on a thread of its own: true when it returned within `limit`. A step that did
// not is let go by starting the terminal's output again (as TCOON and as Ctrl-Q), so that the
// test can end.
bool returnsWithin(std::chrono::milliseconds limit, PseudoTerminal& pty, const std::function<void()>& step) {
    auto done = std::async(std::launch::async, step);
    const bool inTime = done.wait_for(limit) == std::future_status::ready;
    if (!inTime) {
        ::tcflow(pty.slave(), TCOON);
        pty.typeBytes("\x11");
    }
    done.wait();
    return inTime;
}

TextScreen screenOf(char c) {
    TextScreen s;
    for (int i = 1; i < 2000; ++i) s.writeChar(static_cast<std::uint8_t>(c));  // the last cell would scroll
    s.setCursorShape(50, 0);
    return s;
}

// The output stopped while a frame waits to go: SIGTERM ends the wait within the grace the
// end allows, and the terminal is given back within its bound, its modes first.
TEST(TerminalFlow, ASignalEndsAWriteToAStoppedTerminalAndTheRestoreDoesNotWait) {
    PseudoTerminal pty(25, 80);
    struct termios shell {};
    ASSERT_EQ(::tcgetattr(pty.slave(), &shell), 0);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", true});
    backend.present(screenOf('a'));
    pty.settle();
    ASSERT_EQ(::tcflow(pty.slave(), TCOOFF), 0);
    std::thread signal([] {
        std::this_thread::sleep_for(200ms);
        ::kill(::getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(returnsWithin(1500ms, pty, [&] { backend.present(screenOf('b')); }))
        << "the frame kept waiting after SIGTERM";
    signal.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(backend.pendingSignal(), SIGTERM);
    // Waiting for a key ends at once, so that the program can go to its end.
    std::deque<std::uint8_t> keys;
    EXPECT_TRUE(returnsWithin(1000ms, pty, [&] { backend.waitForKeys(keys, -1); }));
    EXPECT_TRUE(returnsWithin(1000ms, pty, [&] { backend.restore(); }))
        << "the restore waited for the stopped terminal";
    struct termios after {};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, shell.c_lflag);
    EXPECT_EQ(after.c_iflag, shell.c_iflag);
    ::tcflow(pty.slave(), TCOON);
}

// Without a signal a stopped terminal is waited for, without CPU, and the frame goes out whole
// once the output runs again.
TEST(TerminalFlow, AStoppedTerminalIsWaitedForAndGetsTheWholeFrame) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(screenOf('a'));
    pty.settle();
    ASSERT_EQ(::tcflow(pty.slave(), TCOOFF), 0);
    auto frame = std::async(std::launch::async, [&] { backend.present(screenOf('b')); });
    EXPECT_EQ(frame.wait_for(300ms), std::future_status::timeout);
    ::tcflow(pty.slave(), TCOON);
    frame.wait();
    pty.settle();
    EXPECT_EQ(pty.text(25, 80), std::string(1999, 'b') + " ");
    EXPECT_EQ(backend.pendingSignal(), 0);
    backend.restore();
}

// Ctrl-S does not stop the output while the program runs: its waits run on, and a presentation
// must not pass unseen. It arrives as a key of its own; the shell gets flow control back.
TEST(TerminalFlow, CtrlSIsAKeyAndFlowControlComesBackWithTheShellsModes) {
    PseudoTerminal pty(25, 80);
    struct termios shell {};
    ASSERT_EQ(::tcgetattr(pty.slave(), &shell), 0);
    ASSERT_NE(shell.c_iflag & IXON, 0u);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(screenOf('a'));
    pty.settle();
    pty.typeBytes("\x13");
    std::deque<std::uint8_t> keys;
    backend.waitForKeys(keys, backend.nowNs() + 1'000'000'000);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{0x13});
    EXPECT_TRUE(returnsWithin(1000ms, pty, [&] { backend.present(screenOf('b')); }))
        << "Ctrl-S stopped the output";
    pty.settle();
    EXPECT_EQ(pty.text(25, 80), std::string(1999, 'b') + " ");
    backend.restore();
    struct termios after {};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_NE(after.c_iflag & IXON, 0u);
}

}  // namespace
}  // namespace tvx
