// SPDX-License-Identifier: GPL-3.0-or-later
// Every draw of the arithmetic game at both ends of its range, in its order: the operation,
// the two numbers, and the divisor search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arithmetic/arithmetic_tasks.h"
#include "support/driver.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::ScriptedRandom;
constexpr int kLow = ScriptedRandom::kLow, kHigh = ScriptedRandom::kHigh;

using Generators = test::BareSession;

struct Range {
    int low, high;
    int size() const { return high - low + 1; }
};

struct Grade {
    int grade;
    Range addFirst, addSecond, multiplyFirst, multiplySecond, divideFirst;
};

// The numbers each grade draws from, for each operation.
const Grade kGrades[] = {
    {1, {10, 19}, {1, 10}, {}, {}, {}},      {2, {10, 19}, {1, 10}, {1, 10}, {0, 5}, {20, 60}},
    {3, {20, 49}, {0, 20}, {}, {}, {}},      {4, {20, 49}, {10, 20}, {0, 10}, {6, 12}, {50, 100}},
    {5, {50, 100}, {20, 50}, {}, {}, {}},    {6, {50, 100}, {20, 50}, {10, 19}, {5, 12}, {100, 199}},
    {7, {200, 500}, {100, 200}, {}, {}, {}}, {8, {200, 500}, {100, 200}, {20, 100}, {6, 12}, {200, 1000}},
};

// A reseed, the operation (two of them in odd grades, four in even ones), the first number,
// then the second: each of them at its lowest and its highest.
TEST(GameTaskDraws, TheOperationAndBothNumbersOfEveryGradeAtBothEnds) {
    struct Operation {
        int offset;
        char sign;
        Range Grade::*first;
        Range Grade::*second;
    };
    const Operation operations[] = {
        {0, '+', &Grade::addFirst, &Grade::addSecond},
        {1, '-', &Grade::addFirst, &Grade::addSecond},
        {2, '*', &Grade::multiplyFirst, &Grade::multiplySecond},
    };
    for (const Grade& g : kGrades) {
        const int operationCount = g.grade % 2 == 0 ? 4 : 2;
        for (const Operation& o : operations) {
            if (o.offset >= operationCount) continue;
            const Range first = g.*o.first, second = g.*o.second;
            for (int end : {kLow, kHigh}) {
                SCOPED_TRACE(std::to_string(g.grade) + o.sign + (end == kLow ? " lowest" : " highest"));
                Generators gen;
                ScriptedRandom draws(gen.console);
                draws.script({o.offset, end, end});
                GameTask t = drawGameTask(gen.session, g.grade);
                EXPECT_EQ(t.sign, o.sign);
                EXPECT_EQ(t.first, end == kLow ? first.low : first.high);
                EXPECT_EQ(t.second, end == kLow ? second.low : second.high);
                EXPECT_EQ(test::describe(draws.events()), "R " + std::to_string(operationCount) + " " +
                                                              std::to_string(first.size()) + " " +
                                                              std::to_string(second.size()));
            }
        }
        // The highest operation: division in even grades, subtraction in odd ones.
        Generators gen;
        ScriptedRandom draws(gen.console);
        draws.script({kHigh, kLow, kLow});
        EXPECT_EQ(drawGameTask(gen.session, g.grade).sign, g.grade % 2 == 0 ? ':' : '-') << g.grade;
    }
}

// A division draws its first number, then searches a divisor after a reseed of its own:
// from 2 to 12 in grade 2, to 21 in grades 4 and 6, to 51 in grade 8.
TEST(GameTaskDraws, DivisionsDrawTheFirstNumberThenTheDivisorAtBothEnds) {
    struct Case {
        int grade;
        std::vector<int> script;  // first number, then the divisor search
        int first, divisor, result;
        std::string events;
    };
    const Case cases[] = {
        {2, {kLow, kLow}, 20, 2, 10, "R 4 41 R 11"},
        {2, {kHigh, kHigh}, 60, 12, 5, "R 4 41 R 11"},
        {4, {kLow, kLow}, 50, 2, 25, "R 4 51 R 20"},
        {4, {13, kHigh}, 63, 21, 3, "R 4 51 R 20"},
        {4, {kHigh, kHigh, kLow}, 100, 2, 50, "R 4 51 R 20 20"},
        {6, {kLow, kLow}, 100, 2, 50, "R 4 100 R 20"},
        {6, {5, kHigh}, 105, 21, 5, "R 4 100 R 20"},
        {8, {kLow, kLow}, 200, 2, 100, "R 4 801 R 50"},
        {8, {4, kHigh}, 204, 51, 4, "R 4 801 R 50"},
        {8, {kHigh, kHigh, 48}, 1000, 50, 20, "R 4 801 R 50 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events + " " + std::to_string(c.first));
        Generators gen;
        ScriptedRandom draws(gen.console);
        draws.script({kHigh});
        draws.script(c.script);
        GameTask t = drawGameTask(gen.session, c.grade);
        EXPECT_EQ(t.sign, ':');
        EXPECT_EQ(t.first, c.first);
        EXPECT_EQ(t.second, c.divisor);
        EXPECT_EQ(t.result, c.result);
        EXPECT_EQ(test::describe(draws.events()), c.events);
        EXPECT_EQ(draws.scriptLeft(), 0u);
    }
}

// The search draws as often as the first number says when nothing divides it: its last try
// decides nothing, the task becomes first : first for a multiple of five, else first : 1.
TEST(GameTaskDraws, TheDivisorSearchTriesAsOftenAsTheFirstNumber) {
    struct Case {
        std::int16_t first;
        int limit;
        std::vector<int> script;
        int otherwise;
        int divisor, tries;
    };
    const Case cases[] = {
        {199, 20, {}, kHigh, 1, 199},                                 // a prime: every try fails
        {100, 20, {}, kHigh, 100, 100},                               // 21 never divides 100: first : first
        {25, 11, {}, kHigh, 25, 25},                                  // 12 never divides 25
        {23, 11, {}, kLow, 1, 23},          {2, 11, {}, kLow, 2, 1},  // the first try divides
        {2, 11, {kHigh, kLow}, kLow, 1, 2},  // the last try divides, but the tries are used up
        {60, 11, {kHigh}, kLow, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Generators gen;
        ScriptedRandom draws(gen.console, c.otherwise);
        draws.script(c.script);
        DivisorSearch r = findDivisor(gen.session, c.first, c.limit);
        EXPECT_EQ(r.divisor, c.divisor);
        EXPECT_EQ(r.tries, c.tries);
        std::vector<int> events{test::kReseed};
        events.insert(events.end(), static_cast<std::size_t>(c.tries), c.limit);
        EXPECT_EQ(draws.events(), events);
    }
}

}  // namespace
}  // namespace tvx
