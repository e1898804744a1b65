// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/file_text.h"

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
    t.leaveLeaksUnchecked();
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

// The terminal's output stopped, by Ctrl-S or by the terminal itself (a terminal that reads
// nothing), while the program has a screen to draw: a SIGTERM still ends it within a second,
// through its normal end, and the run's best is saved.
TEST(EndToEndMemorize, ASigtermEndsTheProgramWhoseTerminalTakesNothingAndTheBestIsSaved) {
    const std::pair<const char*, bool> stops[] = {{"Ctrl-S", false}, {"the terminal stops reading", true}};
    for (const auto& [name, byTheTerminal] : stops) {
        SCOPED_TRACE(name);
        TmuxSession t;
        ASSERT_NO_FATAL_FAILURE(playGradeOneRun(t));
        const int pid = t.programPid();
        const int tty = ::open(t.paneFormat("#{pane_tty}").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(tty, 0);
        if (byTheTerminal) {
            ASSERT_EQ(::tcflow(tty, TCOOFF), 0);
        } else {
            t.keys("C-s");
        }
        // Esc leads to the main menu: a new screen to draw. Once the key has been read, the
        // frame is on its way.
        t.keys("Escape");
        for (int i = 0; i < 200; ++i) {
            int waiting = -1;
            if (::ioctl(tty, TIOCINQ, &waiting) == 0 && waiting == 0) break;
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(100ms);
        if (!byTheTerminal) {
            // Ctrl-S is a key like any other here: the output goes on.
            EXPECT_TRUE(t.waitFor("H A U P T M E N U E", 2s)) << t.screenDump();
        }
        const auto start = std::chrono::steady_clock::now();
        ::kill(pid, SIGTERM);
        bool gone = false;
        while (!gone && std::chrono::steady_clock::now() - start < 5s) {
            gone = ::kill(pid, 0) != 0;
            if (!gone) std::this_thread::sleep_for(10ms);
        }
        const auto took = std::chrono::steady_clock::now() - start;
        ::tcflow(tty, TCOON);
        t.keys("C-q");
        ::close(tty);
        EXPECT_TRUE(gone) << "still running 5 s after SIGTERM";
        EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        ASSERT_TRUE(t.waitForExit()) << t.screenDump();
        EXPECT_EQ(t.exitStatus(), 128 + SIGTERM);
        EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 2 * 39u);
        EXPECT_NE(fileText(t.dir() / "ERGEBNIS.TXT").find("MERK    :      82/ 4/  \r\n"), std::string::npos);
    }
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
