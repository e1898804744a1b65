// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <set>
#include <vector>

#include "support/driver.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// Decodes with libpng's own reader, whatever the file's colour type.
RgbImage readPng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    RgbImage out{static_cast<int>(image.width), static_cast<int>(image.height),
                 std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
    return out;
}

TEST(IconPng, WhatIsWrittenDecodesToTheSamePixels) {
    test::TempDir dir;
    RgbImage image{7, 3, {}};  // not square, and rows of an odd number of bytes
    for (int i = 0; i < 7 * 3 * 3; ++i) image.rgb.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    std::string error;
    ASSERT_TRUE(writePng(dir.path() / "icon.png", image, error)) << error;
    const RgbImage back = readPng(dir.path() / "icon.png");
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, image.rgb);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(IconPng, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(writePng(dir.path() / "missing" / "icon.png", RgbImage{1, 1, {0, 0, 0}}, error));
    EXPECT_NE(error.find("icon.png"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A picture of four by two pixels: white on the left half, red on the right, with a blue
// background colour (what colour 0 shows).
Picture halves() {
    Picture p{4, 2, {15, 15, 4, 4, 15, 15, 4, 4}, {}, {}};
    p.palette[0] = 0x0000FF;
    p.palette[4] = 0xAA0000;
    p.palette[15] = 0xFFFFFF;
    return p;
}

TEST(IconScaling, EachIconPixelIsTheMeanOfThePictureItCovers) {
    using Pixels = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        Square square;
        int size;
        Pixels rgb;
    };
    const Case cases[] = {
        {"one to one", {0, 0, 2}, 2, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"halved", {0, 0, 4}, 2, {255, 255, 255, 170, 0, 0, 0, 0, 255, 0, 0, 255}},
        // 4/3 of a pixel each way: the middle column is half white, half red, the middle row
        // half picture, half background.
        {"a third", {0, 0, 4}, 3, {255, 255, 255, 213, 128, 128, 170, 0, 0,    //
                                   128, 128, 255, 106, 64,  191, 85,  0, 128,  //
                                   0,   0,   255, 0,   0,   255, 0,   0, 255}},
        {"all in one", {0, 0, 4}, 1, {106, 64, 191}},
        {"beyond the edge shows the background", {3, 1, 2}, 2, {170, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbImage icon = scaledSquare(halves(), c.square, c.size);
        EXPECT_EQ(icon.width, c.size);
        EXPECT_EQ(icon.height, c.size);
        EXPECT_EQ(icon.rgb, c.rgb);
    }
}

TEST(IconPicture, TheTitleIsDrawnTheSameOnEveryBuildAndTheSquareHoldsItsComets) {
    const std::vector<fs::path> noFont;
    const Picture title = completedTitle(noFont);
    EXPECT_EQ(completedTitle(noFont), title);
    ASSERT_EQ(title.width, 640);
    ASSERT_EQ(title.height, 480);

    const Square square = iconSquare(title);
    EXPECT_GE(square.x, 0);
    EXPECT_GE(square.y, 0);
    EXPECT_LE(square.x + square.side, title.width);
    EXPECT_LE(square.y + square.side, title.height);
    std::set<int> colours;
    for (int y = square.y; y < square.y + square.side; ++y)
        for (int x = square.x; x < square.x + square.side; ++x)
            colours.insert(title.pixels[static_cast<std::size_t>(y * title.width + x)]);
    EXPECT_GE(colours.size(), 6u) << "the square shows too little of the comets";
}

}  // namespace
}  // namespace tvx
