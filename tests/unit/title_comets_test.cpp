// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "title/graphics.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

// Checks the geometry and colours of the title's comets, first as numbers and then as pixels.
// cometEllipses yields the ellipses of one letter from the largest to a single point, and they
// must be drawn in that order because later ones cover earlier ones. The positions rest on nearest
// and the colours on cometColour, so those two are tested first. The two constants are the highest
// coordinates of a 640 by 480 picture.
constexpr int kMaxX = 639, kMaxY = 479;

TEST(TitleComets, NearestRoundsHalvesAwayFromZero) {
    const struct {
        double x;
        int want;
    } cases[] = {{0.5, 1}, {-0.5, -1}, {1.5, 2}, {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.6, -3}, {0.0, 0}};
    for (auto [x, want] : cases) EXPECT_EQ(nearest(x), want) << x;
}

// The rows sit on both sides of the band edges, such as 101 and 100 or 41 and 40, so a shifted
// comparison shows up. The offset is added to the base colour: base 2 at s = 30 gives 2 + 5 = 7.
TEST(TitleComets, TheCometColourFollowsTheSizeValue) {
    const struct {
        int s, offset;
    } cases[] = {{138, 0}, {101, 0}, {100, 4}, {41, 4}, {40, 5}, {26, 5}, {25, 6}, {11, 6},
                 {10, 7},  {6, 7},   {5, 8},   {4, 8},  {3, 9},  {1, 9},  {0, 9}};
    for (int c = 0; c <= 4; ++c)
        for (auto [s, offset] : cases) EXPECT_EQ(cometColour(c, s), c + offset) << "c " << c << ", s " << s;
}

TEST(TitleComets, EachCometIs139EllipsesShrinkingFromTheBottomCentreToItsLetter) {
    const char* word = "Konzentration";
    for (int n = 1; n <= kTitleLetters; ++n) {
        SCOPED_TRACE("letter " + std::to_string(n));
        // Letters are numbered from 1, hence n - 1 for the index into the word and for the
        // 49-pixel spacing.
        const TitleLetter letter = titleLetter(n);
        EXPECT_EQ(letter.letter, word[n - 1]);
        EXPECT_EQ(letter.x, 26 + 49 * (n - 1));
        EXPECT_EQ(letter.y, 100);

        const auto comet = cometEllipses(n, 2, kMaxX, kMaxY);
        // Stops here on a wrong count, since front() and back() below need a filled list.
        ASSERT_EQ(comet.size(), 139u);
        for (std::size_t i = 0; i < comet.size(); ++i) {
            const CometEllipse& e = comet[i];
            ASSERT_EQ(e.s, 138 - static_cast<int>(i));
            // Both radii use integer division: s = 138 gives 69 and 27, and s = 4 gives 2 and 0, a
            // flat row.
            ASSERT_EQ(e.rx, e.s / 2);
            ASSERT_EQ(e.ry, e.s / 5);
            ASSERT_EQ(e.colour, cometColour(2, e.s));
        }
        // Near (320, 407) at the start, and the end point.
        EXPECT_LE(std::abs(comet.front().cx - 320), 4);
        EXPECT_EQ(comet.front().cy, 407);
        EXPECT_EQ(comet.back().cx, letter.x + (n <= 6 ? 14 : 0));
        EXPECT_EQ(comet.back().cy, 200);
    }
    EXPECT_EQ(cometEllipses(2, 0, kMaxX, kMaxY).back().cx, 89);
}

// The product is rounded before it is added or taken away. For letter 12, 241.5 becomes 242 and
// 565 - 242 = 323; rounding the finished 323.5 would give 324.
TEST(TitleComets, ProductsEndingInAHalfRoundAwayFromZero) {
    const struct {
        int letter, s, cx, cy;
    } cases[] = {
        {2, 10, 89 + 17, 200 + 15},       // 1.65 x 10 = 16.5
        {6, 138, 285 + 35, 200 + 207},    // 0.25 x 138 = 34.5
        {12, 138, 565 - 242, 200 + 207},  // 1.75 x 138 = 241.5, taken away
        {1, 137, 40 + 274, 200 + 206},    // 1.5 x 137 = 205.5
        {13, 5, 614 - 11, 200 + 8},       // 2.1 x 5 = 10.5; 1.5 x 5 = 7.5
        {8, 10, 369 - 4, 200 + 15},       // 0.35 x 10 = 3.5
    };
    for (const auto& c : cases) {
        const auto comet = cometEllipses(c.letter, 0, kMaxX, kMaxY);
        // Index 0 holds s = 138, so s = 5 is at index 133.
        const CometEllipse& e = comet[static_cast<std::size_t>(138 - c.s)];
        EXPECT_EQ(e.cx, c.cx) << "letter " << c.letter << ", s " << c.s;
        EXPECT_EQ(e.cy, c.cy) << "letter " << c.letter << ", s " << c.s;
    }
}

// Every ellipse lies wholly above the ones drawn before it, so the lowest point of each stays
// visible: its colour is the colour the comet had at that size.
TEST(TitleComets, ACometOfBaseColourZeroIsInvisibleOnBlackWhileSIsAboveOneHundred) {
    Graphics g = startGraphics({640, 480}, {});
    const auto comet = cometEllipses(7, 0, kMaxX, kMaxY);
    for (const CometEllipse& e : comet) drawCometEllipse(g, e);
    // A second loop, because the pixels only count once the whole comet is drawn. The lowest point
    // climbs with every step, as from 208 + 1 = 209 at s = 5 to 206 + 0 = 206 at s = 4, so no
    // later ellipse reaches it.
    for (const CometEllipse& e : comet) {
        const int lowest = shownColourAt(g, e.cx, e.cy + e.ry);
        if (e.s > 100)
            EXPECT_EQ(lowest, 0) << "s " << e.s;
        else
            EXPECT_EQ(lowest, cometColour(0, e.s)) << "s " << e.s;
    }
    EXPECT_EQ(shownColourAt(g, 320, 200 + 150 + 20), 4);  // s = 100: colour 4, the first one seen
    EXPECT_EQ(shownColourAt(g, 320, 200), 9);             // the end point, the letter's colour
}

}  // namespace
}  // namespace tvx
