// SPDX-License-Identifier: GPL-3.0-or-later
// The draws of the windows exercise in their order, each at both ends of its range: the order
// of the cross, the windows that get a digit, and the digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver.h"
#include "support/scripted_random.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;
using test::ScriptedRandom;
constexpr int kLow = ScriptedRandom::kLow, kHigh = ScriptedRandom::kHigh;

// The windows of a task in the order shown, and what each showed.
std::vector<int> order(const std::vector<test::ShownWindow>& shown) {
    std::vector<int> out;
    for (const auto& w : shown) out.push_back(w.window);
    return out;
}

std::string contents(const std::vector<test::ShownWindow>& shown) {
    std::string out;
    for (const auto& w : shown) out += w.content.empty() ? "." : w.content;
    return out;
}

// The digit of one window: a reseed and eight strings of one digit, of which the first counts.
const std::string kDigit = "R 9 9 9 9 9 9 9 9";

TEST(WindowsRunDraws, GradeThreeDrawsTheCrossOrderFromTheWindowsLeftAndTheDigitsAtBothEnds) {
    struct Case {
        std::vector<int> orderScript;  // per task: the first of four, of three, of two
        int digits;                    // every digit drawn at this end
        std::vector<int> order;
        std::string shown;
    };
    const Case cases[] = {
        {{kLow, kLow, kLow}, kLow, {2, 4, 6, 8}, "1111"},
        {{kHigh, kHigh, kHigh}, kHigh, {8, 6, 4, 2}, "9999"},
        {{1, 1, 0}, kHigh, {4, 6, 2, 8}, "9999"},
        {{2, 0, 1}, kLow, {6, 2, 8, 4}, "1111"},
    };
    for (const Case& c : cases) {
        Driver d;
        ScriptedRandom draws(d.session().con, c.digits);
        std::vector<int> script;
        for (int t = 0; t < 3; ++t) {
            script.insert(script.end(), c.orderScript.begin(), c.orderScript.end());
            script.insert(script.end(), 4 * 8, c.digits);
        }
        draws.script(script);
        test::startWindows(d, '3');
        auto tasks = test::playWindowsRun(d, false);
        for (const auto& task : tasks) {
            EXPECT_EQ(order(task), c.order);
            EXPECT_EQ(contents(task), c.shown);
        }
        const std::string oneTask = "4 3 2 " + kDigit + " " + kDigit + " " + kDigit + " " + kDigit;
        EXPECT_EQ(test::describe(draws.events()), oneTask + " " + oneTask + " " + oneTask);
        EXPECT_EQ(draws.scriptLeft(), 0u);
    }
}

TEST(WindowsRunDraws, GradeOneDrawsNoOrderOnlyTheDigits) {
    for (int end : {kLow, kHigh}) {
        Driver d;
        ScriptedRandom draws(d.session().con, end);
        test::startWindows(d, '1');
        auto tasks = test::playWindowsRun(d, false);
        for (const auto& task : tasks) {
            EXPECT_EQ(order(task), (std::vector<int>{2, 4, 6, 8}));
            EXPECT_EQ(contents(task), end == kLow ? "1111" : "9999");
        }
        EXPECT_EQ(draws.sizes(), std::vector<int>(3 * 4 * 8, 9));
    }
}

// Grade 2: after a reseed four different windows of nine, each drawn again while it repeats
// one drawn before; then a digit for each of them, in the order the windows are shown.
TEST(WindowsRunDraws, GradeTwoDrawsFourDifferentDigitWindowsOfNineAtBothEnds) {
    struct Task {
        std::vector<int> windows;  // the script of the draws of the digit windows
        std::string shown;         // windows 1 to 9: "." empty, else the digit
        std::string events;
    };
    const Task tasks[] = {
        {{kHigh, kHigh, 7, 6, 5}, ".....9999", "R 9 9 9 9 9"},
        {{kLow, kLow, 1, 2, 3}, "1111.....", "R 9 9 9 9 9"},
        {{kLow, kHigh, 4, 4, 4, 5}, "1...11..1", "R 9 9 9 9 9 9"},
    };
    Driver d;
    ScriptedRandom draws(d.session().con);
    std::vector<int> script;
    std::string events;
    for (const Task& t : tasks) {
        script.insert(script.end(), t.windows.begin(), t.windows.end());
        // The digits: the first task's at the highest end, the others' at the lowest.
        script.insert(script.end(), 4 * 8, &t == &tasks[0] ? kHigh : kLow);
        events += (events.empty() ? "" : " ") + t.events;
        for (int k = 0; k < 4; ++k) events += " " + kDigit;
    }
    draws.script(script);
    test::startWindows(d, '2');
    auto shown = test::playWindowsRun(d, true);
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(order(shown[t]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(contents(shown[t]), tasks[t].shown) << "task " << t + 1;
    }
    EXPECT_EQ(test::describe(draws.events()), events);
    EXPECT_EQ(draws.scriptLeft(), 0u);
}

}  // namespace
}  // namespace tvx
