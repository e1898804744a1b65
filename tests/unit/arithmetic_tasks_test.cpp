// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_tasks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/driver.h"

namespace tvx {
namespace {

struct Range {
    int low, high;
};

struct GradeCase {
    int grade;
    Range addFirst, addSecond, multiplyFirst, multiplySecond, divideFirst;
    int divisorLimit;
};

// Seen minimum and maximum of one drawn number.
struct Extent {
    int low = 1 << 20, high = -(1 << 20);
    void add(int v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

TEST(ArithmeticTasks, EachGradeDrawsItsOperationsAndTheWholeOfEachRange) {
    const GradeCase cases[] = {
        {1, {10, 19}, {1, 10}, {}, {}, {}, 0},
        {2, {10, 19}, {1, 10}, {1, 10}, {0, 5}, {20, 60}, 11},
        {3, {20, 49}, {0, 20}, {}, {}, {}, 0},
        {4, {20, 49}, {10, 20}, {0, 10}, {6, 12}, {50, 100}, 20},
        {5, {50, 100}, {20, 50}, {}, {}, {}, 0},
        {6, {50, 100}, {20, 50}, {10, 19}, {5, 12}, {100, 199}, 20},
        {7, {200, 500}, {100, 200}, {}, {}, {}, 0},
        {8, {200, 500}, {100, 200}, {20, 100}, {6, 12}, {200, 1000}, 50},
    };
    test::BareSession g;
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(c.grade);
        EXPECT_EQ(divisorLimit(c.grade), c.divisorLimit);
        std::map<char, int> count;
        std::map<char, Extent> first, second;
        for (int n = 0; n < 20000; ++n) {
            GameTask t = drawGameTask(g.session, c.grade);
            ++count[t.sign];
            first[t.sign].add(t.first);
            second[t.sign].add(t.second);
            switch (t.operation) {
                case Operation::Add:
                    ASSERT_EQ(t.sign, '+');
                    ASSERT_EQ(t.result, t.first + t.second);
                    break;
                case Operation::Subtract:
                    ASSERT_EQ(t.sign, '-');
                    ASSERT_EQ(t.result, t.first - t.second);
                    ASSERT_GE(t.result, 0);
                    break;
                case Operation::Multiply:
                    ASSERT_EQ(t.sign, '*');
                    ASSERT_EQ(t.result, t.first * t.second);
                    break;
                case Operation::Divide:
                    ASSERT_EQ(t.sign, ':');
                    ASSERT_GE(t.second, 1);
                    ASSERT_EQ(t.result * t.second, t.first) << t.first << " : " << t.second;
                    break;
            }
        }
        const bool even = c.grade % 2 == 0;
        ASSERT_EQ(count.size(), even ? 4u : 2u);
        for (char sign : {'+', '-'}) {
            EXPECT_EQ(first[sign].low, c.addFirst.low) << sign;
            EXPECT_EQ(first[sign].high, c.addFirst.high) << sign;
            EXPECT_EQ(second[sign].low, c.addSecond.low) << sign;
            EXPECT_EQ(second[sign].high, c.addSecond.high) << sign;
        }
        if (!even) continue;
        EXPECT_EQ(first['*'].low, c.multiplyFirst.low);
        EXPECT_EQ(first['*'].high, c.multiplyFirst.high);
        EXPECT_EQ(second['*'].low, c.multiplySecond.low);
        EXPECT_EQ(second['*'].high, c.multiplySecond.high);
        EXPECT_GE(first[':'].low, c.divideFirst.low);
        EXPECT_LE(first[':'].high, c.divideFirst.high);
        // A quarter of the tasks are divisions: the first numbers come from the whole range.
        EXPECT_LE(first[':'].low, c.divideFirst.low + 2);
        EXPECT_GE(first[':'].high, c.divideFirst.high - 2);
    }
}

// A search ends with a divisor from 2 to limit + 1 when one of the tries divides; when the
// tries are used up it ends with first : first for a multiple of 5, else first : 1, even if
// the last try divided.
TEST(ArithmeticTasks, TheDivisorSearchAndItsTriesRule) {
    struct Case {
        std::int16_t first;
        int limit;
        std::set<int> outcomes;  // all of them turn up over the searches, nothing else
    };
    const Case cases[] = {
        {23, 11, {1}},      // no divisor from 2 to 12: always 23 : 1
        {25, 11, {5, 25}},  // only 5 divides; 25 tries can all miss it
        {49, 11, {7, 1}},   // only 7 divides, and 49 is no multiple of 5
        {2, 11, {2, 1}},    // the second try is the last one, divide or not
        {60, 11, {2, 3, 4, 5, 6, 10, 12}},
        {199, 20, {1}},  // a prime of grade 6
        {1000, 50, {2, 4, 5, 8, 10, 20, 25, 40, 50}},
    };
    test::BareSession g;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::set<int> seen;
        for (int n = 0; n < 3000; ++n) {
            DivisorSearch r = findDivisor(g.session, c.first, c.limit);
            ASSERT_GE(r.tries, 1);
            ASSERT_LE(r.tries, c.first);
            if (r.tries == c.first) {
                ASSERT_EQ(r.divisor, c.first % 5 == 0 ? c.first : 1) << "after the last try";
            } else {
                ASSERT_GE(r.divisor, 2);
                ASSERT_LE(r.divisor, c.limit + 1);
                ASSERT_EQ(c.first % r.divisor, 0);
            }
            seen.insert(r.divisor);
        }
        EXPECT_EQ(seen, c.outcomes);
    }
    EXPECT_EQ(findDivisor(g.session, 23, 11).tries, 23);
}

// Up and down the number runs 9 steps to the edge row; right until the cursor behind it
// reaches the last column; left until it stands in column 1, however many digits it has.
TEST(ArithmeticTasks, TheSecondNumberRunsToTheEdgeOfThePlayArea) {
    struct Case {
        Operation operation;
        int length;
        int steps;
        PlayAreaPosition last;
    };
    const Case cases[] = {
        {Operation::Add, 1, 9, {20, 1}},       {Operation::Add, 3, 9, {20, 1}},
        {Operation::Subtract, 2, 9, {20, 17}}, {Operation::Multiply, 1, 18, {38, 9}},
        {Operation::Multiply, 2, 17, {37, 9}}, {Operation::Divide, 1, 19, {1, 9}},
        {Operation::Divide, 2, 19, {1, 9}},    {Operation::Divide, 3, 19, {1, 9}},
        {Operation::Divide, 4, 19, {1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.operation) * 10 + c.length);
        int step = 1;
        while (!runEnds(runPosition(c.operation, step), c.length) && step < 40) ++step;
        EXPECT_EQ(step, c.steps);
        PlayAreaPosition p = runPosition(c.operation, step);
        EXPECT_EQ(p.x, c.last.x);
        EXPECT_EQ(p.y, c.last.y);
    }
}

}  // namespace
}  // namespace tvx
