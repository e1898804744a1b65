// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "shell/screen_kit.h"

namespace tvx {
namespace {

// Checks two conversions by table: parseInteger, which reads decimal or $-prefixed hexadecimal
// text, and scaledMs, which applies a percentage to a duration. An error position of 0 means
// success; otherwise it counts from 1 to the character at which reading failed, or one past the
// end if the text stopped too soon, and the value is then expected to be 0. Hexadecimal input may
// fill all 32 bits and is read as signed, so $FFFFFFFF gives -1, while decimal input stops at
// 2147483647.
struct ParseCase {
    const char* text;
    std::int32_t value;
    int errorPosition;
};

TEST(ParseInteger, ConvertsWhatAUserTypesAndPointsAtTheFirstBadCharacter) {
    const ParseCase cases[] = {
        {"80", 80, 0},
        {"  80", 80, 0},
        {"+80", 80, 0},
        {"-5", -5, 0},
        {"$64", 100, 0},
        {"$ff", 255, 0},
        {"-$10", -16, 0},
        {"65537", 65537, 0},
        {"99999", 99999, 0},
        {"2147483647", 2147483647, 0},
        {"$FFFFFFFF", -1, 0},
        {"0", 0, 0},
        {"", 0, 1},  // ended too early: length + 1
        {"   ", 0, 4},
        {"+", 0, 2},
        {"$", 0, 2},
        {"12a", 0, 3},
        {"abc", 0, 1},
        {"7 ", 0, 2},  // nothing may follow, not even a blank
        {"1 2", 0, 2},
        {"2147483648", 0, 10},  // above 2^31 - 1
        {"$100000000", 0, 10},  // more than 32 bits
        {"$12G", 0, 4},
        {"12.5", 0, 3},
    };
    for (const ParseCase& c : cases) {
        ParsedInteger p = parseInteger(c.text);
        EXPECT_EQ(p.errorPosition, c.errorPosition) << '"' << c.text << '"';
        EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
    }
}

// 3 x 50 / 100 = 1.5 becomes 2 and 1 x 49 / 100 = 0.49 becomes 0. A negative percentage is not
// clamped: -10 x 50 / 100 stays -5.
TEST(ScaledWait, TimeFactorTimesNominalRoundedHalvesAwayFromZero) {
    const struct {
        std::int32_t percent;
        std::int64_t nominal;
        std::int64_t ms;
    } cases[] = {
        {100, 6000, 6000}, {50, 6000, 3000}, {38, 26000, 9880},    {38, 12500, 4750},
        {1, 50, 1},        {1, 49, 0},       {3, 50, 2},           {150, 1, 2},
        {0, 6000, 0},      {-10, 50, -5},    {9999, 2500, 249975},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledMs(c.percent, c.nominal), c.ms) << c.percent << " x " << c.nominal;
}

}  // namespace
}  // namespace tvx
