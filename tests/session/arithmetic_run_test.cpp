// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_run.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "arithmetic/arithmetic_tasks.h"
#include "console/virtual_backend.h"
#include "shell/screen_kit.h"
#include "support/arithmetic_helpers.h"

namespace tvx {
namespace {

using namespace test;

// Plays arithmetic games through the Driver and checks the start screen, the field, the course and
// timing of a task, the notes, the scoring and the two ways to abort. A test calls startGame, then
// enterField, then answers the tasks in order, handing the same running total to answerTask so
// that the sums come out right. A note or question holds the game until its key is pressed.
// Results are read from the screen, from the recorded screens, from the session's gameRun and from
// its arithmetic best, which gameBest fetches.
const KindBest& gameBest(Driver& d) { return d.session().bests[ExerciseKind::Arithmetic]; }

// Tasks from..to answered right, results and sums, at once.
void playRight(Driver& d, int from, int to, int& total) {
    for (int i = from; i <= to; ++i) answerTask(d, i, total);
}

// Compares the 13 characters before the points and no more, so it holds for any score.
bool showsGameEnd(const TextScreen& s) { return textAt(s, 19, 7, 13) == "   Sie haben "; }

TEST(ArithmeticStartScreen, BannerWithDarkenedShadowAndTheStartPanel) {
    Driver d;
    startGame(d, 1);
    const TextScreen& s = d.screen();
    const std::string slogan = "* Mathe ist schööön ** Mathe ist schööön **";
    // Three slogans of 43 characters make 129, cut to 120. The cut is made in code page 437, where
    // ö is one byte; in UTF-8 it is two, and byte 120 would not be character 120.
    const std::string banner = cp437ToUtf8(utf8ToCp437(slogan + slogan + slogan).substr(0, 120));
    for (int row : {1, 13, 25}) {
        std::string cp = utf8ToCp437(banner);
        // The text moves on by one character per row: row 13 starts with the 13th. Row 25 needs
        // characters 25 to 102, still within the 120.
        EXPECT_EQ(textAt(s, 2, row, 78), cp437ToUtf8(cp.substr(static_cast<std::size_t>(row - 1), 78)))
            << row;
    }
    expectColours(s, 2, 1, 1, 2);
    expectText(s, 55, 10, " *", 0, 8);
    expectText(s, 55, 11, "**", 0, 8);
    // Row 12 starts with the 12th character in column 2, so column 29 shows the 39th: the end of
    // one slogan and the start of the next. The shadow darkens the banner without wiping it.
    expectText(s, 29, 12, "ön *** Mathe ist schööön **", 0, 8);
    expectArea(s, 29, 12, 56, 12, 0);
    expectArea(s, 27, 9, 54, 11, 5);
    expectText(s, 30, 10, "Mit RETURN geht's los!", 5, 15);
    EXPECT_FALSE(s.cursorVisible());
    // Neither letters, digits nor the blank start the game.
    d.type("x1 ");
    EXPECT_TRUE(textIs(d.screen(), 30, 10, "Mit RETURN geht's los!"));
}

TEST(ArithmeticStartScreen, EscAsksAndJEndsTheGameWhileNGoesOn) {
    for (const char* answer : {"N", "n", "J", "j"}) {
        SCOPED_TRACE(answer);
        Driver d;
        // The best is set to 7 points at 42 percent, values that a game of this test would not
        // leave by itself, so the checks at the end show it was not touched.
        startGame(d, 3, 100, {7, 42});
        d.press(key::kEsc);
        expectText(d.screen(), 28, 7, "SPIEL mit GRUNDRECHENARTEN", 5, 15);
        expectText(d.screen(), 25, 8, "   wirklich abbrechen?");
        expectText(d.screen(), 25, 10, "              J/ N");
        expectArea(d.screen(), 1, 1, 24, 25, 1);  // the banner is gone
        d.type("x");
        d.type(answer);
        const bool abort = answer[0] == 'J' || answer[0] == 'j';
        // After N the game goes straight on to the field, which waits for its own RETURN. The rest
        // of the loop body is for J only.
        if (!abort) {
            expectText(d.screen(), 55, 21, "  Weiter mit RETURN");
            EXPECT_FALSE(d.session().gameRun.abortedAtStart);
            continue;
        }
        expectText(d.screen(), 25, 8, "   wurde abgebrochen!", 7, 4);
        d.press(key::kReturn);
        EXPECT_TRUE(d.finished());
        EXPECT_TRUE(d.session().gameRun.abortedAtStart);
        EXPECT_FALSE(d.session().gameRun.abortedInPlay);
        EXPECT_EQ(gameBest(d).score, 7);
        EXPECT_EQ(gameBest(d).scorePfZ, 42);
    }
}

TEST(ArithmeticField, BarsFrameLegendAndTheWaitForReturn) {
    Driver d;
    startGame(d, 1);
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    expectArea(s, 6, 3, 7, 21, 5);
    expectArea(s, 49, 3, 50, 21, 5);
    expectArea(s, 8, 3, 48, 3, 5);
    expectArea(s, 8, 21, 48, 21, 5);
    expectArea(s, 8, 4, 8, 20, 5);
    expectArea(s, 48, 4, 48, 20, 5);
    expectArea(s, 9, 4, 47, 20, 1);
    expectArea(s, 1, 1, 5, 25, 1);
    expectText(s, 10, 12, ":  :  :  :  :  :     *  *  *  *  *  *", 1, 15);
    // The signs mark the ways of the second number from the middle at column 28, row 12: up for
    // plus, down for minus, left for division and right for multiplication.
    for (int row = 4; row <= 11; ++row) expectText(s, 28, row, "+", 1, 15);
    for (int row = 13; row <= 20; ++row) expectText(s, 28, row, "-", 1, 15);
    expectText(s, 28, 3, "─", 5, 5);
    expectText(s, 55, 21, "  Weiter mit RETURN", 1, 15);
    EXPECT_FALSE(s.cursorVisible());
    d.press(key::kReturn);
    ShownTask t = shownTask(d, 1);
    ASSERT_GE(t.firstAt, 0);
    // The prompt must be wiped when the tasks begin, since nothing else is drawn over it by then.
    EXPECT_EQ(textAt(d.screen(), 55, 21, 19), std::string(19, ' '));
    expectText(d.screen(), 9, 23, "Aufgabe 1", 1, 15);
}

struct PlayCase {
    int grade;
    std::int16_t percentage;
};

// Every task typed right: the game's maximum; and every wait, the first number's display
// and pause and each step of the second number, follows the percentage.
TEST(ArithmeticRun, AllResultsAndSumsRightScoreTheMaximumAndTheWaitsFollowThePercentage) {
    // The eight grades at 100 percent, then one longer and one shorter time. In grade 8 a step
    // takes 300 * 7 + 800 = 2900 ms, at 37 percent 1073 ms.
    const PlayCase cases[] = {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100},
                              {6, 100}, {7, 100}, {8, 100}, {1, 200}, {8, 37}};
    std::set<char> evenGradeOperations;
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.grade);
        SCOPED_TRACE(c.percentage);
        Driver d;
        startGame(d, c.grade, c.percentage);
        enterField(d);
        const std::int64_t shown = scaledMs(c.percentage, 6000);
        const std::int64_t step = scaledMs(c.percentage, 300 * (c.grade - 1) + 800);
        int total = 0;
        for (int i = 1; i <= 12; ++i) {
            SCOPED_TRACE(i);
            ShownTask t = answerTask(d, i, total);
            // Odd grades have only plus and minus. For even grades the signs are gathered over all
            // the games, since a single game of twelve random tasks need not draw all four.
            if (c.grade % 2 == 0)
                evenGradeOperations.insert(t.op);
            else
                ASSERT_TRUE(t.op == '+' || t.op == '-') << t.op;
            ASSERT_FALSE(t.steps.empty());
            // The first number is shown for as long as the pause after it lasts, 6000 ms each at
            // 100 percent. Unlike the step, this time does not depend on the grade.
            EXPECT_EQ(t.pauseAt - t.firstAt, shown);
            EXPECT_EQ(t.stepAt.front() - t.pauseAt, shown);
            for (std::size_t k = 1; k < t.stepAt.size(); ++k) ASSERT_EQ(t.stepAt[k] - t.stepAt[k - 1], step);
            // Each step moves the number by one cell from the middle in its direction.
            const int length = static_cast<int>(std::to_string(t.second).size());
            // Plus climbs from row 12 to 4 and minus sinks from 12 to 20, nine places each;
            // division runs from column 27 to 9. Multiplication starts in column 29 and stops with
            // the last digit in column 46, so a longer number takes fewer steps: two digits take
            // 17, the last one starting in column 45.
            const std::size_t steps = t.op == '+' || t.op == '-' ? 9
                                      : t.op == ':'              ? 19
                                                                 : static_cast<std::size_t>(19 - length);
            ASSERT_EQ(t.steps.size(), steps) << t.op << t.second;
            for (std::size_t k = 0; k < steps; ++k) {
                const int s = static_cast<int>(k) + 1;
                const Spot& p = t.steps[k];
                const int column = t.op == '*' ? 28 + s : t.op == ':' ? 28 - s : 28;
                const int row = t.op == '+' ? 13 - s : t.op == '-' ? 11 + s : 12;
                ASSERT_EQ(p.column, column) << k;
                ASSERT_EQ(p.row, row) << k;
                ASSERT_EQ(p.text, std::to_string(t.second));
            }
        }
        // Twelve tasks, each with a result and a sum worth grade + 1 points: 24 * 2 = 48 in grade
        // 1 and 24 * 9 = 216 in grade 8. The panel keeps three places for the number.
        const std::string max = rightAligned(24 * (c.grade + 1), 3);
        ASSERT_TRUE(showsGameEnd(d.screen())) << dump(d.screen());
        expectText(d.screen(), 19, 7, "   Sie haben " + max + " von " + max + " Punkten erreicht.", 7, 4);
        EXPECT_EQ(d.session().gameRun.score, 24 * (c.grade + 1));
        EXPECT_EQ(d.session().gameRun.possible, 24 * (c.grade + 1));
        EXPECT_EQ(gameBest(d).score, 24 * (c.grade + 1));
        EXPECT_EQ(gameBest(d).scorePfZ, c.percentage);
        d.press(key::kReturn);
        d.type("N");
        EXPECT_TRUE(d.finished());
    }
    EXPECT_EQ(evenGradeOperations, (std::set<char>{'+', '-', '*', ':'}));
}

