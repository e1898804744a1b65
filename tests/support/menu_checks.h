// SPDX-License-Identifier: GPL-3.0-or-later
// What the menus of the exercises have in common: the title panel, the heads of two columns of
// grades, and the keys a menu hands back at once.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "console/text_screen.h"
#include "support/driver.h"

namespace tvx::test {

// The title panel (11,3)-(70,5) in `bg` with its white frame and its shadow, and on its middle
// row nothing but the title, white, at `column`.
void expectMenuTitle(const TextScreen& s, int bg, int column, std::string_view title);

// The heads of the two grade columns on row 8 and the rule under them.
void expectTwoGradeColumns(const TextScreen& s);

// Each key ends the menu at once, with nothing drawn but the menu, and is kept where `kept`
// reads it; `also` checks what else the ended menu left, if given.
void expectKeysReturnAtOnce(const std::function<void(Driver&)>& startMenu, std::initializer_list<int> keys,
                            const std::function<int(const Session&)>& kept,
                            const std::function<void(Driver&)>& also = {});

}  // namespace tvx::test
