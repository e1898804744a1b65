// SPDX-License-Identifier: GPL-3.0-or-later
// The check that guards the built-in distraction texts, at each of its limits.
#include <gtest/gtest.h>

#include <string>

#include "distraction/text_distraction.h"

namespace tvx {
namespace {

// A line of n characters, `letters` of them other than blanks (at its start).
std::string line(std::size_t n, std::size_t letters) {
    // `letters` must not exceed n: the unsigned difference would wrap round to a huge count.
    // line(40, 9) gives nine x and 31 blanks.
    return std::string(letters, 'x') + std::string(n - letters, ' ');
}

// Each row expected to fail breaks a single rule, so a failure points to that rule: one or two
// lines, a width of 40 to 60 that equals the longest line in use, and ten characters other than
// blanks in each line used.
TEST(DistractionTextGuard, EveryLimitOfTheCheckAtItAndOnePast) {
    struct Case {
        const char* what;
        std::string first, second;
        int lineCount, width;
        bool wellFormed;
    };
    const Case cases[] = {
        {"two lines of 40", line(40, 10), line(40, 10), 2, 40, true},
        {"one line of 60", line(60, 30), "", 1, 60, true},
        {"width 39", line(39, 10), line(39, 10), 2, 39, false},
        {"width 61", line(61, 10), "", 1, 61, false},
        {"no line", line(40, 10), "", 0, 40, false},
        {"three lines", line(40, 10), line(40, 10), 3, 40, false},
        {"nine characters in the first line", line(40, 9), line(40, 10), 2, 40, false},
        {"nine characters in the second line", line(40, 10), line(40, 9), 2, 40, false},
        {"an unused second line may be anything", line(40, 10), "", 1, 40, true},
        {"a line longer than the width", line(41, 10), line(40, 10), 2, 40, false},
        {"a width longer than every line", line(40, 10), line(39, 10), 2, 41, false},
        {"the second line the longest", line(45, 10), line(50, 10), 2, 50, true},
    };
    for (const Case& c : cases) {
        // The casts are explicit because braces reject narrowing from int; the largest value here,
        // 61, fits.
        const DistractionText t{
            {c.first, c.second}, static_cast<std::uint8_t>(c.lineCount), static_cast<std::uint8_t>(c.width)};
        EXPECT_EQ(wellFormedDistractionText(t), c.wellFormed) << c.what;
    }
}

TEST(DistractionTextGuard, TheBuiltInTextsPassItAndOthersShowTheFirst) {
    // With no texts the loop below would pass without checking anything, so the test stops here.
    ASSERT_GE(distractionTextCount(), 1u);
    for (std::size_t n = 1; n <= distractionTextCount(); ++n)
        EXPECT_TRUE(wellFormedDistractionText(distractionText(static_cast<int>(n)))) << n;
    // Texts are numbered from 1, so with three of them this is 4.
    const int outside = static_cast<int>(distractionTextCount()) + 1;
    // Comparing addresses demands the very same object, not just an equal text.
    EXPECT_EQ(&distractionText(outside), &distractionText(1));
    EXPECT_EQ(&distractionText(0), &distractionText(1));
}

}  // namespace
}  // namespace tvx
