// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures in symbols at every cell size a terminal may have: what the backend writes is read
// back by libvterm, each block element turned into the eighths of its cell it covers, and
// compared with the framebuffer, padded as the layout has it. A picture read with the wrong
// row length comes out sheared: its lines run slanted, its cells stand in the wrong places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/picture_layout.h"
#include "console/terminal_backend.h"
#include "pseudo_terminal.h"
#include "support/driver.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

using test::PseudoTerminal;

constexpr int kEighths = 8;
constexpr int kMeanTolerance = 32;

// The eighths of a cell (x, y from the top left, 0 to 7) that a block element covers in its
// foreground; -1 for a character that is no block element.
int coverage(char32_t ch, int x, int y) {
    if (ch == 0 || ch == U' ') return 0;
    if (ch == 0x2580) return y < 4;
    if (ch >= 0x2581 && ch <= 0x2588) return y >= 8 - static_cast<int>(ch - 0x2580);
    if (ch >= 0x2589 && ch <= 0x258F) return x < 8 - static_cast<int>(ch - 0x2588);
    if (ch == 0x2590) return x >= 4;
    if (ch == 0x2594) return y < 1;
    if (ch == 0x2595) return x >= 7;
    // The quadrants, as bits: upper left 1, upper right 2, lower left 4, lower right 8.
    constexpr int kQuadrants[] = {4, 8, 1, 1 | 4 | 8, 1 | 8, 1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4, 2 | 4 | 8};
    if (ch >= 0x2596 && ch <= 0x259F) {
        const int bit = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);
        return (kQuadrants[ch - 0x2596] >> bit) & 1;
    }
    return -1;
}

// Among the symbols pictures are drawn with. A terminal's bold fonts lack most block
// elements, so none is written bold.
bool isPictureSymbol(char32_t ch) {
    if (ch == 0) ch = U' ';
    for (const SymbolRange& r : kPictureSymbols)
        if (ch >= r.first && ch <= r.last) return coverage(ch, 0, 0) >= 0;
    return false;
}

std::uint32_t rgbOf(const VTermColor& c) {
    if (!VTERM_COLOR_IS_RGB(&c)) return 0xFF000000u;
    return static_cast<std::uint32_t>(c.rgb.red) << 16 | static_cast<std::uint32_t>(c.rgb.green) << 8 |
           c.rgb.blue;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0})
        d = std::max(d,
                     std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// The colour number the framebuffer shows at a pixel of the padded picture, the texts' boxes
// blank as the symbols have them.
struct PaddedPicture {
    const Picture& picture;
    PictureLayout layout;
    std::vector<std::uint8_t> blanked;

    PaddedPicture(const Picture& p, const PictureLayout& l) : picture(p), layout(l), blanked(p.pixels) {
        for (const PictureText& t : p.texts)
            for (int y = std::max(t.y, 0); y < std::min(t.y + t.height, p.height); ++y)
                for (int x = std::max(t.x, 0); x < std::min(t.x + t.width, p.width); ++x)
                    blanked[static_cast<std::size_t>(y * p.width + x)] = 0;
    }
    int at(int x, int y) const {
        x -= layout.padLeft;
        y -= layout.padTop;
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return 0;
        return blanked[static_cast<std::size_t>(y * picture.width + x)] & 0x0F;
    }
    // The mean colour of the pixels whose middles lie in the cell, 0xRRGGBB.
    std::uint32_t meanColour(int column, int row) const {
        const double w = static_cast<double>(layout.paddedWidth) / layout.columns;
        const double h = static_cast<double>(layout.paddedHeight) / layout.rows;
        const int x0 = static_cast<int>(std::ceil(column * w - 0.5)),
                  x1 = static_cast<int>(std::ceil((column + 1) * w - 0.5));
        const int y0 = static_cast<int>(std::ceil(row * h - 0.5)),
                  y1 = static_cast<int>(std::ceil((row + 1) * h - 0.5));
        double sum[3] = {};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t c = picture.palette[static_cast<std::size_t>(at(x, y))];
                for (int i = 0; i < 3; ++i) sum[i] += (c >> (16 - 8 * i)) & 0xFF;
            }
        const double n = static_cast<double>((x1 - x0) * (y1 - y0));
        std::uint32_t mean = 0;
        for (int i = 0; i < 3; ++i) mean = mean << 8 | static_cast<std::uint32_t>(std::lround(sum[i] / n));
        return mean;
    }
    // The one colour of every pixel the cell touches, or -1 when they differ.
    int uniformColour(int column, int row) const {
        const int x0 = column * layout.paddedWidth / layout.columns;
        const int x1 = ((column + 1) * layout.paddedWidth + layout.columns - 1) / layout.columns;
        const int y0 = row * layout.paddedHeight / layout.rows;
        const int y1 = ((row + 1) * layout.paddedHeight + layout.rows - 1) / layout.rows;
        const int colour = at(x0, y0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y) != colour) return -1;
        return colour;
    }
};