// A seed from which task 1 of a game of this grade draws a first number of `digits` digits.
std::uint64_t seedForFirstNumber(int grade, std::size_t digits) {
    VirtualBackend backend;
    Console console{backend};
    Session session{console, "."};
    // There is no upper bound, so the search ends only if the grade can draw a first number of
    // this length. Ask only for lengths that the grade has.
    for (std::uint64_t seed = 1;; ++seed) {
        backend.setNextSeed(seed);
        if (std::to_string(drawGameTask(session, grade).first).size() == digits) return seed;
    }
}

struct FirstNumberCase {
    const char* name;
    int grade;
    std::size_t digits;
    int column;      // of the first digit on screen row 12
    int panelRight;  // the panel spans columns 23 to this, rows 11 to 13
};

// The first number stands in its panel without shadow, from column 28 with one or two digits,
// 27 with three and 26 with the four of 1000, so that it ends in column 29 from two digits on.
TEST(ArithmeticRun, TheFirstNumberStandsInItsPanelWithoutShadow) {
    const FirstNumberCase cases[] = {
        {"one digit", 2, 1, 28, 33},
        {"two digits", 1, 2, 28, 34},
        {"three digits", 7, 3, 27, 33},
        {"the four digits of 1000", 8, 4, 26, 33},
    };
    for (const FirstNumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t seed = seedForFirstNumber(c.grade, c.digits);
        Driver d;
        startGame(d, c.grade);
        d.press(key::kReturn);
        // The seed must be set just before the RETURN that starts task 1; the game then draws the
        // number that the search found.
        d.backend().setNextSeed(seed);
        d.press(key::kReturn);
        // By the time the game waits for a result the panel is gone, so it is looked up in the
        // recorded screens by its background 5. The last match is kept.
        const TextScreen* panel = nullptr;
        for (const auto& p : d.presents())
            if (auto spot = numberInPlayArea(p.screen); spot && spot->bg == 5) panel = &p.screen;
        ASSERT_NE(panel, nullptr);
        std::optional<Spot> spot = numberInPlayArea(*panel);
        EXPECT_EQ(spot->text.size(), c.digits) << spot->text;
        EXPECT_EQ(spot->text, std::to_string(d.session().gameRun.tasks[0].first));
        EXPECT_EQ(spot->column, c.column);
        EXPECT_EQ(spot->row, 12);
        expectColours(*panel, c.column, 12, 5, 15);
        expectArea(*panel, 23, 11, c.panelRight, 13, 5);
        // The columns to the right and the row below, where other panels have their shadow, must
        // show the plain field.
        expectArea(*panel, c.panelRight + 1, 11, c.panelRight + 3, 14, 1);
        expectArea(*panel, 23, 14, c.panelRight, 14, 1);
        EXPECT_FALSE(panel->cursorVisible());
        // The result panel with its shadow, the cursor at its input place.
        const TextScreen& s = d.screen();
        expectArea(s, 59, 3, 71, 7, 5);
        expectArea(s, 72, 4, 73, 8, 0);
        expectArea(s, 61, 8, 73, 8, 0);
        expectText(s, 59, 4, "  Ergebnis:", 5, 15);
        EXPECT_TRUE(s.cursorVisible());
        EXPECT_EQ(s.cursorColumn(), 61);
        EXPECT_EQ(s.cursorRow(), 6);
        // The field itself is empty again while the result is asked, so neither number can be read
        // off.
        expectArea(s, 9, 4, 47, 20, 1);
    }
}

