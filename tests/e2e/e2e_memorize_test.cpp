// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// A grade-1 run without distraction, typed back from the screen, to its result box and then,
// unless told to stay there, back to the memorize menu.
// At Prozentfaktor_Zeit 4 a string of L characters stands for 100 x L ms.
void playGradeOneRun(TmuxSession& t, bool backToTheMenu = true) {
    writeTimeFile(t.dir(), 4);
    t.start();
    ASSERT_NO_FATAL_FAILURE(turnDistractionOff(t));
    ASSERT_NO_FATAL_FAILURE(startMemorizeGradeOne(t));
    ASSERT_NO_FATAL_FAILURE(typeBackMemorizeRun(t));
    EXPECT_NE(t.rows()[8].find("   Sie haben  82 von  82 Punkten erreicht."), std::string::npos)
        << t.screenDump();
    if (!backToTheMenu) return;
    // No review: the run ends back in the memorize menu.
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
}

TEST(EndToEndMemorize, AGradeOneRunTypedBackFromTheScreenScoresItsMaximum) {
    TmuxSession t;
    ASSERT_NO_FATAL_FAILURE(playGradeOneRun(t));
    t.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 2 * 39u);  // saved at the end
}

// Closing the terminal window (tmux kills the pane: SIGHUP) must not lose the run's best, not
// even while its result box is still on the screen.
TEST(EndToEndMemorize, ClosingTheTerminalStillSavesTheUnsavedBest) {
    TmuxSession t;
    ASSERT_NO_FATAL_FAILURE(playGradeOneRun(t, false));
    runCommand("tmux -S '" + t.paneFormat("#{socket_path}") + "' kill-pane -t e2e");
    // The log is written after the best-values file: once it holds the block, both are there.
    const std::string logLine = "MERK    :      82/ 4/  \r\n";
    const auto logFile = t.dir() / "ERGEBNIS.TXT";
    std::string log;
    for (int i = 0; i < 200 && log.find(logLine) == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        log = runCommand("cat '" + logFile.string() + "'");
    }
    EXPECT_NE(log.find(logLine), std::string::npos) << log;
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 2 * 39u);
}

// Ctrl-\\ (SIGQUIT) ends the program like Ctrl-C: the best is saved, the terminal given back.
TEST(EndToEndMemorize, SigquitAfterARunSavesTheBestAndRestoresTheTerminal) {
    TmuxSession t;
    ASSERT_NO_FATAL_FAILURE(playGradeOneRun(t));
    ::kill(t.programPid(), SIGQUIT);
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 128 + SIGQUIT);
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 2 * 39u);
    expectNormalTerminal(t);
}

}  // namespace
}  // namespace tvx::test
