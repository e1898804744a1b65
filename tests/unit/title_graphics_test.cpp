// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "title/bitmap_font.h"
#include "title/graphics.h"

namespace tvx {
namespace {

// Checks the drawing routines by reading back the pixels they leave. The drawing calls take no
// colour or font of their own, so a test first sets these on the Graphics and then draws. pixelAt
// gives the stored colour number, while shownColourAt gives the one seen once the background
// colour stands in for 0. The hand-made ellipses use two different numbers for outline and
// interior so that rowsOf can tell them apart.
constexpr int kOutline = 1, kFill = 2;

// An empty list of font places means that no stroked font is loaded.
Graphics blank(int width, int height) { return startGraphics({width, height}, {}); }

// The framebuffer as text: '.' untouched, 'o' outline, '+' interior.
std::vector<std::string> rowsOf(const Graphics& g) {
    std::vector<std::string> rows;
    for (int y = 0; y < g.height; ++y) {
        std::string row;
        for (int x = 0; x < g.width; ++x) {
            int c = pixelAt(g, x, y);
            // An unexpected colour becomes '?', which matches no wanted row, so it cannot pass as
            // outline or interior.
            row += c == 0 ? '.' : c == kOutline ? 'o' : c == kFill ? '+' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

struct EllipseCase {
    const char* name;
    int cx, cy, rx, ry;
    // One string for each row from the top, 7 rows of 11 characters, the size of the picture the
    // test draws on.
    std::vector<std::string> want;
};

// An ellipse covers its centre plus and minus the radii: 4 by 2 around (5, 3) spans columns 1 to 9
// and rows 1 to 5. Around (0, 0) the same ellipse must leave just its lower right quarter, with no
// wrapping to the opposite edge.
TEST(TitleGraphics, FilledEllipsesOfSmallRadiiMatchTheirHandMadePixels) {
    // clang-format off
    const EllipseCase cases[] = {
        {"both radii 0: one point", 5, 3, 0, 0,
         {"...........",
          "...........",
          "...........",
          ".....o.....",
          "...........",
          "...........",
          "..........."}},
        {"vertical radius 0: a row, all outline", 5, 3, 2, 0,
         {"...........",
          "...........",
          "...........",
          "...ooooo...",
          "...........",
          "...........",
          "..........."}},
        {"horizontal radius 0: a column", 5, 3, 0, 2,
         {"...........",
          ".....o.....",
          ".....o.....",
          ".....o.....",
          ".....o.....",
          ".....o.....",
          "..........."}},
        {"2 by 1", 5, 3, 2, 1,
         {"...........",
          "...........",
          "....ooo....",
          "...o+++o...",
          "....ooo....",
          "...........",
          "..........."}},
        {"4 by 2", 5, 3, 4, 2,
         {"...........",
          "...ooooo...",
          ".oo+++++oo.",
          ".o+++++++o.",
          ".oo+++++oo.",
          "...ooooo...",
          "..........."}},
        {"4 by 2 around the top left corner: only the part inside is drawn", 0, 0, 4, 2,
         {"++++o......",
          "+++oo......",
          "ooo........",
          "...........",
          "...........",
          "...........",
          "..........."}},
    };
    // clang-format on
    for (const EllipseCase& c : cases) {
        // A new picture for each case, since rowsOf compares every pixel and earlier shapes would
        // remain.
        Graphics g = blank(11, 7);
        setDrawColour(g, kOutline);
        setSolidFill(g, kFill);
        fillEllipse(g, c.cx, c.cy, c.rx, c.ry);
        EXPECT_EQ(rowsOf(g), c.want) << c.name;
    }
}

// With radii 69 and 27 around (100, 50) the outline must stand at x = 31 and 169 and at y = 23 and
// 77, and the next pixel outwards must be untouched.
TEST(TitleGraphics, AnEllipseReachesExactlyItsRadiiOut) {
    const struct {
        int rx, ry;
    } cases[] = {{69, 27}, {35, 14}, {10, 4}, {7, 1}};
    for (auto [rx, ry] : cases) {
        Graphics g = blank(200, 100);
        setDrawColour(g, kOutline);
        setSolidFill(g, kFill);
        fillEllipse(g, 100, 50, rx, ry);
        SCOPED_TRACE(std::to_string(rx) + " x " + std::to_string(ry));
        // The sign mirrors the four checks, so a shape that is one pixel longer on one side fails.
        for (int side : {-1, 1}) {
            EXPECT_EQ(pixelAt(g, 100 + side * rx, 50), kOutline);
            EXPECT_EQ(pixelAt(g, 100 + side * (rx + 1), 50), 0);
            EXPECT_EQ(pixelAt(g, 100, 50 + side * ry), kOutline);
            EXPECT_EQ(pixelAt(g, 100, 50 + side * (ry + 1)), 0);
        }
        EXPECT_EQ(pixelAt(g, 100, 50), kFill);
    }
}

// Magnification 2 turns an 8 by 8 glyph into a 16 by 16 cell, so "o" starts at x = 10 + 16 = 26,
// and picture pixel (x, y) of a cell comes from glyph pixel (x / 2, y / 2).
TEST(TitleGraphics, BitmapTextIsEachGlyphMagnifiedAtItsPointInTheDrawingColour) {
    Graphics g = blank(100, 40);
    setDrawColour(g, 12);
    setTextStyle(g, TextFont::Bitmap, 2);
    drawText(g, 10, 5, "Ko");
    for (int i = 0; i < 2; ++i) {
        // Plain char may be signed; the cast keeps the character code within 0 to 255.
        const BitmapGlyph& glyph = bitmapGlyph(static_cast<std::uint8_t>("Ko"[i]));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(pixelAt(g, 10 + 16 * i + x, 5 + y), glyphPixel(glyph, x / 2, y / 2) ? 12 : 0)
                    << "character " << i << " at (" << x << ", " << y << ")";
    }
    // Nothing outside the two glyph cells.
    int outside = 0;
    // The two cells cover x from 10 to 41 and y from 5 to 20, so 42 and 21 are the first
    // coordinates beyond them.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if ((x < 10 || x >= 42 || y < 5 || y >= 21) && pixelAt(g, x, y) != 0) ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(TitleGraphics, EveryCharacterTheTitleWritesHasAGlyph) {
    for (char c : std::string("KonzetraiTALVOREX1.0abcdefghijklmnopqrstuvwxyzBCDFGHJMNPQSUWYZ23456789")) {
        const BitmapGlyph& glyph = bitmapGlyph(static_cast<std::uint8_t>(c));
        int set = 0;
        // Counts rows with ink, not pixels; a glyph whose rows are all zero gives 0 and fails.
        for (std::uint8_t row : glyph) set += row != 0;
        EXPECT_GT(set, 0) << c;
    }
}

// Every text drawn is noted with the smallest box around the pixels it set, its text and colour;
// a text that sets no pixel inside the picture is not noted.
TEST(TitleGraphics, EachTextIsNotedWithTheBoxOfItsPixels) {
    // The stroked case needs this installed file; without it the test fails at the strokedFont
    // check instead of falling back to the bitmap font.
    const std::filesystem::path font[] = {"/usr/share/hershey-fonts/timesr.jhf"};
    const struct {
        const char* name;
        TextFont textFont;
        int size, x, y;
        std::string text;
        bool noted;
    } cases[] = {
        {"bitmap letter", TextFont::Bitmap, 2, 26, 10, "K", true},
        {"bitmap word with blanks", TextFont::Bitmap, 1, 3, 40, "T A  1.0", true},
        {"stroked word", TextFont::Stroked, 1, 20, 50, "Kopftraining", true},
        {"partly outside", TextFont::Bitmap, 2, 150, -6, "xyz", true},
        {"a blank sets nothing", TextFont::Bitmap, 2, 10, 10, " ", false},
        {"wholly outside", TextFont::Bitmap, 2, 300, 10, "K", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting afresh empties the list of notes, so it holds one entry or none after a single
        // drawText.
        Graphics g = startGraphics({200, 100}, font);
        ASSERT_TRUE(g.strokedFont.has_value());
        setDrawColour(g, 11);
        setTextStyle(g, c.textFont, c.size);
        drawText(g, c.x, c.y, c.text);
        // Must stop on a mismatch, because texts[0] is read next.
        ASSERT_EQ(g.texts.size(), c.noted ? 1u : 0u);
        if (!c.noted) continue;
        const PictureText& t = g.texts[0];
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.colour, 11);
        // The limits start inverted, so the first inked pixel sets all four. Only one text is
        // drawn, so every non-zero pixel belongs to it.
        int left = g.width, top = g.height, right = -1, bottom = -1;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (pixelAt(g, x, y) != 0) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        EXPECT_EQ(t.x, left);
        EXPECT_EQ(t.y, top);
        // Both edges are inside the box, hence the + 1: columns 26 to 39 make a width of 14. For
        // the text at y = -6 the rows cut off above the picture do not count.
        EXPECT_EQ(t.width, right - left + 1);
        EXPECT_EQ(t.height, bottom - top + 1);
        EXPECT_EQ(pictureOf(g).texts, g.texts);
    }
}

TEST(TitleGraphics, TheBackgroundColourIsWhatColourZeroShows) {
    Graphics g = blank(8, 4);
    setDrawColour(g, 4);
    setSolidFill(g, 4);
    // Radii of 0 draw a single point in the drawing colour, at (1, 1).
    fillEllipse(g, 1, 1, 0, 0);
    // Set after drawing on purpose: pixels keep their colour numbers, and only what 0 stands for
    // changes, which also shows in palette[0] below.
    setBackgroundColour(g, 7);
    EXPECT_EQ(shownColourAt(g, 5, 2), 7);
    EXPECT_EQ(shownColourAt(g, 1, 1), 4);
    Picture p = pictureOf(g);
    EXPECT_EQ(p.width, 8);
    EXPECT_EQ(p.height, 4);
    EXPECT_EQ(p.palette[0], 0xAAAAAAu);  // light grey
    EXPECT_EQ(p.palette[4], 0xAA0000u);  // red
    EXPECT_EQ(p.palette[15], 0xFFFFFFu);
    // Pixels are stored row by row, so (1, 1) is at y * width + x = 9.
    EXPECT_EQ(p.pixels[1 * 8 + 1], 4);
}

}  // namespace
}  // namespace tvx
