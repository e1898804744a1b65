// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

constexpr auto program = test::runCalibratedProgram;

bool showsLetterMenu(const Driver& d) {
    return test::textIs(d.screen(), 23, 4, "R E C H N E N mit B U C H S T A B E N");
}

TEST(MainMenuLetters, BOpensTheMenuAgainAfterEveryActionUntilEsc) {
    for (const char* b : {"B", "b"}) {
        SCOPED_TRACE(b);
        Driver d;
        d.start(program);
        d.type(b);
        ASSERT_TRUE(showsLetterMenu(d));
        d.type("0");  // starts nothing; the menu is drawn again
        ASSERT_TRUE(showsLetterMenu(d));
        d.type("?");
        d.press(key::kReturn);
        ASSERT_TRUE(showsLetterMenu(d));
        // An Esc inside a run belongs to the run: aborted, it returns to this menu.
        d.type("2");
        d.press(key::kEsc);
        // J confirms the abort and Return leaves the run. The next Esc is pressed in the menu
        // itself, so that one leads to the main menu.
        d.type("J");
        d.press(key::kReturn);
        ASSERT_TRUE(showsLetterMenu(d));
        EXPECT_TRUE(d.session().letterRun.aborted);
        d.press(key::kEsc);
        EXPECT_TRUE(showsMainMenu(d));
    }
}

TEST(MainMenuLetters, AWholeRunWithItsReviewEndsBackInTheLetterMenu) {
    Driver d;
    d.start(program);
    d.type("B");
    d.type("1");
    test::playLetterRun(d);
    EXPECT_EQ(test::scoreLine(d), "    Sie haben  42 von  42 Punkten erreicht.");
    d.press(key::kReturn);
    // J accepts the review, which ends with its own prompt for Return.
    d.type("J");
    ASSERT_TRUE(test::textIs(d.screen(), 48, 24, "Bitte RETURN drücken"));
    d.press(key::kReturn);
    ASSERT_TRUE(showsLetterMenu(d));
    d.press(key::kEsc);
    ASSERT_TRUE(showsMainMenu(d));
    // The score must reach the session's bests as well as the screen.
    EXPECT_EQ(d.session().bests[ExerciseKind::Letters].score, 42);
}

// The score is final once shown: a signal at the score panel, or at the question after it,
// still writes it to BEST_bu.ERG.
TEST(MainMenuLetters, ASignalAfterTheScoreWasShownStillSavesIt) {
    for (bool atQuestion : {false, true}) {
        SCOPED_TRACE(atQuestion ? "at the comparison question" : "at the score panel");
        Driver d;
        d.start(program);
        d.type("b");
        d.type("1");
        // Task 6 is answered one too high, which lowers the score from 42 to 30. A result below
        // the maximum shows that this run's own score was written.
        test::playLetterRun(d,
                            [](int task, std::int64_t v) { return std::to_string(task == 6 ? v + 1 : v); });
        // Return moves on from the score panel to the question; without it the signal arrives at
        // the panel.
        if (atQuestion) d.press(key::kReturn);
        d.signal(1);
        ASSERT_TRUE(d.finished());
        // A signal gives 128 plus its number, here 128 + 1.
        EXPECT_EQ(d.exitCode(), 129);
        auto results = test::readResults(d.dir(), ExerciseKind::Letters);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].score, 30);
        EXPECT_EQ(results[0].scorePfZ, 100);
    }
}

}  // namespace
}  // namespace tvx
