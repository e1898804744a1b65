// SPDX-License-Identifier: GPL-3.0-or-later
// A result and a sum take ten characters each.
#include <gtest/gtest.h>

#include <string>

#include "support/arithmetic_helpers.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::ScriptedRandom;

// Every task of grade 1 at its highest draws: 19 - 10.
constexpr int kResult = 9;

std::string padded(int value, std::size_t length) {
    std::string digits = std::to_string(value);
    return std::string(length - digits.size(), '0') + digits;
}

TEST(ArithmeticLimits, AResultAndASumTakeTenCharactersAndNoMore) {
    test::Driver d;
    ScriptedRandom draws(d.session().con, ScriptedRandom::kHigh);
    test::startGame(d, 1);
    test::enterField(d);
    ASSERT_TRUE(test::asksResult(d.screen()));
    // Task 1: both ten characters long and right.
    d.typeLine(padded(kResult, 10));
    ASSERT_TRUE(test::asksSum(d.screen()));
    d.typeLine(padded(kResult, 10));
    const GameRun& run = d.session().gameRun;
    EXPECT_EQ(run.tasks[0].answerLine, padded(kResult, 10));
    EXPECT_EQ(run.tasks[0].sumLine, padded(kResult, 10));
    EXPECT_EQ(run.tasks[0].points, 4);
    // Task 2: a sum of eleven characters loses its last digit and is wrong.
    ASSERT_TRUE(test::asksResult(d.screen())) << test::dump(d.screen());
    d.typeLine(padded(kResult, 10));
    d.type(padded(2 * kResult, 11));
    expectText(d.screen(), 61, 11, "0000000001", 5, 15);
    d.press(key::kReturn);
    EXPECT_EQ(run.tasks[1].sumLine, padded(2 * kResult, 11).substr(0, 10));
    EXPECT_EQ(run.tasks[1].points, 2);
    EXPECT_TRUE(test::screenContains(d.screen(), "   Summen-")) << test::dump(d.screen());
    d.press(key::kReturn);
    // Task 3: a result of eleven characters loses its last digit and is wrong.
    ASSERT_TRUE(test::asksResult(d.screen())) << test::dump(d.screen());
    d.type(padded(kResult, 11));
    expectText(d.screen(), 61, 6, "0000000000", 5, 15);
    d.press(key::kReturn);
    EXPECT_EQ(run.tasks[2].answerLine, std::string(10, '0'));
    EXPECT_EQ(run.tasks[2].points, 0);
    EXPECT_TRUE(test::screenContains(d.screen(), "  1.Fehler!")) << test::dump(d.screen());
}

}  // namespace
}  // namespace tvx
