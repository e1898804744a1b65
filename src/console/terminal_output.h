// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a frame, from the program's own cells: only the cells that changed, with the
// terminal's strings for the cursor, the colours and the attributes (from terminfo), each
// glyph in the terminal's character set. Pure: the strings come in, the bytes go out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.h"

namespace tvx {

// How a PC colour appears on a terminal with `colours` colours: the terminal's foreground and
// background colour numbers (ANSI order) and whether bold stands in for a bright foreground.
struct CursesColour {
    short fg;
    short bg;
    bool bold;
};
CursesColour cursesColourFor(int pcForeground, int pcBackground, int colours);
// A PC colour number in the ANSI order and back: blue and red, cyan and brown swap places.
constexpr int ansiForPc(int colour) {
    constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return (colour & 8) | kSwap[colour & 7];
}

// The bytes of each CP437 glyph in the terminal's character set: UTF-8, or the locale's own
// (wcrtomb), '?' for a glyph it has not. Never a control character.
class GlyphTable {
public:
    explicit GlyphTable(bool utf8);
    std::string_view operator[](std::uint8_t code) const { return {bytes_[code].data(), sizes_[code]}; }

private:
    std::array<std::array<char, 8>, 256> bytes_{};
    std::array<std::uint8_t, 256> sizes_{};
};

// UTF-8 text as the terminal shows it: unchanged on a UTF-8 terminal, else each character in
// the locale's character set, '?' where it has none.
std::string terminalText(std::string_view utf8, bool utf8Terminal);

// The terminal's strings for drawing, padding applied.
struct DrawingStrings {
    std::string resetAttributes, bold, reverse, clear, hideCursor, showCursor;
    std::string autoMarginsOff, autoMarginsOn;
    std::array<std::string, 16> foreground;  // of each colour number the terminal has
    std::array<std::string, 8> background;
    std::function<std::string(int row, int column)> cursorTo;  // 0-based
    std::function<std::string(int columns)> cursorRight;       // empty: the terminal has none
    std::string cursorLeft;                                    // one column; empty: none
    // Erasing blanks in the current colours (only where the terminal erases so: bce).
    std::function<std::string(int count)> eraseCharacters;  // empty: not to be used
    std::string eraseToLineEnd;
    int colours = 0;           // 0: no colours to use; reverse video stands for a background
    bool autoMargins = true;   // writing the last column moves the cursor on (am)
    bool deferredWrap = true;  // ... only with the next character (xenl), so the last cell is safe
};

// What the terminal shows as far as the painter has put it there (the attributes, the cursor),
// and the bytes that change it.
class CellPainter {
public:
    CellPainter(const DrawingStrings& strings, const GlyphTable& glyphs) : s_(strings), glyphs_(glyphs) {}
    void setSize(int rows, int columns) {
        rows_ = rows;
        columns_ = columns;
    }
    // Bytes went to the terminal past the painter: its attributes and cursor are not known.
    void forget(bool cursorVisibilityToo = false);
    // Blanks the terminal in white on black; the cursor goes home. True when the terminal then
    // shows what a blank screen's cells are, so that only other cells need writing.
    bool clear(std::string& out);
    void moveTo(std::string& out, int row, int column);  // 0-based terminal position
    // Text in white on black at the cursor, `width` columns wide.
    void text(std::string& out, std::string_view bytes, int width);
    void cursor(std::string& out, bool visible);
    // The cells of `now` that differ from `before` (every cell without it), the screen's top
    // left at the terminal's row `top`, column `left`.
    void paint(std::string& out, const TextScreen& now, const TextScreen* before, int top, int left);

private:
    struct Pen {
        short fg = -1, bg = -1;  // -1: the terminal's default
        bool bold = false, reverse = false;
        bool operator==(const Pen&) const = default;
    };
    Pen penFor(const Cell& cell) const;
    void setPen(std::string& out, const Pen& pen);
    void put(std::string& out, const Cell& cell);
    int blanksToErase(const Cell* now, int col, int left) const;
    void erase(std::string& out, const Cell& cell, int count, bool toLineEnd);
    void paintRow(std::string& out, const Cell* now, const Cell* before, int row, int left);

    const DrawingStrings& s_;
    const GlyphTable& glyphs_;
    int rows_ = 0, columns_ = 0;
    std::optional<Pen> pen_;
    int row_ = -1, column_ = -1;  // -1: not known
    std::optional<bool> cursorVisible_;
};

}  // namespace tvx
