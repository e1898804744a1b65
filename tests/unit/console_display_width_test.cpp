// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <string>

#include "console/display_width.h"
#include "console/pager.h"

namespace tvx {
namespace {

// The test runs in the C locale, as the program's options do: the widths are UTF-8's all the same.
TEST(DisplayWidth, CountsColumnsAsTheTerminalFillsThemWhateverTheLocale) {
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    struct Case {
        const char* name;
        std::string text;
        std::size_t columns;
    };
    const Case cases[] = {
        {"nothing", "", 0},
        {"ascii", "Verlauf", 7},
        {"umlauts and sharp s", "Übungsgröße", 11},
        {"line characters and the ellipsis", "└──┬┤·…", 7},
        {"wide characters take two", "日本語", 6},
        {"an emoji takes two", "a😀b", 4},
        {"a combining mark takes none", "e\xCC\x81", 1},
        {"controls take none", "a\tb\x1b\x7F\xC2\x9B", 2},
        {"a malformed sequence takes one a U+FFFD", "a\xC0\xAF\xE2\x82", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(displayWidth(c.text), c.columns) << c.name;
    // The widths' locale is the measurement's alone: the thread's stays as it was.
    EXPECT_EQ(::uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
}

TEST(DisplayWidth, AWideCharacterFillsTwoColumnsOfAPagerRow) {
    EXPECT_EQ(rowsFor("日本語\n", 6), 1u);
    EXPECT_EQ(rowsFor("日本語\n", 5), 2u);
    EXPECT_EQ(rowsFor("\x1b[1m日本\x1b[0m語\n", 6), 1u);
}

}  // namespace
}  // namespace tvx
