// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "letters/letter_run.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::playLetterRun;
using test::scoreLine;

// Plays letter-arithmetic runs through a Driver and checks them on the screen and in the session
// they leave behind. startRun applies a RunSetup to the session and makes runLetterArithmetic the
// whole program, so d.finished() means that the run has returned. The tests follow the run's fixed
// order: start panel, timed presentation of the letters, six tasks, score panel, comparison
// question, review. Since the letters are drawn at random, expected values come from letterRun in
// the session or from playLetterRun, which answers all tasks through a callback and reports what
// it read and worked out.
struct RunSetup {
    int grade = 1;
    std::int16_t pfz = 100;
    KindBest best{};
    int reseeds = 0;  // moves the run on to other random draws
};

// The setup is captured by value, so the program keeps its own copy however long it runs. The time
// factor is derived from prozentfaktorZeit and has to be recomputed after that is set, or the
// presentation would keep its old length. The same number of reseeds leads to the same draws,
// which lets a test repeat a run it has found.
void startRun(Driver& d, RunSetup c) {
    d.start([c](Session& s) {
        s.time.prozentfaktorZeit = c.pfz;
        s.time.recomputeTimeFactor();
        s.bests[ExerciseKind::Letters] = c.best;
        for (int i = 0; i < c.reseeds; ++i) s.con.reseedFromClock();
        runLetterArithmetic(s, c.grade);
        return 0;
    });
}

// Refers to the live session, so every call sees the best as it stands at that step of the run.
const KindBest& letterBest(Driver& d) { return d.session().bests[ExerciseKind::Letters]; }

// One more than the solution can never equal it, whatever was drawn, so this answer is wrong for
// every task.
std::string wrongAnswer(int, std::int64_t value) { return std::to_string(value + 1); }

TEST(LetterStartScreen, VerseWithDarkenedShadowAndTheStartPanel) {
    Driver d;
    startRun(d, {});
    const TextScreen& s = d.screen();
    expectText(s, 2, 1, "* Also lautet ein Beschluß, daß der Mensch was lernen muß.", 1, 2);
    expectText(s, 2, 25, "* Also lautet ein Beschluß", 1, 2);
    // Row 4 opens with the tail of one word and cuts off another in column 79: the verse is broken
    // by column, not between words.
    expectText(s, 2, 4, "achen *** Also lautet", 1, 2);
    expectText(s, 69, 4, "Nicht allei", 1, 2);
    // The verse stays legible under the shadow, dark grey on black; column 54 is the panel's.
    expectText(s, 55, 10, "hr", 0, 8);
    expectText(s, 55, 11, "ll", 0, 8);
    // The lower shadow is 28 characters long, columns 29 to 56. That is the width of the panel,
    // columns 27 to 54, moved two to the right; column 57 has the verse's own colours again.
    expectText(s, 29, 12, "eschluß, daß der Mensch was ", 0, 8);
    expectColours(s, 57, 12, 1, 2);
    expectArea(s, 27, 9, 54, 11, 5);
    expectText(s, 30, 10, "Mit RETURN geht's los!", 5, 15);
    EXPECT_FALSE(s.cursorVisible());
    // None of these keys starts the run, not even the blank; only Return does.
    d.type("x5 ?");
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
    d.press(key::kReturn);
    EXPECT_TRUE(test::showsTask(d.screen(), 1));
}

