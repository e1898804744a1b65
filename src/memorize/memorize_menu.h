// SPDX-License-Identifier: GPL-3.0-or-later
// The memorize menu and its two-page help.
#pragma once

#include <span>
#include <string_view>

#include "shell/session.h"

namespace tvx {

// Draws the menu, reads one key into s.menuKeys.memorize and acts on it: a grade key starts
// a run, ? or ß opens the help, every other key returns.
void memorizeMenu(Session& s);
// "Ablaufplan zu MERKEN und Wiedergeben", two pages, each closed with Return.
void showMemorizeHelp(Session& s);
// The frame of the memorize menu, which the windows menu shares: its cyan heading, the two
// columns of grade lines with their heads, the divider between them and the foot.
void drawTwoColumnMenu(Session& s, int headingColumn, std::string_view heading,
                       std::span<const std::string_view> left, std::span<const std::string_view> right);
// The grade of a menu key: 1-9, 0 for 10, A-E (either case) for 11-15; 0 for any other key.
int memorizeGradeForKey(int key);

}  // namespace tvx