// sumDelay and sumInTime matter only when the result is in time, because a late result is not
// followed by a sum.
struct LimitCase {
    const char* name;
    std::int16_t percentage;
    std::int64_t resultDelay, sumDelay;
    bool resultInTime, sumInTime;
};

// The limits are 12 s for a result and 20 s for a sum, whatever the percentage.
TEST(ArithmeticRun, AnswerLimitsAreTwelveAndTwentySecondsAndNotScaled) {
    // Exactly 12000 and 20000 ms still count; one millisecond more is late. If the limits were
    // scaled, 12500 ms would pass at 200 percent, where the limit would be 24 s, and 11999 ms
    // would fail at 10 percent, where it would be 1.2 s.
    const LimitCase cases[] = {
        {"both just in time", 100, 12000, 20000, true, true},
        {"a late result", 100, 12001, 0, false, false},
        {"a late result at 200 percent", 200, 12500, 0, false, false},
        {"in time at 200 percent", 200, 12000, 20000, true, true},
        {"in time at 10 percent", 10, 11999, 19999, true, true},
        {"a late sum", 100, 0, 20001, true, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        startGame(d, 1, c.percentage);
        enterField(d);
        int total = 0;
        answerTask(d, 1, total, {.resultDelayMs = c.resultDelay, .sumDelayMs = c.sumDelay});
        const GameRun& run = d.session().gameRun;
        const TextScreen& s = d.screen();
        // A late result is an error and earns nothing even though its number was right.
        if (!c.resultInTime) {
            // The late-result note; no sum is asked.
            expectArea(s, 59, 15, 71, 21, 7);
            expectText(s, 59, 16, "  1.Fehler!", 7, 4);
            expectText(s, 59, 18, "  wegen", 7, 4);
            expectText(s, 59, 19, "  Zeitüber-", 7, 4);
            expectText(s, 59, 20, "  schreitung", 7, 4);
            expectArea(s, 61, 22, 73, 22, 0);
            EXPECT_EQ(run.errors, 1);
            EXPECT_EQ(run.tasks[0].points, 0);
            EXPECT_FALSE(run.tasks[0].sumAnswered());
            d.press(key::kReturn);
        } else if (!c.sumInTime) {
            // A late sum costs only its own 2 points: the result keeps its 2, and the count of
            // errors stays at 0.
            expectArea(s, 59, 14, 71, 21, 7);
            expectText(s, 59, 15, "  Summen-", 7, 4);
            expectText(s, 59, 16, "  fehler!", 7, 4);
            expectText(s, 59, 18, "  wegen", 7, 4);
            expectText(s, 59, 19, "  Zeitüber-", 7, 4);
            expectText(s, 59, 20, "  schreitung", 7, 4);
            expectArea(s, 59, 3, 73, 13, 1);  // both input panels are gone
            EXPECT_EQ(run.errors, 0);
            EXPECT_EQ(run.tasks[0].points, 2);
            d.press(key::kReturn);
        } else {
            EXPECT_EQ(run.tasks[0].points, 4);
        }
        EXPECT_EQ(run.score, run.tasks[0].points);
        // Task 2 asks its result; its sum only while everything went right.
        ASSERT_TRUE(asksResult(d.screen())) << dump(d.screen());
        // The result is typed directly, not through answerTask, so that the test can look at the
        // screen between the result and a possible sum.
        typeLineAfter(d, std::to_string(shownTask(d, 2).result()), 0);
        EXPECT_EQ(asksSum(d.screen()), c.resultInTime && c.sumInTime) << dump(d.screen());
    }
}

// A result that is wrong and late as well is a wrong result: the short note, and only one
// error for it.
TEST(ArithmeticRun, AWrongResultCountsBeforeALateOne) {
    for (std::int64_t delay : {12001, 30000}) {
        SCOPED_TRACE(delay);
        Driver d;
        startGame(d, 1);
        enterField(d);
        int total = 0;
        answerTask(d, 1, total, {.result = 99, .resultDelayMs = delay});
        const TextScreen& s = d.screen();
        // The short note takes rows 19 to 21, while the note for lateness begins in row 15. Two
        // errors from this one answer would end the game, so task 2 must follow.
        expectArea(s, 59, 19, 71, 21, 7);
        expectText(s, 59, 20, "  1.Fehler!", 7, 4);
        expectArea(s, 59, 15, 73, 18, 1);  // nothing of the late note above it
        EXPECT_EQ(d.session().gameRun.errors, 1);
        EXPECT_EQ(d.session().gameRun.tasks[0].points, 0);
        d.press(key::kReturn);
        ASSERT_TRUE(asksResult(d.screen())) << dump(d.screen());
        EXPECT_TRUE(showsTaskLine(d.screen(), 2));
    }
}

// A day that changes while the user types must not decide whether an answer was in time.
TEST(ArithmeticRun, AnAnswerAcrossMidnightIsTimedByItsRealDuration) {
    // Both answers arrive on the next day. 11 s is within the limit and 13 s is beyond it, so a
    // difference of plain clock times would get at least one of them wrong.
    for (std::int64_t delay : {11000, 13000}) {
        SCOPED_TRACE(delay);
        Driver d;
        startGame(d, 1);
        enterField(d);
        // Five seconds before midnight while the result panel waits.
        const std::int64_t seconds = 24 * 3600 - 5 - d.now() / 1000;
        d.backend().setClock({2026, 12, 21, 1, static_cast<int>(seconds / 3600),
                              static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), 0});
        int total = 0;
        answerTask(d, 1, total, {.resultDelayMs = delay});
        EXPECT_EQ(d.session().gameRun.errors, delay > 12000 ? 1 : 0);
        EXPECT_EQ(d.session().gameRun.tasks[0].sumAnswered(), delay <= 12000);
    }
}

