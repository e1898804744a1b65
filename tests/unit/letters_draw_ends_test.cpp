// SPDX-License-Identifier: GPL-3.0-or-later
// Every draw of letter arithmetic at both ends of its range, in its order: the letter values,
// the seven coefficients and the entry of the band.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "letters/letter_pool.h"
#include "support/driver.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::ScriptedRandom;
constexpr int kLow = ScriptedRandom::kLow, kHigh = ScriptedRandom::kHigh;

using Draws = test::BareSession;

TEST(LetterDraws, LetterValuesFromZeroToTenAandBThenCFromGradeFourDFromGradeEight) {
    struct Case {
        int grade;
        std::string events;
    };
    const Case cases[] = {{1, "R 11 11"},    {3, "R 11 11"},       {4, "R 11 11 11"},
                          {7, "R 11 11 11"}, {8, "R 11 11 11 11"}, {9, "R 11 11 11 11"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        for (int end : {kLow, kHigh}) {
            Draws g;
            ScriptedRandom draws(g.console, end);
            drawLetterValues(g.session, c.grade);
            const LetterValues& v = g.session.letterRun.letters;
            const int value = end == kLow ? 0 : 10;
            EXPECT_EQ(v.a, value);
            EXPECT_EQ(v.b, value);
            EXPECT_EQ(v.c, c.grade >= 4 ? value : 0);
            EXPECT_EQ(v.d, c.grade >= 8 ? value : 0);
            EXPECT_EQ(test::describe(draws.events()), c.events);
        }
    }
    // In the order A, B, C, D.
    Draws g;
    ScriptedRandom draws(g.console);
    draws.script({1, 2, 3, 4});
    drawLetterValues(g.session, 9);
    const LetterValues& v = g.session.letterRun.letters;
    EXPECT_EQ(std::vector<int>({v.a, v.b, v.c, v.d}), std::vector<int>({1, 2, 3, 4}));
}

TEST(LetterDraws, CoefficientsInTheirOrderEachAtBothEnds) {
    Draws g;
    ScriptedRandom draws(g.console);
    draws.script({kLow, kLow, kLow, kLow, kLow, kLow, kLow});
    LetterCoefficients low = drawLetterCoefficients(g.session);
    draws.script({kHigh, kHigh, kHigh, kHigh, kHigh, kHigh, kHigh});
    LetterCoefficients high = drawLetterCoefficients(g.session);
    // K1, K2, K3, K7, K4, K5, K6.
    EXPECT_EQ(test::describe(draws.events()), "11 49 11 401 5 100 11 11 49 11 401 5 100 11");
    const std::vector<int> lowValues = {low.k1, low.k2, low.k3, low.k7, low.k4, low.k5, low.k6};
    const std::vector<int> highValues = {high.k1, high.k2, high.k3, high.k7, high.k4, high.k5, high.k6};
    EXPECT_EQ(lowValues, (std::vector<int>{0, 51, 0, 100, 1, 101, 20}));
    EXPECT_EQ(highValues, (std::vector<int>{10, 99, 10, 500, 5, 200, 30}));
    // Each from its own draw: one offset each, in the order of the draws.
    draws.script({1, 2, 3, 4, 0, 5, 6});
    LetterCoefficients k = drawLetterCoefficients(g.session);
    const std::vector<int> values = {k.k1, k.k2, k.k3, k.k7, k.k4, k.k5, k.k6};
    EXPECT_EQ(values, (std::vector<int>{1, 53, 3, 104, 1, 106, 26}));
}

// A reseed, the seven coefficients, then one entry of the band: the first at the lowest
// draw, the last at the highest, with the coefficients at the same end. Every coefficient
// turns up at both ends in one of these texts.
TEST(LetterDraws, ATaskIsTheFirstOrLastEntryOfItsBandWithTheCoefficientsAtTheSameEnd) {
    struct Case {
        int grade, task;
        const char* lowest;
        const char* highest;
    };
    const Case cases[] = {
        {1, 2, "A + 0 + B", "10 + B + A"},                        // AB2: K1
        {2, 4, "1*A + 0*B + 0", "10*B + 10*A + 5"},               // AB5: K1, K3, K4
        {4, 6, "101 - A - B - 1*C", "200 - A + 3*B + C"},         // ABC6: K4, K5
        {6, 6, "20*C + A - B - C + 0", "B + 30*A + 99 - 5*B"},    // ABC8: K2, K3, K4, K6
        {7, 6, "0*0 + B + 100 - 0*A", "500 + 10 - 30*B + 99*C"},  // ABC9: K1, K2, K3, K6, K7
        {9, 6, "B*D + D + B + 101*D + 8*C + 100*2", "A*B + 200*A - 6*C + C*A + 500"},  // ABCD7: K5, K7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowest);
        for (int end : {kLow, kHigh}) {
            Draws g;
            ScriptedRandom draws(g.console, end);
            LetterTask t = pickLetterTask(g.session, c.grade, c.task);
            EXPECT_EQ(t.text, end == kLow ? c.lowest : c.highest);
        }
    }
}

// The last draw takes one of the whole band: its size is the band's number of entries.
TEST(LetterDraws, EveryGradeAndTaskDrawsFromTheWholeOfItsBand) {
    const std::map<std::string, int> entries = {
        {"AB1", 5},   {"AB2", 6},   {"AB3", 2},   {"AB4", 4},   {"AB5", 6},   {"AB6", 4},
        {"AB7", 4},   {"AB8", 4},   {"ABC1", 18}, {"ABC2", 12}, {"ABC3", 12}, {"ABC4", 24},
        {"ABC5", 6},  {"ABC6", 26}, {"ABC7", 2},  {"ABC8", 4},  {"ABC9", 3},  {"ABCD1", 6},
        {"ABCD2", 4}, {"ABCD3", 4}, {"ABCD4", 4}, {"ABCD5", 4}, {"ABCD6", 4}, {"ABCD7", 4},
    };
    // The grade table: the first band of each grade; task i draws from the i-th band on.
    const char* firstBand[] = {"AB1", "AB2", "AB3", "ABC1", "ABC2", "ABC3", "ABC4", "ABCD1", "ABCD2"};
    const std::vector<std::string> order = {"AB1",   "AB2",   "AB3",   "AB4",   "AB5",   "AB6",
                                            "AB7",   "AB8",   "ABC1",  "ABC2",  "ABC3",  "ABC4",
                                            "ABC5",  "ABC6",  "ABC7",  "ABC8",  "ABC9",  "ABCD1",
                                            "ABCD2", "ABCD3", "ABCD4", "ABCD5", "ABCD6", "ABCD7"};
    for (int grade = 1; grade <= 9; ++grade) {
        std::size_t first = static_cast<std::size_t>(
            std::find(order.begin(), order.end(), firstBand[grade - 1]) - order.begin());
        for (int task = 1; task <= 6; ++task) {
            const std::string band = order[first + static_cast<std::size_t>(task - 1)];
            SCOPED_TRACE(std::to_string(grade) + "/" + std::to_string(task) + " " + band);
            for (int end : {kLow, kHigh}) {
                Draws g;
                drawLetterValues(g.session, grade);
                ScriptedRandom draws(g.console, end);
                LetterTask t = pickLetterTask(g.session, grade, task);
                EXPECT_EQ(test::describe(draws.events()),
                          "R 11 49 11 401 5 100 11 " + std::to_string(entries.at(band)));
                LetterCoefficients k = end == kLow ? LetterCoefficients{0, 51, 0, 1, 101, 20, 100}
                                                   : LetterCoefficients{10, 99, 10, 5, 200, 30, 500};
                std::vector<LetterTask> all =
                    buildLetterBand(static_cast<LetterBand>(first + static_cast<std::size_t>(task - 1)),
                                    g.session.letterRun.letters, k);
                const LetterTask& expected = end == kLow ? all.front() : all.back();
                EXPECT_EQ(t.text, expected.text);
                EXPECT_EQ(t.value, expected.value);
            }
        }
    }
}

}  // namespace
}  // namespace tvx
