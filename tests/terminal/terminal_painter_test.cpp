// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a frame from the cells that changed, with a terminal's strings written as
// readable marks: where the cursor goes, which attributes are switched, what is left out.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "console/cp437.h"
#include "console/terminal_output.h"

namespace tvx {
namespace {

// A terminal whose strings read as marks: <row,column> places the cursor, >n moves it right,
// F and B set the colours, 0 resets the attributes, b is bold, r reverse.
DrawingStrings markStrings(int colours) {
    DrawingStrings s;
    s.resetAttributes = "0";
    s.bold = "b";
    s.reverse = "r";
    s.clear = "C";
    s.hideCursor = "h";
    s.showCursor = "s";
    s.autoMarginsOff = "{";
    s.autoMarginsOn = "}";
    s.cursorTo = [](int row, int column) {
        return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
    };
    s.cursorRight = [](int columns) { return ">" + std::to_string(columns); };
    s.colours = colours;
    for (int n = 0; n < 16; ++n) s.foreground[static_cast<std::size_t>(n)] = "F" + std::to_string(n);
    for (int n = 0; n < 8; ++n) s.background[static_cast<std::size_t>(n)] = "B" + std::to_string(n);
    return s;
}

struct Painted {
    DrawingStrings strings;
    GlyphTable glyphs{true};
    CellPainter painter{strings, glyphs};
    explicit Painted(int colours, int rows = 25, int columns = 80) : strings(markStrings(colours)) {
        painter.setSize(rows, columns);
    }
    // The bytes that turn `before` into `now`, the painter knowing the terminal's state.
    std::string change(const TextScreen& before, const TextScreen& now, int top = 0, int left = 0) {
        std::string out;
        painter.paint(out, now, &before, top, left);
        return out;
    }
};

TextScreen with(TextScreen s, int column, int row, char ch, int fg, int bg) {
    s.gotoXY(column, row);
    s.setForeground(fg);
    s.setBackground(bg);
    s.writeChar(static_cast<std::uint8_t>(ch));
    return s;
}

TEST(TerminalPainter, OnlyTheChangedCellsAreWrittenAndTheCursorMovesTheShortestWay) {
    Painted p(256);
    const TextScreen blank;
    // One cell: the cursor there, its colours, its glyph (red is ANSI 1, blue 4).
    EXPECT_EQ(p.change(blank, with(blank, 5, 3, 'x', 4, 1)), "<2,4>0F1B4x");
    // Unchanged cells between two changed ones in the colours the terminal has are written
    // through when there are few; else the cursor is moved, the shorter way.
    Painted q(256);
    TextScreen row = blank;
    row.gotoXY(1, 3);
    row.setForeground(4);
    row.setBackground(1);
    row.write("abcdefgh");
    EXPECT_EQ(q.change(blank, row), "<2,0>0F1B4abcdefgh");
    TextScreen b = with(with(row, 2, 3, 'X', 4, 1), 5, 3, 'Y', 4, 1);
    EXPECT_EQ(q.change(row, b), "<2,1>XcdY");
    TextScreen c = with(with(b, 40, 3, 'z', 4, 1), 1, 4, 'w', 4, 1);
    EXPECT_EQ(q.change(b, c), ">34z<3,0>w");
    TextScreen d = with(with(c, 75, 3, 'u', 4, 1), 3, 4, 'v', 7, 0);
    EXPECT_EQ(q.change(c, d), "<2,74>u<3,2>F7B0v");
    const TextScreen& a = d;
    // Nothing changed: nothing to send.
    EXPECT_EQ(q.change(a, a), "");
    // A screen centred in a larger terminal is placed by its origin.
    Painted r(256, 31, 100);
    EXPECT_EQ(r.change(blank, with(blank, 1, 1, 'x', 7, 0), 3, 10), "<3,10>0F7B0x");
}

// Where the terminal erases in the current colours, long runs of blanks are erased, to the
// line's end where the screen reaches it; a cleared terminal then needs only its other cells.
TEST(TerminalPainter, BlanksAreErasedWhereTheTerminalErasesInItsColours) {
    TextScreen before;
    before.gotoXY(1, 2);
    before.write(std::string(80, 'x'));
    TextScreen now = before;
    now.gotoXY(3, 2);
    now.setBackground(1);
    now.write(std::string(12, ' ') + "y" + std::string(3, ' '));
    now.setBackground(0);
    now.write(std::string(62, ' '));
    Painted plain(256);
    const std::string written = plain.change(before, now);
    EXPECT_EQ(written, "<1,2>0F7B4" + std::string(12, ' ') + "y   B0" + std::string(62, ' '));
    Painted erasing(256);
    erasing.strings.eraseCharacters = [](int count) { return "X" + std::to_string(count); };
    erasing.strings.eraseToLineEnd = "K";
    EXPECT_EQ(erasing.change(before, now), "<1,2>0F7B4X12>12y   B0K");
    // Off the terminal's right edge no line end is erased: the screen does not reach it.
    Painted centred(256, 25, 100);
    centred.strings.eraseCharacters = erasing.strings.eraseCharacters;
    centred.strings.eraseToLineEnd = "K";
    EXPECT_EQ(centred.change(before, now, 0, 10), "<1,12>0F7B4X12>12y   B0X62");
    std::string cleared;
    EXPECT_TRUE(erasing.painter.clear(cleared));
    EXPECT_FALSE(plain.painter.clear(cleared)) << "the cleared cells have the terminal's own colours";
    Painted none(0);
    EXPECT_TRUE(none.painter.clear(cleared));
    // Without a string to clear with, the terminal is written blank, the last cell left alone.
    Painted noClear(256, 2, 3);
    noClear.strings.clear.clear();
    std::string blanked;
    EXPECT_TRUE(noClear.painter.clear(blanked));
    EXPECT_EQ(blanked, "0F7B0<0,0>   <1,0>  <0,0>");
}

// Eight colours show a bright foreground in bold; bold goes off only by resetting all, after
// which the colours are set again. Without colours a background shows as reverse video.
TEST(TerminalPainter, AttributesAreSwitchedAsTheTerminalHasThem) {
    const TextScreen blank;
    Painted eight(8);
    const TextScreen bright = with(blank, 1, 1, 'a', 14, 1);  // yellow on blue
    EXPECT_EQ(eight.change(blank, bright), "<0,0>0bF3B4a");
    const TextScreen dim = with(bright, 2, 1, 'b', 6, 1);  // brown on blue
    EXPECT_EQ(eight.change(bright, dim), "0F3B4b");
    Painted sixteen(16);
    EXPECT_EQ(sixteen.change(blank, bright), "<0,0>0F11B4a");
    Painted none(0);
    EXPECT_EQ(none.change(blank, bright), "<0,0>0ra");
    EXPECT_EQ(none.change(bright, with(bright, 2, 1, 'b', 7, 0)), "0b");
}

// The terminal's last cell: safe where the terminal waits to wrap; elsewhere written with the
// margins switched off, or left alone when they cannot be.
TEST(TerminalPainter, TheLastCellNeverScrollsTheTerminal) {
    const TextScreen blank;
    TextScreen corner = blank;
    corner.setWindow(80, 25, 80, 25);
    corner.setForeground(14);
    corner.setBackground(4);
    corner.write("Z");  // scrolls the one-cell window: the cell becomes a blank on red
    Painted deferred(256);
    EXPECT_EQ(deferred.change(blank, corner), "<24,79>0F11B1 ");
    Painted wraps(256);
    wraps.strings.deferredWrap = false;
    EXPECT_EQ(wraps.change(blank, corner), "<24,79>0F11B1{ }");
    Painted stuck(256);
    stuck.strings.deferredWrap = false;
    stuck.strings.autoMarginsOff.clear();
    EXPECT_EQ(stuck.change(blank, corner), "<24,79>0F11B1");
}

// Every glyph reaches the terminal as a character of its own set: UTF-8, or the locale's with
// '?' for what it has not; none is ever a control byte.
TEST(TerminalPainter, EveryGlyphIsACharacterOfTheTerminalsSetAndNoneIsAControlByte) {
    const GlyphTable utf8(true);
    EXPECT_EQ(utf8[0x84], "\xc3\xa4");
    EXPECT_EQ(utf8[0x01], "\xe2\x98\xba");
    EXPECT_EQ(utf8[0xC9], "\xe2\x95\x94");
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before ? before : "C";
    std::setlocale(LC_CTYPE, "C");
    const GlyphTable ascii(false);
    const std::string text = terminalText("größer", false);
    std::setlocale(LC_CTYPE, saved.c_str());
    EXPECT_EQ(ascii['A'], "A");
    EXPECT_EQ(ascii[0x84], "?");
    EXPECT_EQ(text, "gr??er");
    for (const GlyphTable* table : {&utf8, &ascii})
        for (int code = 0; code < 256; ++code)
            for (char b : (*table)[static_cast<std::uint8_t>(code)])
                EXPECT_FALSE(static_cast<unsigned char>(b) < 0x20 || b == 0x7F) << "code " << code;
}

}  // namespace
}  // namespace tvx