TEST(ArithmeticRun, ARefusedLineIsWipedAndReadAgainWhileTheTimeRuns) {
    Driver d;
    startGame(d, 1);
    enterField(d);
    const int result = shownTask(d, 1).result();
    // 12x is no number, so it is neither an answer nor an error: the line is cleared and the
    // cursor returns to its start. The 5 s are not given back.
    typeLineAfter(d, "12x", 5000);
    EXPECT_TRUE(asksResult(d.screen()));
    expectText(d.screen(), 61, 6, "          ", 5, 15);
    EXPECT_EQ(d.screen().cursorColumn(), 61);
    EXPECT_EQ(d.screen().cursorRow(), 6);
    // Leading blanks and a plus sign are accepted. The answer is kept both as typed and as a
    // number, and equals the result, so only the time makes it an error.
    typeLineAfter(d, "  +" + std::to_string(result), 7500);
    expectText(d.screen(), 59, 16, "  1.Fehler!");  // 12.5 s in all: late
    EXPECT_EQ(d.session().gameRun.tasks[0].answerLine, "  +" + std::to_string(result));
    EXPECT_EQ(d.session().gameRun.tasks[0].answer, result);
}

// A number beyond 16 bits that wraps onto the result is still wrong.
TEST(ArithmeticRun, AnAnswerIsComparedAsTyped) {
    Driver d;
    startGame(d, 1);
    enterField(d);
    // With a result of 9 this types 65545, whose low 16 bits are 9 again.
    typeLineAfter(d, std::to_string(65536 + shownTask(d, 1).result()), 0);
    expectText(d.screen(), 59, 20, "  1.Fehler!", 7, 4);
}

