// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/text_screen.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

// Checks TextScreen, a grid of 80 by 25 cells with a window, a cursor and current colours, and the
// CP437 conversion of the text it shows. Cells and windows are addressed in screen coordinates
// from 1, while gotoXY, whereX and whereY count from the window's upper left corner. Writing, line
// ends, clearing and row deletion act inside the window only, so the tests also look at cells just
// outside it.
TEST(TextScreen, StartsAsAPcTextScreen) {
    TextScreen s;
    EXPECT_EQ(s.window(), (Window{1, 1, 80, 25}));
    EXPECT_EQ(s.cell(1, 1), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
}

struct WindowCase {
    int x1, y1, x2, y2;
    bool taken;
};

TEST(TextScreen, InvalidWindowsChangeNothingAndValidOnesHomeTheCursor) {
    const WindowCase cases[] = {
        {10, 5, 20, 8, true},  {1, 1, 80, 25, true},  {5, 5, 5, 5, true},
        {0, 1, 10, 10, false}, {1, 0, 10, 10, false}, {1, 1, 81, 10, false},
        {1, 1, 10, 26, false}, {20, 5, 10, 8, false}, {10, 8, 20, 5, false},
    };
    for (const auto& c : cases) {
        TextScreen s;
        // Starting from a window and cursor that differ from the defaults tells a refused call,
        // which keeps both, from one that falls back to the full screen.
        s.setWindow(30, 10, 50, 20);
        s.gotoXY(3, 4);
        EXPECT_EQ(s.setWindow(c.x1, c.y1, c.x2, c.y2), c.taken)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        if (c.taken) {
            EXPECT_EQ(s.window(), (Window{c.x1, c.y1, c.x2, c.y2}));
            EXPECT_EQ(s.whereX(), 1);
            EXPECT_EQ(s.whereY(), 1);
        } else {
            EXPECT_EQ(s.window(), (Window{30, 10, 50, 20}));
            EXPECT_EQ(s.whereX(), 3);
            EXPECT_EQ(s.whereY(), 4);
        }
    }
}

TEST(TextScreen, ClearFillsOnlyTheWindowInTheCurrentColoursAndHomesTheCursor) {
    TextScreen s;
    s.setWindow(5, 3, 10, 4);
    s.setBackground(1);
    s.setForeground(14);
    s.gotoXY(4, 2);
    s.clear();
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 1);
    EXPECT_EQ(s.cell(5, 3), (Cell{' ', 14, 1}));
    EXPECT_EQ(s.cell(10, 4), (Cell{' ', 14, 1}));
    // The cells directly left of, right of and below the window must keep the starting colours.
    EXPECT_EQ(s.cell(4, 3), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.cell(11, 4), (Cell{' ', 7, 0}));
    EXPECT_EQ(s.cell(5, 5), (Cell{' ', 7, 0}));
}

TEST(TextScreen, BackgroundAboveSevenKeepsItsLowThreeBits) {
    // The value shown is the one asked for modulo 8, so 9 gives 1 and 8 gives 0. The foreground is
    // not reduced and stays 15.
    const std::pair<int, int> cases[] = {{15, 7}, {9, 1}, {8, 0}, {7, 7}, {0, 0}};
    for (auto [asked, shown] : cases) {
        TextScreen s;
        s.setBackground(asked);
        s.setForeground(15);
        s.write("x");
        EXPECT_EQ(s.cell(1, 1).bg, shown) << asked;
        EXPECT_EQ(s.cell(1, 1).fg, 15);
    }
}

TEST(TextScreen, WritingWrapsAtTheRightEdgeOfTheWindow) {
    TextScreen s;
    s.setWindow(10, 5, 14, 7);
    // Columns 10 to 14 hold five characters, so "fg" goes to the second row and the cursor ends at
    // column 3 of the window.
    s.write("abcdefg");
    expectText(s, 10, 5, "abcde");
    expectText(s, 10, 6, "fg");
    EXPECT_EQ(s.whereX(), 3);
    EXPECT_EQ(s.whereY(), 2);
    EXPECT_EQ(s.cell(15, 5).ch, ' ');
}

TEST(TextScreen, WritingTheLastCellOfTheWindowScrollsAtOnce) {
    TextScreen s;
    s.setWindow(1, 1, 3, 2);
    s.setBackground(1);
    s.write("abc");
    s.write("def");  // the last cell: the window scrolls up, the new row in the current colours
    expectText(s, 1, 1, "def");
    expectText(s, 1, 2, "   ");
    EXPECT_EQ(s.cell(1, 2).bg, 1);
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
}