TEST(LetterPresentation, TheGradesLettersForItsTimeOnABlueScreen) {
    struct Case {
        int grade;
        std::int16_t pfz;
        std::int64_t ms;
        bool c, d;
    };
    // Two letters are shown for 12000 ms, three for 16000 and four for 20000, each scaled by the
    // percentage in pfz: 33 % of 16000 is 5280, 7 % of 20000 is 1400.
    const Case cases[] = {
        {1, 100, 12000, false, false}, {3, 50, 6000, false, false}, {4, 100, 16000, true, false},
        {7, 33, 5280, true, false},    {8, 100, 20000, true, true}, {9, 7, 1400, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        Driver d;
        startRun(d, {c.grade, c.pfz});
        d.press(key::kReturn);
        // By now the live screen already shows task 1, so the presentation has to be looked up
        // among the recorded screens.
        auto at = test::presentationIndex(d);
        ASSERT_TRUE(at);
        const auto& shown = d.presents()[*at];
        const LetterValues& v = d.session().letterRun.letters;
        expectArea(shown.screen, 1, 1, 80, 5, 1);
        expectArea(shown.screen, 1, 11, 80, 25, 1);
        expectText(shown.screen, 23, 6, "A = " + std::to_string(v.a) + " ", 1, 15);
        expectText(shown.screen, 53, 6, "B = " + std::to_string(v.b) + " ", 1, 15);
        if (c.c) {
            expectText(shown.screen, 23, 10, "C = " + std::to_string(v.c) + " ", 1, 15);
        } else {
            // Where the grade has no third or fourth letter, its place must stay blank.
            expectText(shown.screen, 23, 10, "      ");
        }
        if (c.d) {
            expectText(shown.screen, 53, 10, "D = " + std::to_string(v.d) + " ", 1, 15);
        } else {
            expectText(shown.screen, 53, 10, "      ");
        }
        // The length of the presentation is the gap between its time stamp and that of the next
        // recorded screen, so there has to be a next one.
        ASSERT_GT(d.presents().size(), *at + 1);
        EXPECT_EQ(d.presents()[*at + 1].atMs - shown.atMs, c.ms);
        EXPECT_TRUE(test::showsTask(d.presents()[*at + 1].screen, 1));
    }
}

TEST(LetterRun, TheFourPanelsOfATaskAndItsInputField) {
    Driver d;
    startRun(d, {});
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    expectArea(s, 12, 5, 26, 7, 5);
    expectArea(s, 27, 6, 28, 8, 0);
    expectText(s, 15, 6, "Aufgabe 1:", 5, 15);
    expectArea(s, 32, 5, 70, 7, 5);
    expectArea(s, 34, 8, 72, 8, 0);
    expectText(s, 35, 6, d.session().letterRun.taskTexts[0], 5, 15);
    expectArea(s, 12, 10, 26, 12, 5);
    expectArea(s, 14, 13, 28, 13, 0);
    expectText(s, 15, 11, "Ergebnis:", 5, 15);
    expectArea(s, 32, 10, 46, 12, 5);
    expectArea(s, 47, 11, 48, 13, 0);
    expectArea(s, 1, 1, 80, 4, 1);
    expectArea(s, 1, 14, 80, 25, 1);
    EXPECT_TRUE(s.cursorVisible());
    // The panel begins in column 32, but typing starts in column 35, right under the "A" of the
    // task's text.
    EXPECT_EQ(s.cursorColumn(), 35);
    EXPECT_EQ(s.cursorRow(), 11);
    d.type("12");
    expectText(d.screen(), 35, 11, "12", 5, 15);

    // The next task's text replaces the old one completely.
    d.press(key::kReturn);
    ASSERT_TRUE(test::showsTask(d.screen(), 2));
    const std::string second = d.session().letterRun.taskTexts[1];
    // Padding to 36 characters covers columns 35 to 70, up to the panel's right edge, so any
    // remainder of a longer first text would show up. The text must not exceed 36 characters,
    // because the unsigned subtraction would wrap.
    expectText(d.screen(), 35, 6, second + std::string(36 - second.size(), ' '), 5, 15);
    expectText(d.screen(), 35, 11, "          ", 5, 15);
}

TEST(LetterRun, AllRightScoresTheGradesMaximumNoneRightScoresNothing) {
    struct Case {
        int grade;
        bool right;
        const char* line;
    };
    const Case cases[] = {
        {1, true, "    Sie haben  42 von  42 Punkten erreicht."},
        {5, true, "    Sie haben  90 von  90 Punkten erreicht."},
        {9, true, "    Sie haben 138 von 138 Punkten erreicht."},
        {1, false, "    Sie haben   0 von  42 Punkten erreicht."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Driver d;
        // A percentage of 37 differs from the 100 of an untouched best, so the checks below can
        // tell whether the best was replaced.
        startRun(d, {c.grade, 37});
        test::PlayedLetterRun played = playLetterRun(d, c.right ? test::rightAnswer : wrongAnswer);
        const TextScreen& s = d.screen();
        expectText(s, 19, 7, c.line, 7, 4);
        expectArea(s, 19, 6, 64, 8, 7);
        expectArea(s, 65, 7, 66, 9, 0);
        expectArea(s, 21, 9, 66, 9, 0);
        expectArea(s, 1, 1, 80, 5, 1);
        const LetterRun& run = d.session().letterRun;
        for (int task = 1; task <= 6; ++task) {
            const auto i = static_cast<std::size_t>(task - 1);
            // What the screen showed, worked out by hand, is what the run judged against.
            EXPECT_EQ(run.solutions[i], played.workedOut[i]) << played.tasks[i];
            // Only the part read from the screen is compared, since the stored text may go on
            // after it.
            EXPECT_EQ(run.taskTexts[i].substr(0, played.tasks[i].size()), played.tasks[i]);
            EXPECT_EQ(run.verdicts[i], c.right ? "wahr" : "falsch");
            // In grade 5, for example, task 3 is worth 2 * (5 - 1 + 3) = 14 points.
            EXPECT_EQ(run.points[i], c.right ? 2 * (c.grade - 1 + task) : 0);
        }
        EXPECT_FALSE(run.aborted);
        EXPECT_EQ(run.possible, 12 * c.grade + 30);
        // Raised as soon as the score is shown, before the Return.
        EXPECT_EQ(letterBest(d).score, c.right ? run.possible : 0);
        // A score of 0 is not higher than the initial best of 0, so a run with no right answer
        // leaves the initial percentage of 100 in place.
        EXPECT_EQ(letterBest(d).scorePfZ, c.right ? 37 : 100);
    }
}

TEST(LetterRun, WholeNumbersAreTakenInAnyFormAnythingElseIsReadAgain) {
    struct Case {
        const char* name;
        std::string (*typed)(int value);
        bool accepted;
    };
    // Writes the number with a leading dollar sign, so 26 is typed as "$1A".
    auto hex = [](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%X", static_cast<unsigned>(v));
        return std::string(buf);
    };
    // Blanks may come before the number, but not after it and not between sign and digits. The
    // plus before hex turns the lambda, which captures nothing, into the plain function pointer
    // that the struct holds.
    const Case cases[] = {
        {"leading zeros", [](int v) { return "00" + std::to_string(v); }, true},
        {"a plus sign", [](int v) { return "+" + std::to_string(v); }, true},
        {"leading blanks", [](int v) { return "   " + std::to_string(v); }, true},
        {"hexadecimal", +hex, true},
        {"a blank after it", [](int v) { return std::to_string(v) + " "; }, false},
        {"an empty line", [](int) { return std::string(); }, false},
        {"a letter", [](int) { return std::string("x"); }, false},
        {"a letter after it", [](int v) { return std::to_string(v) + "a"; }, false},
        {"a blank after the sign", [](int v) { return "- " + std::to_string(v); }, false},
        {"longer than the field", [](int) { return std::string("12345678901x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        startRun(d, {});
        d.press(key::kReturn);
        const int value = d.session().letterRun.solutions[0];
        d.typeLine(c.typed(value));
        if (!c.accepted) {
            // The refused line has scrolled out of the one-row field; the panel is untouched.
            ASSERT_TRUE(test::showsTask(d.screen(), 1));
            // Twelve blanks reach from column 34 to 45, so the check also covers the column to the
            // left of where typing starts.
            expectText(d.screen(), 34, 11, "            ", 5, 15);
            expectArea(d.screen(), 32, 10, 46, 12, 5);
            EXPECT_EQ(d.screen().cursorColumn(), 35);
            EXPECT_EQ(d.screen().cursorRow(), 11);
            // The same task is still waiting after a refusal. The right answer now earns its full
            // 2 points, as if nothing had been typed before.
            d.typeLine(std::to_string(value));
        }
        ASSERT_TRUE(test::showsTask(d.screen(), 2)) << test::dump(d.screen());
        EXPECT_EQ(d.session().letterRun.answers[0], value);
        EXPECT_EQ(d.session().letterRun.verdicts[0], "wahr");
        EXPECT_EQ(d.session().letterRun.points[0], 2);
    }
}

TEST(LetterRun, ANumberBeyondSixteenBitsIsJudgedWrongNotWrappedOntoTheSolution) {
    Driver d;
    startRun(d, {});
    d.press(key::kReturn);
    const int value = d.session().letterRun.solutions[0];
    // Adding 65536 leaves the low sixteen bits unchanged: a solution of 7 becomes 65543, which
    // would be 7 again if cut to sixteen bits and would then count as right.
    d.typeLine(std::to_string(value + 65536));
    ASSERT_TRUE(test::showsTask(d.screen(), 2)) << test::dump(d.screen());
    EXPECT_EQ(d.session().letterRun.answers[0], value + 65536);
    EXPECT_EQ(d.session().letterRun.verdicts[0], "falsch");
    EXPECT_EQ(d.session().letterRun.points[0], 0);
}

// A grade-3 run asks one task of AB7 fifth; now and then it has a negative solution.
TEST(LetterRun, ANegativeSolutionTypedAsNegativeScores) {
    // The draws decide whether the fifth solution is negative, so one run after another is tried,
    // each with one more reseed, until one fits.
    for (int reseeds = 0; reseeds < 20000; ++reseeds) {
        Driver d;
        startRun(d, {3, 100, {}, reseeds});
        d.press(key::kReturn);
        for (int task = 1; task <= 4; ++task)
            d.typeLine(std::to_string(d.session().letterRun.solutions[static_cast<std::size_t>(task - 1)]));
        ASSERT_TRUE(test::showsTask(d.screen(), 5));
        const int solution = d.session().letterRun.solutions[4];
        // A run that does not fit is dropped in the middle of task 5, and the next round starts a
        // fresh Driver.
        if (solution >= 0) continue;

        SCOPED_TRACE(d.session().letterRun.taskTexts[4]);
        d.typeLine(std::to_string(-solution));  // the magnitude alone is wrong ...
        ASSERT_TRUE(test::showsTask(d.screen(), 6));
        EXPECT_EQ(d.session().letterRun.verdicts[4], "falsch");
        d.typeLine(std::to_string(d.session().letterRun.solutions[5]));
        // The grade's tasks are worth 6, 8, 10, 12, 14 and 16 points, 66 in all. Losing the fifth
        // costs 14 and leaves 52.
        EXPECT_EQ(scoreLine(d), "    Sie haben  52 von  66 Punkten erreicht.");
        d.press(key::kReturn);
        d.type("N");
        ASSERT_TRUE(d.finished());

        Driver again;  // ... and the same run typed with its sign scores all
        // The same setup with the same number of reseeds draws the same tasks; the check of
        // workedOut[4] below confirms it.
        startRun(again, {3, 100, {}, reseeds});
        test::PlayedLetterRun played = playLetterRun(again);
        EXPECT_EQ(played.workedOut[4], solution);
        EXPECT_EQ(scoreLine(again), "    Sie haben  66 von  66 Punkten erreicht.");
        again.press(key::kReturn);
        again.type("J");
        // Task 5 is on row 11 of the review. Solution and answer are each four wide, in columns 40
        // to 43 and 48 to 51, and both must show the minus sign.
        expectText(again.screen(), 40, 11, rightAligned(solution, 4) + "    " + rightAligned(solution, 4));
        expectText(again.screen(), 56, 11, "wahr");
        return;
    }
    // Without this, the test would pass without having checked anything if no draw ever gave a
    // negative solution.
    FAIL() << "no grade-3 run with a negative fifth task was found";
}

TEST(LetterRun, EscDuringThePresentationCountsOnlyAsTheLastKeyTyped) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool question;
    };
    // A cursor key arrives as two codes, 0 and then its own, so the last code read after Esc is no
    // longer Esc.
    const Case cases[] = {
        {"one Esc", {key::kEsc}, true},
        {"Esc after other keys", {'x', '7', key::kEsc}, true},
        {"several Esc, then another key", {key::kEsc, key::kEsc, key::kEsc, 'x'}, false},
        {"Esc, then a cursor key", {key::kEsc, 0, key::kLeft}, false},
        {"no key at all", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        startRun(d, {});
        // The keys are queued before Return starts the presentation, because that press runs on to
        // the next screen that waits for input. They fall due 100 ms from now and then every 10
        // ms, early in the 12000 ms.
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            d.queueCodesAt(d.now() + 100 + 10 * static_cast<std::int64_t>(i), {c.keys[i]});
        d.press(key::kReturn);
        auto at = test::presentationIndex(d);
        ASSERT_TRUE(at);
        // The keys neither cut the presentation short nor reach the answer.
        EXPECT_EQ(d.presents()[*at + 1].atMs - d.presents()[*at].atMs, 12000);
        if (!c.question) {
            EXPECT_TRUE(test::showsTask(d.screen(), 1));
            expectText(d.screen(), 35, 11, "          ");
            continue;
        }
        expectText(d.screen(), 30, 7, "RECHNEN mit BUCHSTABEN ", 5, 15);
        expectText(d.screen(), 27, 8, "   wirklich abbrechen?", 5, 15);
        // Declining leads on to task 1, whose field must be empty: neither the earlier keys nor
        // this N may turn up as an answer.
        d.type("N");
        EXPECT_TRUE(test::showsTask(d.screen(), 1));
        expectText(d.screen(), 35, 11, "          ");
    }
}

TEST(LetterRun, AbortConfirmedAtEitherPointEndsTheRunUnscored) {
    for (bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "on the start screen" : "after the presentation");
        Driver d;
        // The earlier best of 30 points at 80 % differs from the initial values, so an aborted run
        // that touched it would be noticed.
        startRun(d, {1, 100, {30, 80, false, -1}});
        if (atStart) {
            d.press(key::kEsc);
        } else {
            // The Esc has to be in the queue before Return is pressed, so that it falls into the
            // presentation and not onto the task screen.
            d.queueCodesAt(d.now() + 100, {key::kEsc});
            d.press(key::kReturn);
        }
        expectText(d.screen(), 30, 7, "RECHNEN mit BUCHSTABEN ", 5, 15);
        // The question ignores any key that is no answer, and takes J in lower case as well.
        d.type("x");
        d.type("j");
        expectText(d.screen(), 30, 7, "RECHNEN mit BUCHSTABEN ", 7, 4);
        expectText(d.screen(), 27, 8, "   wurde abgebrochen!", 7, 4);
        // The notice waits for its own Return before the run ends.
        EXPECT_FALSE(d.finished());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_TRUE(d.session().letterRun.aborted);
        EXPECT_EQ(d.session().letterRun.score, 0);
        // Breaking off on the start screen comes before any letters are shown; the other way, the
        // presentation has already run.
        EXPECT_EQ(test::presentationIndex(d).has_value(), !atStart);
        EXPECT_EQ(letterBest(d).score, 30);
        EXPECT_EQ(letterBest(d).scorePfZ, 80);
    }
}

TEST(LetterRun, EscOnTheStartScreenAnsweredNoGoesOnAsReturnWould) {
    Driver d;
    startRun(d, {});
    d.press(key::kEsc);
    // The n also does the work of the Return at the start panel: the presentation follows at its
    // full length with no further key.
    d.type("n");
    auto at = test::presentationIndex(d);
    ASSERT_TRUE(at);
    EXPECT_EQ(d.presents()[*at + 1].atMs - d.presents()[*at].atMs, 12000);
    playLetterRun(d);  // Return on the task screen is refused as an empty answer
    EXPECT_EQ(scoreLine(d), "    Sie haben  42 von  42 Punkten erreicht.");
    EXPECT_FALSE(d.session().letterRun.aborted);
}

TEST(LetterRun, OnlyAStrictlyHigherScoreReplacesTheUnsavedBest) {
    struct Case {
        int grade;
        KindBest before;
        std::int16_t score, pfz;
    };
    // A perfect run scores 42 in grade 1 and 54 in grade 2. Against a best of 42 only the 54 is
    // higher, and it brings its own percentage of 37 along; against 50, the 42 changes nothing.
    const Case cases[] = {
        {1, {42, 55, false, -1}, 42, 55},  // equal: kept with its Prozentfaktor_Zeit
        {2, {42, 55, false, -1}, 54, 37},
        {1, {50, 55, false, -1}, 50, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        Driver d;
        startRun(d, {c.grade, 37, c.before});
        playLetterRun(d);
        EXPECT_EQ(letterBest(d).score, c.score);
        EXPECT_EQ(letterBest(d).scorePfZ, c.pfz);
    }
}

TEST(LetterRun, TheComparisonQuestionAnsweredNoEndsTheRun) {
    Driver d;
    startRun(d, {});
    playLetterRun(d);
    // The score panel is closed by Return, and text typed before it does no harm.
    d.type("x");
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    expectArea(s, 10, 6, 72, 10, 5);
    expectArea(s, 73, 7, 74, 11, 0);
    expectArea(s, 12, 11, 74, 11, 0);
    expectText(s, 10, 6, std::string(63, ' '), 5, 15);
    expectText(s, 10, 7, "   Möchten Sie Ihre Antworten mit den Lösungen vergleichen?   ", 5, 15);
    expectText(s, 10, 9, "                              J/ N ", 5, 15);
    expectArea(s, 1, 1, 80, 5, 1);
    expectArea(s, 1, 12, 80, 25, 1);
    EXPECT_FALSE(s.cursorVisible());
    // Keys other than J and N leave the question standing; the n after it ends the run without a
    // review.
    d.type("x");
    EXPECT_FALSE(d.finished());
    d.type("n");
    EXPECT_TRUE(d.finished());
}

TEST(LetterReview, EveryColumnOfEveryTaskAndTheFoot) {
    Driver d;
    startRun(d, {1, 37, {10, 100, false, -1}});
    // Tasks 2, 4 and 6 are answered wrongly: with a negative number, with one just beside the
    // solution, and with one that fills the four places of the column. Tasks 1, 3 and 5 are right
    // and bring 2 + 6 + 10 = 18 points.
    auto answers = [](int task, std::int64_t value) -> std::string {
        switch (task) {
            case 2: return "-5";
            case 4: return std::to_string(value + 1);
            case 6: return "1234";
            default: return std::to_string(value);
        }
    };
    test::PlayedLetterRun played = playLetterRun(d, answers);
    d.press(key::kReturn);
    d.type("J");
    const TextScreen& s = d.screen();
    const test::Letters& l = played.letters;
    expectText(s, 4, 2,
               "Vorgegeben wurde:    A = " + std::to_string(l[0]) + ",    B = " + std::to_string(l[1]) + ". ",
               1, 15);
    struct Head {
        int column, row;
        const char* text;
    };
    for (const Head& h : {Head{4, 5, "Aufgabe"}, Head{39, 5, "Lösung"}, Head{47, 4, "Ihre"},
                          Head{47, 5, "Antwort"}, Head{56, 5, "Wertung"}, Head{65, 4, "Ihre"},
                          Head{65, 5, "Punkte"}, Head{73, 4, "mögl."}, Head{73, 5, "Punkte"}})
        expectText(s, h.column, h.row, h.text, 1, 15);
    std::string rule;
    // The line character takes several bytes in UTF-8, so the string constructor that repeats a
    // single char cannot build this rule.
    for (int i = 0; i < 75; ++i) rule += "─";
    expectText(s, 4, 6, rule + " ", 1, 15);

    // A null entry means that the answer depends on the random solution and is worked out in the
    // loop below.
    const char* answered[] = {nullptr, "  -5", nullptr, nullptr, nullptr, "1234"};
    const char* verdicts[] = {"wahr  ", "falsch", "wahr  ", "falsch", "wahr  ", "falsch"};
    const char* points[] = {" 2", " 0", " 6", " 0", "10", " 0"};
    const char* possible[] = {" 2", " 4", " 6", " 8", "10", "12"};
    for (int task = 1; task <= 6; ++task) {
        SCOPED_TRACE(task);
        const auto i = static_cast<std::size_t>(task - 1);
        const int row = 6 + task;
        const std::int64_t v = played.workedOut[i];
        expectText(s, 4, row, played.tasks[i], 1, 15);
        std::string answer = answered[i] ? answered[i] : rightAligned(task == 4 ? v + 1 : v, 4);
        // From column 39 on: a blank, the solution in 40 to 43, four blanks, the answer in 48 to
        // 51, four blanks, and the verdict from 56, padded to six characters so that "wahr" and
        // "falsch" take equal room.
        expectText(s, 39, row, " " + rightAligned(v, 4) + "    " + answer + "    " + verdicts[i], 1, 15);
        expectText(s, 66, row, " " + std::string(points[i]) + "      " + possible[i] + " ", 1, 15);
    }
    expectText(s, 4, 15, "Rechnen mit Buchstaben              Prozentfaktor_Zeit = 37 ", 1, 15);
    expectText(s, 4, 16, "Schwierigkeit: 1 ", 1, 15);
    expectText(s, 4, 18, " Von 42 Punkten haben Sie 18 Punkt(e) erreicht. ", 7, 4);
    // The coloured bar starts exactly in column 4; the cell before it keeps the colours of the
    // page.
    expectColours(s, 3, 18, 1, 15);
    // The run began with a best of 10. Its own 18 points have already replaced that when the
    // review is drawn, so the line names 18.
    expectText(s, 4, 20, " Die höchste Punktzahl nach dem letzten Speichern ist 18. ", 7, 4);
    expectText(s, 48, 24, "Bitte RETURN drücken", 1, 15);
    EXPECT_FALSE(s.cursorVisible());
    // A line of any text closes it.
    d.type("ok");
    EXPECT_FALSE(d.finished());
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
}

// An answer is kept whole, however long; the review cuts one too wide for its column, so the
// verdict beside it stays readable.
TEST(LetterReview, AnAnswerTooWideForItsColumnIsCutWithAMark) {
    // Up to seven characters appear whole, and shorter answers are right-aligned to four places.
    // From eight on, the first six are kept and "»" follows as the seventh; a minus sign counts as
    // one of the six. The eighth place stays blank in every case.
    const std::pair<const char*, const char*> cases[] = {
        // columns 48 to 55: the answer's room and the blank before the verdict
        {"12", "  12    "},
        {"1234567", "1234567 "},
        {"12345678", "123456» "},
        {"-123456789", "-12345» "},
    };
    for (const auto& [typed, shown] : cases) {
        SCOPED_TRACE(typed);
        Driver d;
        startRun(d, {});
        const std::string answer = typed;
        test::PlayedLetterRun played = playLetterRun(
            d, [&](int task, std::int64_t value) { return task == 1 ? answer : std::to_string(value); });
        d.press(key::kReturn);
        d.type("J");
        // The solution is random and could happen to be 12, so the expected verdict is worked out
        // instead of being fixed as "falsch".
        const bool right = played.workedOut[0] == std::stoll(answer);
        expectText(d.screen(), 48, 7, std::string(shown) + (right ? "wahr  " : "falsch"), 1, 15);
        // The cut affects the display alone: the session still holds the full number.
        EXPECT_EQ(d.session().letterRun.answers[0], std::stoll(answer));
    }
}

TEST(LetterReview, GivenValuesOfEachSeriesAndTheBestSinceTheLastSave) {
    struct Case {
        int grade;
        std::int16_t bestBefore;
        const char* bestLine;
    };
    // Grade 5 yields at most 90 points, so the earlier 200 stays the best; in grade 9 the full 138
    // replaces 0.
    const Case cases[] = {
        {5, 200, " Die höchste Punktzahl nach dem letzten Speichern ist 200. "},
        {9, 0, " Die höchste Punktzahl nach dem letzten Speichern ist 138. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        Driver d;
        startRun(d, {c.grade, 100, {c.bestBefore, 100, false, -1}});
        test::PlayedLetterRun played = playLetterRun(d);
        d.press(key::kReturn);
        d.type("j");
        const test::Letters& l = played.letters;
        std::string given = "Vorgegeben wurde:    A = " + std::to_string(l[0]) +
                            ",    B = " + std::to_string(l[1]) + ",    C = " + std::to_string(l[2]);
        // C appears in both grades tested here, D only from grade 8 on.
        if (c.grade >= 8) given += ",    D = " + std::to_string(l[3]);
        expectText(d.screen(), 4, 2, given + ". ", 1, 15);
        expectText(d.screen(), 4, 16, "Schwierigkeit: " + std::to_string(c.grade), 1, 15);
        const int possible = 12 * c.grade + 30;
        expectText(d.screen(), 4, 18,
                   " Von " + std::to_string(possible) + " Punkten haben Sie " + std::to_string(possible) +
                       " Punkt(e) erreicht. ",
                   7, 4);
        expectText(d.screen(), 4, 20, c.bestLine, 7, 4);
        // The last column lists what each task could bring: 10 for the first task of grade 5, 28
        // for the last of grade 9.
        for (int task = 1; task <= 6; ++task)
            expectText(d.screen(), 75, 6 + task, rightAligned(2 * (c.grade - 1 + task), 2), 1, 15);
    }
}

}  // namespace
}  // namespace tvx