// Task 1 right; task 2 wrong; task 3 right but no sum any more; task 4 wrong ends the game.
TEST(ArithmeticRun, AWrongResultStopsTheSumsAndTheSecondEndsTheGame) {
    Driver d;
    // The game runs at 50 percent against a best made at 100, so that the stored percentage shows
    // later whether the best was replaced.
    startGame(d, 1, 50, {6, 100});
    enterField(d);
    int total = 0;
    answerTask(d, 1, total);
    answerTask(d, 2, total, {.result = 99});
    const TextScreen& s = d.screen();
    expectArea(s, 59, 19, 71, 21, 7);
    expectText(s, 59, 20, "  1.Fehler!", 7, 4);
    expectArea(s, 61, 22, 73, 22, 0);
    EXPECT_FALSE(s.cursorVisible());
    d.press(key::kReturn);
    // The result panel went with the note, before task 3 showed its first number.
    for (const auto& p : d.presents()) {
        if (!showsTaskLine(p.screen, 3)) continue;
        expectArea(p.screen, 59, 3, 73, 8, 1);
        break;
    }
    answerTask(d, 3, total);
    // After the first error a right result leads straight to the next task, so the screen already
    // asks for the result of task 4.
    EXPECT_FALSE(asksSum(d.screen()));
    ASSERT_TRUE(asksResult(d.screen()));
    EXPECT_EQ(gameBest(d).score, 6);  // 4 + 2 points: equal is not enough
    answerTask(d, 4, total, {.result = -5});
    expectText(d.screen(), 59, 20, "  2.Fehler!", 7, 4);
    d.press(key::kReturn);
    expectText(d.screen(), 28, 7, "SPIEL mit GRUNDRECHENARTEN", 7, 4);
    expectText(d.screen(), 25, 8, "   nach 2 Fehlern beendet!", 7, 4);
    expectText(d.screen(), 25, 10, "            Weiter mit RETURN", 7, 4);
    d.press(key::kReturn);
    expectText(d.screen(), 19, 7, "   Sie haben   6 von  48 Punkten erreicht.", 7, 4);
    // The score is 6 before and after, so only the percentage can tell: 100 means the old best
    // stayed, 50 would mean it was overwritten.
    EXPECT_EQ(gameBest(d).scorePfZ, 100);
    // Counts the results that were asked and answered, the two wrong ones included.
    EXPECT_EQ(d.session().gameRun.resultsReached, 4);
    d.press(key::kReturn);
    d.type("N");
    EXPECT_TRUE(d.finished());
}

