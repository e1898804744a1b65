// SPDX-License-Identifier: GPL-3.0-or-later
// The answer to a capital question takes 20 characters, the room of a capital.
#include <gtest/gtest.h>

#include <string>

#include "distraction/capital_questions.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

const std::string kLongest = "Ouagadougou-Sud-West";  // 20 characters

bool wrong(const TextScreen& s) { return test::screenContains(s, "Die Hauptstadt wurde falsch eingegeben."); }

TEST(CapitalLimits, AnAnswerTakesTwentyCharactersAndNoMore) {
    ASSERT_EQ(kLongest.size(), 20u);
    struct Case {
        std::string typed;
        bool right;
    };
    const Case cases[] = {
        {kLongest, true},
        {kLongest + "x", true},  // the 21st character is not taken
        {kLongest.substr(0, 19), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::Driver d;
        test::writeCapitalsFile(d.dir(), [](int n) {
            return n == 1 ? std::pair<std::string, std::string>{"Land 1", kLongest}
                          : test::numberedCapital(n);
        });
        d.start([](Session& s) {
            s.distraction.source = DistractionSource::Europe;
            prepareCapitals(s);
            s.capitals.runCountries = {1, 1, 1};
            askFirstCapital(s);
            return 0;
        });
        ASSERT_EQ(d.session().capitals.table[0].capital, kLongest);
        d.type(c.typed);
        // The echo stops after the twentieth character, in the question's colours.
        EXPECT_TRUE(test::screenContains(d.screen(), "   " + c.typed.substr(0, 20)));
        EXPECT_FALSE(test::screenContains(d.screen(), kLongest + "x"));
        d.press(key::kReturn);
        EXPECT_EQ(d.finished(), c.right);
        EXPECT_EQ(wrong(d.screen()), !c.right);
    }
}

}  // namespace
}  // namespace tvx