// Where the terminal differs from the framebuffer: every cell that the framebuffer fills with
// one colour must show that colour in all its eighths, and every cell must be drawn with
// block elements, apart from the cells of the picture's texts.
struct Comparison {
    int uniformCells = 0;            // cells compared
    std::vector<int> cellsOfColour;  // of them, per colour number
    int drawnCells = 0;              // cells whose mean is not the background
    int wrong = 0;
    std::string first;
    int badSymbols = 0;  // of the wrong ones, those of a character that is no symbol, or bold
    std::string firstBadSymbol;
};

Comparison compare(const PseudoTerminal& pty, const Picture& p, const PictureLayout& layout) {
    const PaddedPicture padded(p, layout);
    std::set<std::pair<int, int>> textCells;
    for (const PictureTextCell& c : pictureTextCells(p, layout)) textCells.insert({c.column, c.row});
    Comparison result;
    result.cellsOfColour.assign(16, 0);
    auto fail = [&](int column, int row, const std::string& what) {
        if (result.wrong++ == 0) {
            std::ostringstream s;
            s << "cell (" << column + 1 << ", " << row + 1 << ") " << what;
            result.first = s.str();
        }
    };
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column) {
            if (textCells.count({column, row}) != 0) continue;
            const VTermScreenCell cell = pty.cell(layout.row + row + 1, layout.column + column + 1);
            const char32_t ch = cell.chars[0];
            if (!isPictureSymbol(ch) || cell.attrs.bold) {
                std::ostringstream s;
                s << "shows U+" << std::hex << static_cast<std::uint32_t>(ch)
                  << (cell.attrs.bold ? " in bold" : ", none of the picture's symbols");
                if (result.badSymbols++ == 0) result.firstBadSymbol = s.str();
                fail(column, row, s.str());
                continue;
            }
            // Whatever its symbol, a cell shows the framebuffer's mean colour: the symbol's two
            // colours are the means of the pixels on either side of it.
            std::uint32_t fg = rgbOf(cell.fg), bg = rgbOf(cell.bg);
            if (cell.attrs.reverse) std::swap(fg, bg);
            double sum[3] = {};
            for (int y = 0; y < kEighths; ++y)
                for (int x = 0; x < kEighths; ++x) {
                    const std::uint32_t c = coverage(ch, x, y) ? fg : bg;
                    for (int i = 0; i < 3; ++i) sum[i] += (c >> (16 - 8 * i)) & 0xFF;
                }
            std::uint32_t shownMean = 0;
            for (int i = 0; i < 3; ++i)
                shownMean = shownMean << 8 | static_cast<std::uint32_t>(std::lround(sum[i] / 64));
            const std::uint32_t wantMean = padded.meanColour(column, row);
            if (wantMean != p.palette[0]) ++result.drawnCells;
            if (channelDistance(shownMean, wantMean) > kMeanTolerance) {
                std::ostringstream s;
                s << "has the mean colour " << std::hex << shownMean << " instead of " << wantMean;
                fail(column, row, s.str());
                continue;
            }
            const int colour = padded.uniformColour(column, row);
            if (colour < 0) continue;
            ++result.uniformCells;
            ++result.cellsOfColour[static_cast<std::size_t>(colour)];
            const std::uint32_t want = p.palette[static_cast<std::size_t>(colour)];
            for (int y = 0; y < kEighths; ++y)
                for (int x = 0; x < kEighths; ++x) {
                    const std::uint32_t got = coverage(ch, x, y) ? fg : bg;
                    if (channelDistance(got, want) > 8) {
                        std::ostringstream s;
                        s << "shows " << std::hex << got << " in eighth (" << std::dec << x << ", " << y
                          << ") instead of colour " << colour;
                        fail(column, row, s.str());
                        y = x = kEighths;
                    }
                }
        }
    return result;
}