TEST(ArithmeticRun, AWrongSumStopsTheSumsButIsNoError) {
    Driver d;
    startGame(d, 2);
    enterField(d);
    int total = 0;
    answerTask(d, 1, total);
    // Both input panels go with this note. As it adds no error, the game runs on to task 12, but
    // with results only.
    answerTask(d, 2, total, {.sum = -1});
    const TextScreen& s = d.screen();
    expectArea(s, 59, 18, 71, 21, 7);
    expectText(s, 59, 19, "   Summen-", 7, 4);
    expectText(s, 59, 20, "   Fehler!", 7, 4);
    expectArea(s, 59, 3, 73, 13, 1);
    d.press(key::kReturn);
    for (int i = 3; i <= 12; ++i) {
        answerTask(d, i, total);
        EXPECT_FALSE(asksSum(d.screen()));
    }
    // Twelve results and the sum of task 1, 3 points each.
    expectText(d.screen(), 19, 7, "   Sie haben  39 von  72 Punkten erreicht.", 7, 4);
    EXPECT_EQ(d.session().gameRun.errors, 0);
    // The wrong sum of task 2 counts as reached; it is the later tasks that are missing here.
    EXPECT_EQ(d.session().gameRun.sumsReached, 2);
}

// Esc typed during the first number of task 2 shows the question after the first step.
TEST(ArithmeticRun, EscAnsweredNCostsTheTaskItsPointsButItsResultStillCounts) {
    Driver d;
    startGame(d, 1);
    enterField(d);
    int total = 0;
    // The x before Esc has no effect and must not hide the Esc behind it.
    answerTaskThenPress(d, 1, total, {'x', key::kEsc});
    const TextScreen& s = d.screen();
    ASSERT_TRUE(asksAbort(s)) << dump(s);
    expectText(s, 15, 9, "SPIEL mit GRUNDRECHENARTEN", 5, 15);
    expectText(s, 12, 10, "   wirklich abbrechen?", 5, 15);
    expectText(s, 12, 12, "              J/ N", 5, 15);
    expectArea(s, 12, 8, 43, 13, 5);
    expectArea(s, 44, 9, 45, 14, 0);
    expectArea(s, 6, 3, 7, 21, 5);  // the game stays visible around the question
    expectText(s, 9, 23, "Aufgabe 2");
    EXPECT_FALSE(s.cursorVisible());
    d.type("x");
    EXPECT_TRUE(asksAbort(d.screen()));
    d.type("n");
    expectArea(d.screen(), 12, 8, 45, 14, 1);
    ShownTask t = shownTask(d, 2);
    // The question takes no step away: the number still makes all nine, the first of them in the
    // middle before the question came.
    EXPECT_EQ(t.steps.size(), 9u);
    EXPECT_EQ(t.steps.front().row, 12);  // the question came after the first step
    // Task 2 right, result and sum, but interrupted: no points; then Esc again in task 3.
    answerTaskThenPress(d, 2, total, {key::kEsc});
    const GameRun& run = d.session().gameRun;
    // The points are lost by the interruption alone. The sum is still asked, because nothing was
    // answered wrongly, and the total goes on to include this result.
    EXPECT_EQ(run.tasks[1].points, 0);
    EXPECT_TRUE(run.tasks[1].sumAnswered());
    EXPECT_EQ(run.score, 4);
    ASSERT_TRUE(asksAbort(d.screen()));
    d.type("N");
    // Interrupted and wrong: an error all the same.
    answerTask(d, 3, total, {.result = 1000});
    // An interruption takes the points but gives no protection: a wrong result still counts
    // towards the two errors that end the game.
    EXPECT_EQ(run.errors, 1);
    EXPECT_TRUE(run.tasks[2].interrupted);
}

