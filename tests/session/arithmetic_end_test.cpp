// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/arithmetic_helpers.h"

namespace tvx {
namespace {

using namespace test;

// Plays fixed games of grade 1 to their end and checks the score panel, the question after it and
// the table of results. MixedGame does the playing in its constructor and stops at the score
// panel, keeping the tasks and running sums it saw, so that the tests can work out the expected
// cells although the tasks are drawn at random. From there RETURN leads to the question, J to the
// table and N out of the game.
std::string formatted(const char* format, auto... values) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// One game of grade 1 that meets every kind of row:
//   1 right with its sum, 2 right but interrupted (Esc, N), 3 right with a wrong sum,
//   4 right (no sums any more), 5 wrong, 6 right, 7 wrong: the second error ends the game.
struct MixedGame {
    Driver d;
    std::vector<ShownTask> tasks;
    std::vector<int> sums;

    // The order of keys matters: a note or question holds the game until its key comes, so a
    // missing RETURN or N would send the next answer to the wrong place.
    MixedGame() {
        startGame(d, 1, 100, {30, 100});
        enterField(d);
        int total = 0;
        // Adds one entry to both lists per task, so that entry k - 1 belongs to task k when the
        // table is checked.
        auto answer = [&](int i, const Answer& a = {}) {
            tasks.push_back(answerTask(d, i, total, a));
            sums.push_back(total);
        };
        tasks.push_back(shownTask(d, 1));
        // Esc is pressed once task 1 is answered, so the question it raises interrupts task 2, not
        // task 1.
        answerTaskThenPress(d, 1, total, {key::kEsc});
        sums.push_back(total);
        d.type("N");
        answer(2);
        answer(3, {.sum = 9999});
        d.press(key::kReturn);  // the wrong-sum note
        answer(4);
        answer(5, {.result = 999});
        d.press(key::kReturn);
        answer(6);
        answer(7, {.result = 998});
        d.press(key::kReturn);  // the note, then the two-error notice
        d.press(key::kReturn);
    }
};

TEST(ArithmeticEnd, ScorePanelThenTheComparisonQuestion) {
    MixedGame g;
    const TextScreen& s = g.d.screen();
    expectArea(s, 19, 6, 63, 8, 7);
    expectArea(s, 64, 7, 65, 9, 0);
    expectArea(s, 21, 9, 65, 9, 0);
    // 4 + 0 + 2 + 2 + 0 + 2 + 0 = 10 points from the seven tasks played. 48 is twelve tasks at 4
    // points, played or not.
    expectText(s, 19, 7, "   Sie haben  10 von  48 Punkten erreicht.", 7, 4);
    expectArea(s, 1, 1, 18, 25, 1);
    g.d.press(key::kReturn);
    const TextScreen& q = g.d.screen();
    expectArea(q, 10, 6, 72, 10, 5);
    expectArea(q, 73, 7, 74, 11, 0);
    expectText(q, 10, 7, "   Möchten Sie Ihre Antworten mit den Lösungen vergleichen?   ", 5, 15);
    expectText(q, 10, 9, "                              J/ N", 5, 15);
    EXPECT_FALSE(q.cursorVisible());
    // Another key leaves the question standing; a small n counts like N and ends the game without
    // the table.
    g.d.type("x");
    EXPECT_FALSE(g.d.finished());
    g.d.type("n");
    EXPECT_TRUE(g.d.finished());
}

TEST(ArithmeticEnd, TheResultsTableShowsEveryKindOfRow) {
    MixedGame g;
    g.d.press(key::kReturn);
    g.d.type("J");
    const TextScreen& s = g.d.screen();
    struct Head {
        int column, row;
        const char* text;
    };
    const Head heads[] = {{5, 3, "Nr."},       {12, 3, "Aufgabe"}, {23, 3, "Ergebnis"}, {34, 2, "Ihr"},
                          {34, 3, "Ergebnis"}, {45, 3, "Summe"},   {53, 2, "Ihre"},     {53, 3, "Summe"},
                          {61, 2, "Ihre"},     {61, 3, "Punkte"},  {70, 2, "mögl."},    {70, 3, "Punkte"}};
    for (const Head& h : heads) expectText(s, h.column, h.row, h.text, 1, 15);
    // Built by repetition because the line character takes several bytes in UTF-8. 73 of them from
    // column 4 reach column 76, and the blank checks that column 77 is free.
    std::string rule;
    for (int i = 0; i < 73; ++i) rule += "─";
    expectText(s, 4, 4, rule + " ");

    // What each played row shows after the task: answer, sum, sum answer, points.
    struct Row {
        const char* answer;  // nullptr: the right result
        const char* sum;     // nullptr: the running sum
        const char* sumAnswer;
        const char* points;
    };
    // One entry per task of MixedGame, in its order. Task 2 gets 0 points and a U although its
    // answers were right, because it was interrupted. From task 4 on both sum columns hold a dash,
    // since the wrong sum in task 3 ended the sums.
    const Row rows[] = {
        {nullptr, nullptr, nullptr, " 4"}, {nullptr, nullptr, nullptr, " 0  U"},
        {nullptr, nullptr, "9999", " 2"},  {nullptr, "   -", "   -", " 2"},
        {"999", "   -", "   -", " 0"},     {nullptr, "   -", "   -", " 2"},
        {"998", "   -", "   -", " 0"},
    };
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const ShownTask& t = g.tasks[static_cast<std::size_t>(k - 1)];
        const Row& r = rows[k - 1];
        const int row = 4 + k;
        const std::string sum = formatted("%4d", g.sums[static_cast<std::size_t>(k - 1)]);
        expectText(s, 5, row, formatted("%2d.", k));
        expectText(s, 12, row, formatted("%3d %c %2d", t.first, t.op, t.second));
        expectText(s, 25, row, formatted("%3d", t.result()));
        expectText(s, 36, row, r.answer ? formatted("%3s", r.answer) : formatted("%3d", t.result()));
        expectText(s, 45, row, r.sum ? r.sum : sum);
        expectText(s, 53, row, r.sumAnswer ? r.sumAnswer : sum);
        expectText(s, 63, row, std::string(r.points) + " ");
        // The possible points stay at 4 even where no sum was asked or the task was not played,
        // which is why the total is 12 * 4 = 48.
        expectText(s, 72, row, " 4");
    }
    // Tasks after the second error were not drawn: dashes stand for their numbers, but their
    // points are a 0.
    for (int k = 8; k <= 12; ++k) {
        SCOPED_TRACE(k);
        const int row = 4 + k;
        expectText(s, 5, row, formatted("%2d.", k));
        expectText(s, 12, row, "  - -  -");
        expectText(s, 25, row, "  -");
        expectText(s, 36, row, "  -");
        expectText(s, 45, row, "   -");
        expectText(s, 53, row, "   -");
        expectText(s, 63, row, " 0");
        expectText(s, 72, row, " 4");
    }
    expectText(s, 37, 18, "Prozentfaktor_Zeit = 100", 1, 15);
    expectText(s, 5, 19, "Spiel mit Grundrechenarten:");
    expectText(s, 5, 20, "Schwierigkeit 1");
    expectText(s, 37, 19, "Für jedes richtige Ergebnis und für jede");
    expectText(s, 37, 20, "richtige Summe gibt es 2 Punkte.");
    expectText(s, 5, 22, " Von 48 möglichen Punkten haben Sie 10 Punkte erreicht. ", 7, 4);
    // The best of 30 given to startGame stays, as 10 points do not reach it.
    expectText(s, 5, 24, " Die höchste Punktzahl nach dem letzten Speichern ist 30. ", 7, 4);
    // The line above the best is 56 characters long from column 5, so column 61 is the first cell
    // after it and must be back in the table's colours.
    expectColours(s, 61, 22, 1, 15);
    g.d.type("x");
    EXPECT_FALSE(g.d.finished());
    g.d.press(key::kReturn);
    EXPECT_TRUE(g.d.finished());
}

// Typed numbers are kept whole; the table cuts one too wide for its column with a mark, so
// the sum and the points beside it stay readable.
TEST(ArithmeticEnd, AnAnswerTooWideForItsColumnIsCutWithAMark) {
    Driver d;
    startGame(d, 1);
    enterField(d);
    int total = 0;
    answerTask(d, 1, total, {.sum = 1234567890});
    d.press(key::kReturn);  // the wrong-sum note
    answerTask(d, 2, total, {.result = 12345678});
    d.press(key::kReturn);
    answerTask(d, 3, total, {.result = -999999999});
    d.press(key::kReturn);  // the note, then the two-error notice
    d.press(key::kReturn);
    // Leaves the score panel, so that the J answers the question about the table.
    d.press(key::kReturn);
    d.type("J");
    const TextScreen& s = d.screen();
    const GameRun& run = d.session().gameRun;
    // The sum answer starts in column 53 and the points in column 63: eight digits, the mark and a
    // blank fill the ten cells between.
    expectText(s, 53, 5, "12345678» " + formatted("%2d", run.tasks[0].points), 1, 15);
    expectText(s, 36, 6, "12345678    -", 1, 15);  // eight fit, the blank before the sum stays
    // This column holds eight characters and the sign is one of them: the minus, six digits and
    // the mark.
    expectText(s, 36, 7, "-999999»    -", 1, 15);
    EXPECT_EQ(run.tasks[0].sumAnswer, 1234567890);
    EXPECT_EQ(run.tasks[1].answer, 12345678);
    EXPECT_EQ(run.tasks[2].answer, -999999999);
}

}  // namespace
}  // namespace tvx