// Pictures of straight lines, each two cells thick at the given cell size, in colour 15 on 0:
// vertical, horizontal, both diagonals, and a frame along the picture's edges.
std::vector<Picture> linePictures(const PictureLayout& layout) {
    const double cellWidth = static_cast<double>(layout.paddedWidth) / layout.columns;
    const double cellHeight = static_cast<double>(layout.paddedHeight) / layout.rows;
    const int w = 640, h = 480;
    auto make = [&](auto onLine) {
        Picture p;
        p.width = w;
        p.height = h;
        p.palette[15] = 0xFFFFFF;
        p.palette[12] = 0xFF5555;
        p.pixels.assign(static_cast<std::size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (int c = onLine(x, y))
                    p.pixels[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(c);
        return p;
    };
    const double thickX = 2.5 * cellWidth, thickY = 2.5 * cellHeight;
    // Diagonals: thick enough across for whole cells to lie on them.
    const double across = 2.5 * (cellWidth + cellHeight);
    return {
        make([&](int x, int) { return std::abs(x - 200) < thickX / 2 ? 15 : 0; }),
        make([&](int, int y) { return std::abs(y - 300) < thickY / 2 ? 15 : 0; }),
        make(
            [&](int x, int y) { return std::abs(x - y * w / static_cast<double>(h)) < across / 2 ? 15 : 0; }),
        make([&](int x, int y) {
            return std::abs(x - (w - y * w / static_cast<double>(h))) < across / 2 ? 12 : 0;
        }),
        make([&](int x, int y) {
            return x < thickX || y < thickY || x >= w - thickX || y >= h - thickY ? 15 : 0;
        }),
    };
}

// The animated title as it grows, a few of its frames and the finished picture.
const std::vector<Picture>& titleFrames() {
    static const std::vector<Picture> frames = [] {
        test::Driver d;
        d.backend().setPictureSupport(true);
        d.start([](Session& s) { return titleScreen(s) ? 0 : 1; });
        std::vector<Picture> chosen;
        const auto& shown = d.backend().pictures();
        for (std::size_t i : {shown.size() / 3, 2 * shown.size() / 3, shown.size() - 1})
            chosen.push_back(shown[i].picture);
        return chosen;
    }();
    return frames;
}

// One terminal of 80x25 cells, its font changed from one cell size to the next.
class SymbolsAtEveryCellSize : public ::testing::TestWithParam<int> {};

TEST_P(SymbolsAtEveryCellSize, LinesAndTheTitleStandWhereTheFramebufferHasThem) {
    const int cellWidth = GetParam();
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    for (int cellHeight = 10; cellHeight <= 40; ++cellHeight) {
        SCOPED_TRACE(::testing::Message() << "cells of " << cellWidth << "x" << cellHeight);
        pty.setPixelSize(80 * cellWidth, 25 * cellHeight);
        const PictureLayout layout = pictureLayoutFor(80, 25, cellWidth, cellHeight, false, 640, 480);
        std::vector<Picture> pictures = linePictures(layout);
        const std::size_t lines = pictures.size();
        pictures.insert(pictures.end(), titleFrames().begin(), titleFrames().end());
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            SCOPED_TRACE(i < lines ? "line picture " + std::to_string(i + 1)
                                   : "title frame " + std::to_string(i - lines + 1));
            backend.showPicture(pictures[i]);
            pty.settle();
            const Comparison c = compare(pty, pictures[i], layout);
            EXPECT_EQ(c.wrong, 0) << c.first;
            // The comparison saw the lines and the comets, not only the background.
            EXPECT_GE(c.drawnCells, 30);
            EXPECT_GE(c.uniformCells - c.cellsOfColour[0], i < lines ? 10 : 1);
            if (c.wrong != 0) return;
        }
    }
    backend.restore();
}

// xterm as it starts on a plain Debian desktop: TERM=xterm, eight colours, cells of 6x13.
TEST(SymbolsInEightColours, OnlyThePicturesSymbolsNoneOfThemBold) {
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    PseudoTerminal pty(25, 80, {.pixelWidth = 480, .pixelHeight = 325});
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm", false});
    const PictureLayout layout = pictureLayoutFor(80, 25, 6, 13, false, 640, 480);
    for (const Picture& p : titleFrames()) {
        backend.showPicture(p);
        pty.settle();
        const Comparison c = compare(pty, p, layout);
        // Eight colours cannot show the palette's own: only the symbols are compared.
        EXPECT_EQ(c.badSymbols, 0) << c.firstBadSymbol;
    }
    backend.restore();
}

INSTANTIATE_TEST_SUITE_P(CellWidths, SymbolsAtEveryCellSize, ::testing::Range(5, 21),
                         [](const auto& p) { return std::to_string(p.param) + "PixelsWide"; });

}  // namespace
}  // namespace tvx