// The best record before the game and the one expected after it. The percentages differ from case
// to case, so that an equal score still shows whether it was replaced.
struct AbortCase {
    const char* name;
    KindBest before;
    KindBest after;
};

// Three tasks right (12 points), then Esc and J in task 4.
TEST(ArithmeticRun, EscAnsweredJEndsTheGameAndAnEqualScoreReplacesTheBest) {
    // The game reaches 12 points at 50 percent. Against an equal best the abort writes 12 and 50,
    // whereas a game that ends by two errors leaves an equal best alone; keep the two rules apart.
    const AbortCase cases[] = {
        {"an equal best is replaced", {12, 100}, {12, 50}},
        {"a lower best is replaced", {5, 100}, {12, 50}},
        {"a higher best stays", {13, 100}, {13, 100}},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        startGame(d, 1, 50, c.before);
        enterField(d);
        int total = 0;
        playRight(d, 1, 2, total);
        // Task 3 is answered in full before Esc takes effect in task 4, so three tasks at 4 points
        // make the 12.
        answerTaskThenPress(d, 3, total, {key::kEsc});
        ASSERT_TRUE(asksAbort(d.screen()));
        d.type("J");
        // The score is final once the end panel shows it.
        EXPECT_EQ(gameBest(d).score, c.after.score);
        EXPECT_EQ(gameBest(d).scorePfZ, c.after.scorePfZ);
        expectText(d.screen(), 19, 7, "   Sie haben  12 von  48 Punkten erreicht.", 7, 4);
        const GameRun& run = d.session().gameRun;
        EXPECT_TRUE(run.abortedInPlay);
        EXPECT_FALSE(run.abortedAtStart);
        EXPECT_EQ(run.possible, 48);
        // A first number of -1 marks a task as not played. Task 4 had begun when J ended the game,
        // and it is marked as well.
        for (int k = 4; k <= 12; ++k) EXPECT_EQ(run.tasks[static_cast<std::size_t>(k - 1)].first, -1);
        d.press(key::kReturn);
        d.type("J");
        // Task k stands in row 4 + k, so rows 8 to 16 are tasks 4 to 12.
        for (int row = 8; row <= 16; ++row) {
            expectText(d.screen(), 12, row, "  - -  -");
            expectText(d.screen(), 63, row, " 0");
        }
        expectText(
            d.screen(), 5, 24,
            " Die höchste Punktzahl nach dem letzten Speichern ist " + std::to_string(c.after.score) + ". ",
            7, 4);
        d.press(key::kReturn);
        EXPECT_TRUE(d.finished());
    }
}

}  // namespace
}  // namespace tvx
