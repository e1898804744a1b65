// SPDX-License-Identifier: GPL-3.0-or-later
// The real binary and the terminal around it: signals, terminal types, a window too small.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

bool rowsContain(TmuxSession& t, std::string_view text) {
    for (const auto& r : t.rows())
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// A write to a terminal that has gone must end the program as a hang-up, so SIGPIPE itself
// must not kill it.
TEST(EndToEndTerminal, SigpipeDoesNotEndTheProgram) {
    TmuxSession t;
    writeTimeFile(t.dir(), 1);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    ::kill(t.programPid(), SIGPIPE);
    ASSERT_NO_FATAL_FAILURE(showInfoBox(t));
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Programm wirklich beenden?")) << t.screenDump();
    t.keys("J");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
}

// A terminal that cannot place the cursor would show nothing while keys still act.
TEST(EndToEndTerminal, TermDumbIsRefusedLikeAnUnknownTerminal) {
    for (const char* term : {"dumb", "no-such-terminal"}) {
        SCOPED_TRACE(term);
        TmuxSession t;
        writeTimeFile(t.dir(), 1);
        t.start(std::string("TERM=") + term);
        ASSERT_TRUE(t.waitForExit(5s)) << t.screenDump();
        EXPECT_EQ(t.exitStatus(), 1);
        EXPECT_TRUE(rowsContain(t, std::string("TERM=") + term)) << t.screenDump();
        EXPECT_FALSE(std::filesystem::exists(t.dir() / "BEST_Mer.ERG")) << "refused before it started";
    }
}

// Keys typed while the too-small notice shows wait until the screen can be seen again: Esc and
// J typed then quit the program only once the window is large enough.
TEST(EndToEndTerminal, KeysWaitWhileTheTerminalIsTooSmall) {
    TmuxSession t;
    writeTimeFile(t.dir(), 1);  // a farewell of 60 ms
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    std::string sock = t.paneFormat("#{socket_path}");
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 60 -y 20");
    ASSERT_TRUE(t.waitFor("mindestens 80 x 25 Zeichen")) << t.screenDump();
    t.keys("Escape");
    t.keys("J");
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(rowsContain(t, "[exit ")) << t.screenDump();
    EXPECT_TRUE(rowsContain(t, "mindestens 80 x 25 Zeichen")) << t.screenDump();
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(t.waitForExit(5s)) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
}

}  // namespace
}  // namespace tvx::test
