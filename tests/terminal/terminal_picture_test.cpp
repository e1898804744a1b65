#include <gtest/gtest.h>

#include "console/terminal_backend.h"

namespace tvx {
namespace {

// A 4:3 picture fills the 80x25 cells, padded at the sides (or above and below) to their shape,
// and the cells stand centred in a larger terminal.
TEST(TerminalPicture, ThePictureKeepsItsShapeInsideTheCentredEightyByTwentyFiveCells) {
    const struct {
        const char* name;
        int columns, rows, cellWidth, cellHeight;
        bool pixels;
        int pictureWidth, pictureHeight;
        PictureLayout want;
    } cases[] = {
        {"cells of unknown size, twice as high as wide",
         80,
         25,
         0,
         0,
         false,
         640,
         480,
         {0, 0, 80, 25, 768, 480, 64, 0}},
        {"a larger terminal", 100, 31, 8, 16, false, 640, 480, {10, 3, 80, 25, 768, 480, 64, 0}},
        {"pixel graphics keep off the last row",
         80,
         25,
         10,
         20,
         true,
         640,
         480,
         {0, 0, 80, 24, 800, 480, 80, 0}},
        {"narrow cells: padded above and below",
         80,
         25,
         4,
         20,
         false,
         640,
         480,
         {0, 0, 80, 25, 640, 1000, 0, 260}},
        {"a 640x350 picture is shown 4:3 as well",
         81,
         26,
         8,
         16,
         false,
         640,
         350,
         {0, 0, 80, 25, 768, 350, 64, 0}},
    };
    for (const auto& c : cases) {
        PictureLayout got = pictureLayoutFor(c.columns, c.rows, c.cellWidth, c.cellHeight, c.pixels,
                                             c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(got.column, c.want.column) << c.name;
        EXPECT_EQ(got.row, c.want.row) << c.name;
        EXPECT_EQ(got.columns, c.want.columns) << c.name;
        EXPECT_EQ(got.rows, c.want.rows) << c.name;
        EXPECT_EQ(got.paddedWidth, c.want.paddedWidth) << c.name;
        EXPECT_EQ(got.paddedHeight, c.want.paddedHeight) << c.name;
        EXPECT_EQ(got.padLeft, c.want.padLeft) << c.name;
        EXPECT_EQ(got.padTop, c.want.padTop) << c.name;
    }
}

}  // namespace
}  // namespace tvx
