// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of the stroked font reach their ends, however shallow or steep.
#include <gtest/gtest.h>

#include <string>

#include "title/graphics.h"
#include "title/stroked_font.h"

namespace tvx {
namespace {

struct Extent {
    int pixels = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

Extent inked(const Graphics& g) {
    Extent e;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            if (pixelAt(g, x, y) == 0) continue;
            ++e.pixels;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    return e;
}

// A font whose blank is one stroke between two points; each coordinate is a letter, R is 0.
Graphics drawnStroke(const std::string& points) {
    Graphics g = startGraphics({60, 60}, {});
    g.strokedFont = parseHersheyFont("12345  3JZ" + points + "\n");
    setTextStyle(g, TextFont::Stroked, 1);
    setDrawColour(g, 15);
    drawText(g, 20, 20, " ");
    return g;
}

TEST(TitleLines, AStrokeIsDrawnFromOneEndToTheOtherOnePixelPerStep) {
    struct Case {
        const char* points;
        int dx, dy;
    };
    const Case cases[] = {
        {"MRWS", 10, 1},                    // shallow: one row step in ten
        {"RMSW", 1, 10},                    // steep
        {"MMWW", 10, 10}, {"WSMR", 10, 1},  // drawn backwards
        {"MRWR", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const Extent e = inked(drawnStroke(c.points));
        EXPECT_EQ(e.right - e.left, c.dx);
        EXPECT_EQ(e.bottom - e.top, c.dy);
        EXPECT_EQ(e.pixels, std::max(c.dx, c.dy) + 1);
    }
}

}  // namespace
}  // namespace tvx
