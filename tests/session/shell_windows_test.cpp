// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/main_menu.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;

// Plays the memorize exercise with windows from the main menu and checks the way back to its menu
// and what a signal saves. The bests in the session are the shared state: a scored run updates
// them, and a signal writes the unsaved ones to the result files before the program ends. Scores
// are therefore read from the session after a normal run, and from the driver's directory after a
// signal.
constexpr auto program = test::runCalibratedProgram;
constexpr ExerciseKind F = ExerciseKind::Windows;

// The plain memorize menu has the same words in its title, so the ending "(mit Fenstern)" is what
// tells the two apart.
bool showsWindowsMenu(const Driver& d) {
    return test::textIs(d.screen(), 15, 4, "M E R K E N und W I E D E R G E B E N (mit Fenstern)");
}

TEST(MainMenuWindows, FOpensTheMenuAgainUntilEsc) {
    for (const char* f : {"F", "f"}) {
        SCOPED_TRACE(f);
        Driver d;
        d.start(program);
        d.type(f);
        ASSERT_TRUE(showsWindowsMenu(d));
        d.type("7");  // not a key of the menu: it is drawn again
        ASSERT_TRUE(showsWindowsMenu(d));
        d.type("?");
        d.press(key::kReturn);
        d.press(key::kReturn);
        ASSERT_TRUE(showsWindowsMenu(d));
        d.press(key::kEsc);
        EXPECT_TRUE(showsMainMenu(d));
    }
}

TEST(MainMenuWindows, AWholeRunEndsBackInTheWindowsMenu) {
    Driver d;
    d.start(program);
    d.type("F");
    d.type("1");
    test::playWindowsRun(d, false);
    test::toSummary(d);
    expectText(d.screen(), 8, 9, " Von 36 Punkten haben Sie 36 Punkte erreicht. ", 7, 4);
    // One Return leads from the summary to the menu; no review question comes in between.
    d.press(key::kReturn);
    ASSERT_TRUE(showsWindowsMenu(d));
    d.press(key::kEsc);
    ASSERT_TRUE(showsMainMenu(d));
    EXPECT_EQ(d.session().bests[F].score, 36);
}

// A signal ends the program through its save of the unsaved bests: during a run that is what
// was unsaved before it; once the run is scored, its score.
TEST(MainMenuWindows, ASignalDuringARunSavesWhatIsUnsaved) {
    struct Case {
        const char* name;
        int evaluationsSeen;  // -1: while a window is asked
        int score, pfz;
    };
    const Case cases[] = {
        {"while a window is asked", -1, 20, 70},
        {"on the first evaluation screen", 1, 36, 100},
        {"on the third", 3, 36, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        d.start(program);
        // An older unsaved best, set before the run begins. It must be saved unchanged when the
        // signal comes before scoring, and give way to 36 points at 100 once the run is scored.
        d.session().bests[F] = {20, 70, false, -1};
        d.type("F");
        d.type("1");
        if (c.evaluationsSeen < 0) {
            // The Return goes on from the start of the run to the question for a window, before
            // anything has been scored.
            d.press(key::kReturn);
        } else {
            test::playWindowsRun(d, false);
            // The run ends on the first evaluation screen, so reaching number n takes n - 1
            // Returns: none for 1, two for 3.
            for (int i = 1; i < c.evaluationsSeen; ++i) d.press(key::kReturn);
            ASSERT_TRUE(test::textIs(d.screen(), 1, 3, " AUFGABE " + std::to_string(c.evaluationsSeen)));
        }
        d.signal(1);
        ASSERT_TRUE(d.finished());
        // 128 plus signal 1.
        EXPECT_EQ(d.exitCode(), 129);
        auto results = test::readResults(d.dir(), F);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].score, c.score);
        EXPECT_EQ(results[0].scorePfZ, c.pfz);
    }
}

}  // namespace
}  // namespace tvx
