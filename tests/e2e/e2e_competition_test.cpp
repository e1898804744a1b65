// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// A competition of one memorize part, grade 1, typed back from the screen; then its results
// table, and the overview of key E with the same row and totals.
TEST(EndToEndCompetition, OneMemorizePartThroughItsResultsAndTheOverview) {
    TmuxSession t;
    // The overview further down must show this factor again, as "PfZ =    4".
    writeTimeFile(t.dir(), 4);
    t.start();
    ASSERT_NO_FATAL_FAILURE(turnDistractionOff(t));
    t.keys("w");
    ASSERT_TRUE(t.waitFor("Einstellungen zu einem Konzentrations-Wettbewerb:")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Schwierigkeitsgrad")) << t.screenDump();
    // Seven answers, each closed with Enter. The first two choose the memorize exercise and grade
    // 1; after the five "a" the competition has a single part, since its end follows directly on
    // part 1.
    for (const char* line : {"m", "1", "a", "a", "a", "a", "a"}) {
        t.text(line);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor(" Weiter mit einer Taste")) << t.screenDump();
    t.keys("Space");
    ASSERT_TRUE(t.waitFor("Wettbewerb starten")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("1. Teil des Wettbewerbs")) << t.screenDump();
    t.keys("Enter");
    // The run is typed back without a mistake, which is what gives the 82 points checked in both
    // tables.
    ASSERT_NO_FATAL_FAILURE(typeBackMemorizeRun(t));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor("Schluß des Wettbewerbs")) << t.screenDump();
    t.keys("e");
    ASSERT_TRUE(t.waitFor("Die Ergebnisse des zuletzt")) << t.screenDump();
    // The arguments of textAt are column, row and width, so each cell of the table is checked at
    // its exact place.
    EXPECT_EQ(textAt(t, 3, 9, 2), "1.") << t.screenDump();
    EXPECT_EQ(textAt(t, 10, 9, 22), "Merken und Wiedergeben");
    EXPECT_EQ(textAt(t, 48, 9, 2), " 1");
    // Numbers are right-aligned, so the leading blank is part of the check. Both columns hold 82
    // because the run reached every possible point, as the total line says.
    EXPECT_EQ(textAt(t, 60, 9, 3), " 82");
    EXPECT_EQ(textAt(t, 72, 9, 3), " 82");
    EXPECT_EQ(textAt(t, 1, 24, 71), "  Sie haben in diesem Wettbewerb 82 von 82 möglichen Punkten erreicht.");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();

    t.keys("e");
    ASSERT_TRUE(t.waitFor("Die höchsten Punktzahlen")) << t.screenDump();
    // The result of the competition also counts as the best of its kind, shown with the factor it
    // was reached at.
    EXPECT_EQ(textAt(t, 56, 2, 17), " 82 (PfZ =    4),") << t.screenDump();
    // The same table stands three rows lower here, at row 12 instead of 9, while the total line
    // moves by one, from 24 to 25.
    EXPECT_EQ(textAt(t, 3, 12, 2), "1.");
    EXPECT_EQ(textAt(t, 10, 12, 22), "Merken und Wiedergeben");
    EXPECT_EQ(textAt(t, 60, 12, 3), " 82");
    EXPECT_EQ(textAt(t, 1, 25, 71), "  Sie haben in diesem Wettbewerb 82 von 82 möglichen Punkten erreicht.");
    t.keys("Enter");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
}

}  // namespace
}  // namespace tvx::test
