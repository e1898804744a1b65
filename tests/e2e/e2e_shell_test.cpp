// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/processes.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// Runs the built program in a real terminal and checks what a user would meet: the screen, the
// keys, the exit code and the state of the terminal afterwards. The tests that use a TmuxSession
// write the time file first, since a start without one begins with the long calibration. They then
// wait for the main menu before sending keys, signals or resizes. The last test needs no terminal
// and runs the program through a plain shell command.
TEST(EndToEnd, MainMenuInfoAndQuitInARealTerminal) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    auto cells = t.cells();
    ASSERT_GE(cells.size(), 4u);
    // "H" of the title at column 32, row 4: white on green.
    const TerminalCell& h = cells[3][31];
    EXPECT_EQ(h.ch, "H");
    EXPECT_EQ(h.fg, 15);
    EXPECT_EQ(h.bg, 2);
    EXPECT_EQ(cells[7][12].bg, 4);  // the blue body (ANSI 4)
    EXPECT_NE(t.rows()[17].find("LÖSCHEN"), std::string::npos) << t.screenDump();

    ASSERT_NO_FATAL_FAILURE(showInfoBox(t));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Programm wirklich beenden?")) << t.screenDump();
    t.keys("J");
    ASSERT_TRUE(t.waitFor("Bis dann mal wieder!")) << t.screenDump();
    ASSERT_TRUE(t.waitForExit(15s)) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
    // This relies on start(), whose shell prints the exit marker and then the terminal modes once
    // the program has ended.
    expectNormalTerminal(t);
}

TEST(EndToEnd, UmlautsAndFramesComeOutRightUnderThePlainCLocale) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    // LC_ALL outranks the LANG=C.UTF-8 that the session sets, so the program really runs in the C
    // locale.
    t.start("LC_ALL=C");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    EXPECT_TRUE(t.waitFor("ZEIGEN/ LÖSCHEN", 2s)) << t.screenDump();
    EXPECT_TRUE(t.waitFor("════", 2s)) << t.screenDump();
}

TEST(EndToEnd, WaitingInTheMainMenuUsesNoCpu) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E"));
    int pid = t.programPid();
    const std::optional<double> before = cpuSeconds(pid);
    std::this_thread::sleep_for(3s);
    const std::optional<double> after = cpuSeconds(pid);
    ASSERT_TRUE(before && after) << "the program has ended\n" << t.screenDump();
    // 0.02 s in 3 s is under one percent of a processor, too little for a loop that keeps polling.
    EXPECT_LT(*after - *before, 0.02) << "CPU seconds while waiting 3 s";
}

TEST(EndToEnd, SigtermEndsThroughTheNormalPathWithItsExitCode) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E"));
    ::kill(t.programPid(), SIGTERM);
    ASSERT_TRUE(t.waitForExit(10s));
    // 128 + 15 for SIGTERM. The shell would report the same number had the signal simply killed
    // the program, so the terminal check below is what shows the normal path.
    EXPECT_EQ(t.exitStatus(), 143);
    expectNormalTerminal(t);
}

TEST(EndToEnd, ATerminalResizedBelowEightyByTwentyFiveShowsANoticeUntilEnlarged) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E"));
    // Each session has a tmux server of its own, so a direct tmux command must name its socket.
    std::string sock = t.paneFormat("#{socket_path}");
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 60 -y 20");
    EXPECT_TRUE(t.waitFor("mindestens 80 x 25 Zeichen")) << t.screenDump();
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 90 -y 27");
    EXPECT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    // Centred: five columns and one row further on.
    auto cells = t.cells();
    ASSERT_GE(cells.size(), 5u);
    ASSERT_GE(cells[4].size(), 37u);
    // Ten spare columns and two spare rows are halved: the title moves from column 32, row 4 to
    // column 37, row 5, which is cells[4][36].
    EXPECT_EQ(cells[4][36].ch, "H") << t.screenDump();
}

TEST(EndToEnd, CtrlZSuspendsToTheShellAndFgRedrawsTheScreen) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    // Ctrl-Z needs an interactive shell with job control to fall back to.
    t.startInShell();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("C-z");
    ASSERT_TRUE(t.waitFor("Stopped")) << t.screenDump();
    EXPECT_EQ(t.paneFormat("#{alternate_on}"), "0");  // the shell's own screen while suspended
    EXPECT_EQ(t.paneFormat("#{cursor_flag}"), "1");
    t.text("fg");
    t.keys("Enter");
    EXPECT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    // A redrawn menu alone would not show that keys are read again after fg.
    t.keys("i");
    EXPECT_TRUE(t.waitFor("TALVOREX 1.0")) << t.screenDump();
}

TEST(EndToEnd, RefusesToStartWhenItsOutputIsNotATerminal) {
    TempDir dir;
    int code = 0;
    // The order of the redirections matters: stderr goes to the pipe first, then stdout alone is
    // discarded, so err holds just the error text.
    std::string err = runCommand(
        "cd '" + dir.path().string() + "' && '" TALVOREX_BINARY "' </dev/null 2>&1 >/dev/null", &code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("Terminal"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";
}

}  // namespace
}  // namespace tvx::test
