// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/menu_checks.h"

#include <string>

#include "support/screen_assert.h"

namespace tvx::test {

// Compares a drawn menu with its expected texts and colours cell by cell, and plays a menu once
// for each key on a fresh Driver, so that no key meets what an earlier one left.
void expectMenuTitle(const TextScreen& s, int bg, int column, std::string_view title) {
    SCOPED_TRACE(title);
    expectArea(s, 11, 3, 70, 5, bg);
    expectArea(s, 71, 4, 72, 6, 0);  // the shadow
    expectArea(s, 13, 6, 72, 6, 0);
    expectText(s, 12, 3, "┌" + repeated("─", 56) + "┐", bg, 15);
    // The inside of the frame is 56 cells, columns 13 to 68: a 10-letter title at column 30 gets
    // 17 blanks before it and 29 after. Bytes are counted here, so the title must be ASCII.
    const int after = 69 - column - static_cast<int>(title.size());
    expectText(s, 12, 4,
               "│" + std::string(static_cast<std::size_t>(column - 13), ' ') + std::string(title) +
                   std::string(static_cast<std::size_t>(after), ' ') + "│",
               bg, 15);
    expectText(s, 12, 5, "└" + repeated("─", 56) + "┘", bg, 15);
}

void expectTwoGradeColumns(const TextScreen& s) {
    expectText(s, 11, 8, "  Schwierigkeit        Taste ", 1, 15);
    expectText(s, 40, 8, " │", 1, 3);
    expectText(s, 42, 8, " Schwierigkeit        Taste", 1, 15);
    // The cross falls on column 41, right under the divider of row 8.
    expectText(s, 11, 9, repeated("─", 30) + "┼" + repeated("─", 29), 1, 3);
}

void expectKeysReturnAtOnce(const std::function<void(Driver&)>& startMenu, std::initializer_list<int> keys,
                            const std::function<int(const Session&)>& kept,
                            const std::function<void(Driver&)>& also) {
    for (int k : keys) {
        SCOPED_TRACE(::testing::Message() << "key " << k);
        Driver d;
        startMenu(d);
        d.press(k);
        // A menu still waiting ends the whole check, later keys included.
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(kept(d.session()), k);
        EXPECT_EQ(d.presents().size(), 1u) << "nothing but the menu is drawn";
        if (also) also(d);
    }
}

}  // namespace tvx::test
