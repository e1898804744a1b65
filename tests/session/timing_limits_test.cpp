// SPDX-License-Identifier: GPL-3.0-or-later
// The time-setting field takes 255 characters; the value must be from 1 to 9999.
#include <gtest/gtest.h>

#include <string>

#include "support/driver.h"
#include "support/screen_assert.h"
#include "timing/time_setting.h"

namespace tvx {
namespace {

TEST(TimeSettingLimits, TheFieldTakes255CharactersAndTheValueOneTo9999) {
    struct Case {
        std::string typed;
        int accepted;  // 0: refused
    };
    const Case cases[] = {
        {std::string(252, ' ') + "100", 100},
        {std::string(253, ' ') + "100", 10},  // the 256th character is not taken
        {"1", 1},
        {"9999", 9999},
        {"0", 0},
        {"10000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        test::Driver d;
        d.session().time.prozentfaktorZeit = 38;
        d.start([](Session& s) {
            timeSettingScreen(s);
            return 0;
        });
        d.typeLine(c.typed);
        EXPECT_EQ(test::screenContains(d.screen(), "Taste S"), c.accepted != 0);
        EXPECT_EQ(d.session().time.prozentfaktorZeit, c.accepted != 0 ? c.accepted : 38);
    }
}

}  // namespace
}  // namespace tvx
