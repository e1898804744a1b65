// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "title/bitmap_font.h"
#include "title/graphics.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

// Draws the plain title on a 640 by 350 picture and accounts for every pixel of it. The name is
// compared glyph by glyph at its fixed place, and everything outside that strip is either
// background, part of the title line or counted as stray. The title line is judged by its bounding
// box alone, because its shape depends on whether a stroked font was loaded.
constexpr const char* kDebianFont = "/usr/share/hershey-fonts/timesr.jhf";
constexpr std::string_view kName = "T A L V O R E X   1.0";

// Starts inverted, so the first point added sets all four sides; if nothing is added, left stays
// at 1 << 20 and fails the upper limit on it.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

// On 640x350: the name at (106, 69) in the bitmap font, magnification 2; the title line at
// (319, 170); red on light grey; with the stroked font and without it.
TEST(TitlePlain, RedSpacedOutNameAndTheTitleLineBelowItOnLightGrey) {
    const std::filesystem::path withFont[] = {kDebianFont};
    for (bool font : {true, false}) {
        SCOPED_TRACE(font ? "stroked font" : "no stroked font");
        // Both branches are spelled out as spans because the conditional needs one common type.
        Graphics g = startGraphics({640, 350}, font ? std::span<const std::filesystem::path>(withFont)
                                                    : std::span<const std::filesystem::path>());
        ASSERT_EQ(g.strokedFont.has_value(), font);
        drawPlainTitle(g);

        // 21 characters of 16 pixels make 336, so the name covers x from 106 to 441.
        const int nameX = 106, nameY = 69, nameWidth = 16 * static_cast<int>(kName.size());
        for (std::size_t i = 0; i < kName.size(); ++i) {
            const BitmapGlyph& glyph = bitmapGlyph(static_cast<std::uint8_t>(kName[i]));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(shownColourAt(g, nameX + 16 * static_cast<int>(i) + x, nameY + y),
                              glyphPixel(glyph, x / 2, y / 2) ? 4 : 7)
                        << "'" << kName[i] << "' at (" << x << ", " << y << ")";
        }
        Box line;
        int stray = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const int c = shownColourAt(g, x, y);
                const bool inName = x >= nameX && x < nameX + nameWidth && y >= nameY && y < nameY + 16;
                if (inName) continue;
                // Red above row 170 counts as stray, as does a colour other than red and light
                // grey.
                if (c == 4 && y >= 170)
                    line.add(x, y);
                else if (c != 7)
                    ++stray;
            }
        EXPECT_EQ(stray, 0);
        // The few pixels of tolerance leave room for the space before the first letter's ink,
        // which may differ between the two fonts.
        EXPECT_GE(line.left, 319);
        EXPECT_LE(line.left, 325);
        EXPECT_GE(line.top, 170);
        EXPECT_LE(line.top, 176);
        EXPECT_GT(line.right - line.left, 100);
    }
}

TEST(TitlePlain, TheTitleLineIsPutTogetherFromTheLetterTables) { EXPECT_EQ(titleLine(), "Kopftraining"); }

}  // namespace
}  // namespace tvx
