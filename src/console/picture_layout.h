// SPDX-License-Identifier: GPL-3.0-or-later
// Where a picture stands on a terminal of character cells, and where the texts it carries go
// when it is drawn in symbols. Pure, shared by both backends.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"

namespace tvx {

// Where a picture goes: `rows` by 80 cells from (column, row), counted from 0, inside the
// 80x25 cells that are centred in the terminal; the picture, shown 4:3, is padded with its
// background to the shape of those cells.
struct PictureLayout {
    int column = 0, row = 0, columns = 0, rows = 0;
    int paddedWidth = 0, paddedHeight = 0, padLeft = 0, padTop = 0;
    bool operator==(const PictureLayout&) const = default;
};
// Cell sizes in pixels, 0 when the terminal does not tell. Pixel graphics keep off the last
// row, so that no terminal scrolls after drawing them. A terminal that draws images of at most
// maxImageWidth x maxImageHeight pixels (0: any) gets its image on as many of those cells as it
// can draw, centred among them, the picture padded to their shape as ever.
PictureLayout pictureLayoutFor(int terminalColumns, int terminalRows, int cellWidth, int cellHeight,
                               bool pixelGraphics, int pictureWidth, int pictureHeight, int maxImageWidth = 0,
                               int maxImageHeight = 0);

// The largest sixel image a terminal draws when it does not say (xterm's default), and the
// smallest picture worth showing in pixels: a terminal that cannot draw this much gets symbols.
inline constexpr int kDefaultSixelLimit = 1000;
inline constexpr int kSmallestPixelPictureWidth = 320, kSmallestPixelPictureHeight = 240;
// Whether the picture, as the layout shows it in cells of this size, is at least that large.
bool pixelPictureLargeEnough(const PictureLayout& layout, int cellWidth, int cellHeight, int pictureWidth,
                             int pictureHeight);

// The characters a picture in symbols is drawn with, as ranges of code points: the blank and
// the block elements that the fonts of terminals contain (xterm's fixed fonts, DejaVu Sans
// Mono), so that no box stands for a missing glyph; the shades are left out, they blend
// colours the picture does not have. The Linux console takes the halves and the full block,
// which every PC font has among its CP437 characters.
struct SymbolRange {
    char32_t first, last;
};
inline constexpr SymbolRange kPictureSymbols[] = {{0x20, 0x20}, {0x2580, 0x2590}, {0x2594, 0x259F}};
inline constexpr SymbolRange kConsoleSymbols[] = {{0x20, 0x20},     {0x2580, 0x2580}, {0x2584, 0x2584},
                                                  {0x2588, 0x2588}, {0x258C, 0x258C}, {0x2590, 0x2590}};

// One character of a picture's text as a cell, column and row counted from 0 inside the
// layout's cells; the background is the picture's.
struct PictureTextCell {
    int column = 0, row = 0;
    std::uint8_t ch = ' ';
    int colour = 0;
    bool operator==(const PictureTextCell&) const = default;
};
// The cells of every text of the picture, in the order the texts were written: each text on
// the row that holds the middle of its box, centred on it, kept inside the cells.
std::vector<PictureTextCell> pictureTextCells(const Picture& picture, const PictureLayout& layout);

}  // namespace tvx
