// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/text_screen.h"

namespace tvx {

namespace {
// Places a 4:3 picture on a terminal in whole cells and works out the padding that keeps its shape
// there. pictureLayoutFor makes the layout; pixelPictureLargeEnough turns it back into pixels on
// the screen, and pictureTextCells uses its padding to carry texts from picture pixels to cells.
// Both need the layout made for the same picture and cell size.
constexpr double kPictureAspect = 4.0 / 3.0;
// Cells of unknown size are taken to be twice as high as wide.
constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;
}  // namespace

PictureLayout pictureLayoutFor(int terminalColumns, int terminalRows, int cellWidth, int cellHeight,
                               bool pixelGraphics, int pictureWidth, int pictureHeight, int maxImageWidth,
                               int maxImageHeight) {
    if (cellWidth <= 0 || cellHeight <= 0) {
        cellWidth = kDefaultCellWidth;
        cellHeight = kDefaultCellHeight;
    }
    PictureLayout l;
    l.columns = kScreenColumns;
    l.rows = pixelGraphics ? kScreenRows - 1 : kScreenRows;
    l.column = terminalColumns > kScreenColumns ? (terminalColumns - kScreenColumns) / 2 : 0;
    l.row = terminalRows > kScreenRows ? (terminalRows - kScreenRows) / 2 : 0;
    if (pixelGraphics && maxImageWidth > 0 && maxImageHeight > 0) {
        // With a limit of 1000 pixels and cells 16 wide, 1000 / 16 = 62 columns remain, moved
        // right by (80 - 62) / 2 = 9.
        const int columns = std::clamp(maxImageWidth / cellWidth, 1, l.columns);
        const int rows = std::clamp(maxImageHeight / cellHeight, 1, l.rows);
        l.column += (l.columns - columns) / 2;
        l.row += (l.rows - rows) / 2;
        l.columns = columns;
        l.rows = rows;
    }
    const double areaAspect =
        static_cast<double>(l.columns * cellWidth) / static_cast<double>(l.rows * cellHeight);
    l.paddedWidth = pictureWidth;
    l.paddedHeight = pictureHeight;
    // Padding goes to one direction only. For 80x25 cells of 8x16 the area is 640:400 = 1.6, so a
    // picture 320 wide is padded to 320 * 1.6 / (4/3) = 384, with 32 on the left.
    if (areaAspect >= kPictureAspect)
        l.paddedWidth = static_cast<int>(std::lround(pictureWidth * areaAspect / kPictureAspect));
    else
        l.paddedHeight = static_cast<int>(std::lround(pictureHeight * kPictureAspect / areaAspect));
    l.padLeft = (l.paddedWidth - pictureWidth) / 2;
    l.padTop = (l.paddedHeight - pictureHeight) / 2;
    return l;
}

bool pixelPictureLargeEnough(const PictureLayout& layout, int cellWidth, int cellHeight, int pictureWidth,
                             int pictureHeight) {
    if (layout.paddedWidth <= 0 || layout.paddedHeight <= 0) return false;
    // The picture's share of the padded width, in screen pixels: 640 * 320 / 384 = 533.
    // Multiplying first keeps the precision, and 64 bits hold the product.
    const std::int64_t width = std::int64_t{layout.columns} * cellWidth * pictureWidth / layout.paddedWidth;
    const std::int64_t height = std::int64_t{layout.rows} * cellHeight * pictureHeight / layout.paddedHeight;
    return width >= kSmallestPixelPictureWidth && height >= kSmallestPixelPictureHeight;
}

std::vector<PictureTextCell> pictureTextCells(const Picture& picture, const PictureLayout& layout) {
    std::vector<PictureTextCell> cells;
    if (layout.paddedWidth <= 0 || layout.paddedHeight <= 0 || layout.columns <= 0 || layout.rows <= 0)
        return cells;
    // Padded picture pixels per cell, not the terminal's pixels: 384 over 80 columns is 4.8.
    const double cellWidth = static_cast<double>(layout.paddedWidth) / layout.columns;
    const double cellHeight = static_cast<double>(layout.paddedHeight) / layout.rows;
    for (const PictureText& t : picture.texts) {
        // Cutting the text to the layout's columns also keeps the upper bound of the clamp for
        // `first` from going below 0.
        const int length = std::min(static_cast<int>(t.text.size()), layout.columns);
        if (length == 0) continue;
        const double middleX = layout.padLeft + t.x + t.width / 2.0;
        const double middleY = layout.padTop + t.y + t.height / 2.0;
        const int row = std::clamp(static_cast<int>(std::floor(middleY / cellHeight)), 0, layout.rows - 1);
        // Five characters around the middle 192 start at 192 / 4.8 - 2.5 = 37.5, rounded to column
        // 38.
        const int first = std::clamp(static_cast<int>(std::lround(middleX / cellWidth - length / 2.0)), 0,
                                     layout.columns - length);
        for (int i = 0; i < length; ++i)
            cells.push_back(
                {first + i, row, static_cast<std::uint8_t>(t.text[static_cast<std::size_t>(i)]), t.colour});
    }
    return cells;
}

}  // namespace tvx
