// SPDX-License-Identifier: GPL-3.0-or-later
// A line read without a limit of its own takes the console's 255 characters; Esc is the PC
// code 27.
#include <gtest/gtest.h>

#include <string>

#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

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

// The code itself, as the keyboard delivers it, not the program's name for it.
TEST(KeyCodeLimits, EscIsTwentySevenAndTwentyEightIsNoEsc) {
    test::Driver d;
    d.start(test::runCalibratedProgram);
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
    d.press(28);
    EXPECT_FALSE(test::screenContains(d.screen(), "Programm wirklich beenden?"));
    d.press(27);
    expectText(d.screen(), 28, 9, "Programm wirklich beenden?", 7, 4);
}

}  // namespace
}  // namespace tvx
