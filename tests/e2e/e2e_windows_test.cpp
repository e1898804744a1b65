// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// Plays a whole grade-one run of the exercise with windows by reading the digits off the screen
// and typing them back. The table of middles tells digitsShown where to look, and it gathers one
// digit per window while they light up. waitForInput then holds the typing back until the program
// asks for the first answer. Reading must begin as soon as a task's heading appears, because each
// digit stands only briefly.
struct Middle {
    int window, column, row;  // 1-based screen position of the middle of the window's frame
};
// Window 2 is at the top, 4 at the left, 6 at the right and 8 at the bottom. A change in their
// number also affects the count of four in digitsShown and in the test.
constexpr Middle kCross[] = {{2, 40, 6}, {4, 16, 13}, {6, 64, 13}, {8, 40, 20}};

// Watches the screen until each window of the cross has shown its digit.
std::map<int, std::string> digitsShown(TmuxSession& t) {
    std::map<int, std::string> seen;
    auto end = std::chrono::steady_clock::now() + 10s;
    while (seen.size() < 4 && std::chrono::steady_clock::now() < end) {
        auto grid = t.cells();
        for (const Middle& m : kCross) {
            // A capture may hold fewer rows or shorter rows than expected; such a window is simply
            // looked at again in the next round.
            if (grid.size() < static_cast<std::size_t>(m.row)) continue;
            const auto& row = grid[static_cast<std::size_t>(m.row - 1)];
            if (row.size() < static_cast<std::size_t>(m.column)) continue;
            const std::string& ch = row[static_cast<std::size_t>(m.column - 1)].ch;
            // Blanks and the multi-byte frame characters fail this test, so an unlit window adds
            // no entry and the map's size counts the windows seen.
            if (ch.size() == 1 && ch[0] >= '1' && ch[0] <= '9') seen[m.window] = ch;
        }
        std::this_thread::sleep_for(5ms);
    }
    // After 10 s the map may be incomplete, so the caller has to check its size.
    return seen;
}

// The first window waits for its line: the cursor stands visible in its middle.
bool waitForInput(TmuxSession& t) {
    for (int i = 0; i < 200; ++i) {
        // tmux counts from 0: 39 and 5 are column 40, row 6, the middle of window 2 in kCross.
        if (t.paneFormat("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 39 5") return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// At Prozentfaktor_Zeit 5 every box and window stands for 500 ms.
TEST(EndToEndWindows, AGradeOneRunTypedBackFromTheScreenScoresItsMaximum) {
    TmuxSession t;
    writeTimeFile(t.dir(), 5);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("f");
    ASSERT_TRUE(t.waitFor("M E R K E N und W I E D E R G E B E N (mit Fenstern)")) << t.screenDump();
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    for (int task = 1; task <= 3; ++task) {
        SCOPED_TRACE(task);
        ASSERT_TRUE(t.waitFor("Aufgabe " + std::to_string(task) + ":", 5s)) << t.screenDump();
        std::map<int, std::string> seen = digitsShown(t);
        // Without this stop, seen[k] below would create an empty answer for a window that was
        // missed.
        ASSERT_EQ(seen.size(), 4u) << t.screenDump();
        ASSERT_TRUE(waitForInput(t)) << t.screenDump();
        for (int k : {2, 4, 6, 8}) {
            t.text(seen[k]);
            t.keys("Enter");
        }
    }
    for (int task = 1; task <= 3; ++task) {
        ASSERT_TRUE(t.waitFor(" AUFGABE " + std::to_string(task) + " ", 5s)) << t.screenDump();
        EXPECT_TRUE(
            t.waitFor(" Von  12 Punkten für richtige Wiederholungen haben Sie  12 Punkte erreicht.", 1s))
            << t.screenDump();
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("Punkten haben Sie")) << t.screenDump();
    // Three tasks of 12 points make 36; index 8 is the ninth row.
    EXPECT_NE(t.rows()[8].find(" Von 36 Punkten haben Sie 36 Punkte erreicht."), std::string::npos)
        << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("(mit Fenstern)")) << t.screenDump();
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
    t.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_M_F.ERG"), 2 * 37u);  // saved at the end
}

}  // namespace
}  // namespace tvx::test
