// SPDX-License-Identifier: GPL-3.0-or-later
// Screen assertions: what the program fixes about a screen, one text or cell at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace tvx::test {

// The screen text at (column, row), as UTF-8.
std::string textAt(const TextScreen& screen, int column, int row, int length);
// A whole screen row as UTF-8, trailing blanks removed.
std::string rowText(const TextScreen& screen, int row);
// The text without the blanks around it.
std::string trimmed(std::string text);
// Whether the UTF-8 text appears anywhere on the screen.
bool screenContains(const TextScreen& screen, std::string_view utf8);
// The UTF-8 text n times over, as a rule of box-drawing characters.
std::string repeated(std::string_view utf8, int n);
// All rows joined with newlines, for failure messages.
std::string dump(const TextScreen& screen);

::testing::AssertionResult textIs(const TextScreen& screen, int column, int row, std::string_view utf8);
// Every cell of the text has these colours too.
::testing::AssertionResult textIs(const TextScreen& screen, int column, int row, std::string_view utf8,
                                  int bg, int fg);
::testing::AssertionResult coloursAre(const TextScreen& screen, int column, int row, int bg, int fg);
// Every cell of the rectangle has this background.
::testing::AssertionResult areaIs(const TextScreen& screen, int x1, int y1, int x2, int y2, int bg);

}  // namespace tvx::test

#define expectText(screen, column, row, ...)                                \
    do {                                                                    \
        EXPECT_TRUE(::tvx::test::textIs(screen, column, row, __VA_ARGS__)); \
    } while (0)
#define expectColours(screen, column, row, bg, fg)                         \
    do {                                                                   \
        EXPECT_TRUE(::tvx::test::coloursAre(screen, column, row, bg, fg)); \
    } while (0)
#define expectArea(screen, x1, y1, x2, y2, bg)                        \
    do {                                                              \
        EXPECT_TRUE(::tvx::test::areaIs(screen, x1, y1, x2, y2, bg)); \
    } while (0)