TEST(TextScreen, LineEndMovesToTheNextRowAndScrollsAtTheBottom) {
    TextScreen s;
    s.setWindow(20, 10, 30, 11);
    s.write("one");
    s.lineEnd();
    EXPECT_EQ(s.whereX(), 1);
    EXPECT_EQ(s.whereY(), 2);
    s.write("two");
    // The cursor is already on the second of two rows, so this line end scrolls: "one" is lost and
    // "two" moves up to screen row 10.
    s.lineEnd();
    expectText(s, 20, 10, "two");
    expectText(s, 20, 11, "   ");
    EXPECT_EQ(s.whereY(), 2);
    // Nothing outside the window moved.
    EXPECT_EQ(s.cell(20, 9).ch, ' ');
    EXPECT_EQ(s.cell(20, 12).ch, ' ');
}

TEST(TextScreen, DeleteRowMovesTheRowsBelowUpInsideTheWindow) {
    TextScreen s;
    s.setWindow(1, 1, 80, 25);
    s.write("outside");
    s.setWindow(2, 2, 6, 5);
    // Each row of five characters fills the window's width and wraps by itself. The last has only
    // four, because a fifth would fill the final cell and scroll "aaaaa" away.
    for (const char* row : {"aaaaa", "bbbbb", "ccccc", "dddd"}) s.write(row);
    s.setBackground(3);
    s.gotoXY(2, 2);
    s.deleteRow();
    expectText(s, 2, 2, "aaaaa");
    expectText(s, 2, 3, "ccccc");
    expectText(s, 2, 4, "dddd ");
    expectText(s, 2, 5, "     ");
    // The row that becomes free at the bottom takes the current background, not that of the
    // deleted row.
    EXPECT_EQ(s.cell(2, 5).bg, 3);
    EXPECT_EQ(s.whereX(), 2);
    EXPECT_EQ(s.whereY(), 2);
    expectText(s, 1, 1, "outside");
}

TEST(TextScreen, GotoOutsideTheWindowIsIgnoredAndPositionsAreRelative) {
    TextScreen s;
    s.setWindow(11, 8, 72, 25);
    s.gotoXY(56, 12);
    // The window's corner counts as position 1: 11 + 56 - 1 = 66, and 8 + 12 - 1 = 19.
    EXPECT_EQ(s.cursorColumn(), 66);
    EXPECT_EQ(s.cursorRow(), 19);
    // The window is 62 columns by 18 rows, so each call is one step too far in one direction. The
    // valid coordinate must not be applied either.
    s.gotoXY(63, 1);
    s.gotoXY(1, 19);
    EXPECT_EQ(s.whereX(), 56);
    EXPECT_EQ(s.whereY(), 12);
}

TEST(TextScreen, CursorShapeFiftyZeroHidesAndSevenSevenShows) {
    TextScreen s;
    s.setCursorShape(50, 0);
    EXPECT_FALSE(s.cursorVisible());
    s.setCursorShape(7, 7);
    EXPECT_TRUE(s.cursorVisible());
}

TEST(Cp437, LiteralsAreConvertedWhileCompiling) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the c
    // would become part of it.
    static_assert("drücken"_cp == std::string_view("dr\x81"
                                                   "cken"));
    static_assert("ß"_cp == std::string_view("\xE1"));
    static_assert("ÄÖÜäöü─═┼"_cp.size() == 9);
    EXPECT_EQ(utf8ToCp437("Größe"), std::string("Gr\x94\xE1"
                                                "e"));
    EXPECT_EQ(cp437ToUtf8("\x8E\x99\x9A"), "ÄÖÜ");
    EXPECT_EQ(utf8ToCp437("a€b"), "ab");  // no CP437 code: dropped
}

TEST(Cp437, ControlCodesHaveGlyphsSoNoByteBecomesATerminalCommand) {
    for (std::size_t c = 0; c < 32; ++c) EXPECT_GE(kCp437ToUnicode[c], 0x20u) << c;
    EXPECT_EQ(kCp437ToUnicode[27], U'\u2190');
    EXPECT_EQ(kCp437ToUnicode[127], U'\u2302');
    // The bound of 0xA0 also keeps out U+0080 to U+009F, which are control characters in Unicode.
    for (std::size_t c = 128; c < 256; ++c) EXPECT_GE(kCp437ToUnicode[c], 0xA0u) << c;
}

}  // namespace
}  // namespace tvx
