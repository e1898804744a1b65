// SPDX-License-Identifier: GPL-3.0-or-later
// A line read without a limit of its own takes the console's 255 characters.
#include <gtest/gtest.h>

#include <string>

#include "shell/screen_kit.h"
#include "support/driver.h"

namespace tvx {
namespace {

TEST(LineLimits, ALineTakes255CharactersUnlessTheFieldSaysOtherwise) {
    struct Case {
        std::size_t typed;
        std::size_t limit;  // 0: none given
        std::size_t taken;
    };
    const Case cases[] = {{255, 0, 255}, {256, 0, 255}, {300, 0, 255}, {3, 3, 3}, {4, 3, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed) + " typed, limit " + std::to_string(c.limit));
        for (bool console : {false, true}) {
            test::Driver d;
            std::string line;
            d.start([&line, c, console](Session& s) {
                if (c.limit != 0)
                    line = readLine(s, c.limit);
                else
                    line = console ? s.con.readLine() : readLine(s);
                return 0;
            });
            std::string typed;
            for (std::size_t i = 0; i < c.typed; ++i) typed += static_cast<char>('a' + i % 26);
            d.typeLine(typed);
            ASSERT_TRUE(d.finished());
            EXPECT_EQ(line, typed.substr(0, c.taken));
        }
    }
}

}  // namespace
}  // namespace tvx
