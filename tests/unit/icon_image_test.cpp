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

// Decodes with libpng's own reader, whatever the file's colour type; the colour type the file
// has in `fileFormat`.
RgbaImage readPng(const fs::path& file, png_uint_32* fileFormat = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    if (fileFormat != nullptr) *fileFormat = image.format;
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out{static_cast<int>(image.width), static_cast<int>(image.height),
                  std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
    return out;
}

TEST(IconPng, WhatIsWrittenDecodesToTheSamePixelsWithTheirOpacity) {
    test::TempDir dir;
    RgbaImage image{7, 3, {}};  // not square
    for (int i = 0; i < 7 * 3 * 4; ++i) image.rgba.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    std::string error;
    ASSERT_TRUE(writePng(dir.path() / "icon.png", image, error)) << error;
    png_uint_32 format = 0;
    const RgbaImage back = readPng(dir.path() / "icon.png", &format);
    EXPECT_EQ(format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(IconPng, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    test::TempDir dir;
    std::string error;
    EXPECT_FALSE(writePng(dir.path() / "missing" / "icon.png", RgbaImage{1, 1, {0, 0, 0, 255}}, error));
    EXPECT_NE(error.find("icon.png"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A picture of four by two pixels: white on the left half, red on the right, and a blue
// background colour (what colour 0 shows) that the icon must not show.
Picture halves() {
    Picture p{4, 2, {15, 15, 4, 4, 15, 15, 4, 4}, {}, {}};
    p.palette[0] = 0x0000FF;
    p.palette[4] = 0xAA0000;
    p.palette[15] = 0xFFFFFF;
    return p;
}

TEST(IconScaling, EachIconPixelIsTheMeanOfTheMotifItCoversAsOpaqueAsTheMotifCoversIt) {
    using Pixels = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        Picture picture;
        Square square;
        int size;
        Pixels rgba;
    };
    Picture holes = halves();  // background inside the picture: one pixel on each side
    holes.pixels = {0, 15, 4, 4, 15, 15, 4, 0};
    const Case cases[] = {
        {"one to one",
         halves(),
         {0, 0, 2},
         2,
         {255, 255, 255, 255, 255, 255, 255, 255,  //
          255, 255, 255, 255, 255, 255, 255, 255}},
        // Below the picture's edge lies background: see-through.
        {"halved",
         halves(),
         {0, 0, 4},
         2,
         {255, 255, 255, 255, 170, 0, 0, 255,  //
          0, 0, 0, 0, 0, 0, 0, 0}},
        // 4/3 of a pixel each way: the middle column is half white, half red, the middle row
        // half picture, half beyond its edge, so half opaque in the motif's own colours.
        {"a third", halves(), {0, 0, 4}, 3, {255, 255, 255, 255, 213, 128, 128, 255, 170, 0, 0, 255,  //
                                             255, 255, 255, 128, 213, 128, 128, 128, 170, 0, 0, 128,  //
                                             0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0}},
        {"all in one", halves(), {0, 0, 4}, 1, {213, 128, 128, 128}},
        {"beyond the edge", halves(), {3, 1, 2}, 2, {170, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"background inside the picture", holes, {0, 0, 2}, 1, {255, 255, 255, 191}},
        {"background alone", holes, {0, 0, 1}, 1, {0, 0, 0, 0}},
        {"three quarters red", holes, {2, 0, 2}, 1, {170, 0, 0, 191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage icon = scaledSquare(c.picture, c.square, c.size);
        EXPECT_EQ(icon.width, c.size);
        EXPECT_EQ(icon.height, c.size);
        EXPECT_EQ(icon.rgba, c.rgba);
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

    // The icon: the comets on a see-through background, none of it black and opaque.
    const RgbaImage icon = scaledSquare(title, square, 64);
    std::size_t clear = 0, opaque = 0;
    for (std::size_t at = 0; at < icon.rgba.size(); at += 4) {
        const std::uint8_t* p = &icon.rgba[at];
        if (p[3] == 0) {
            ++clear;
            EXPECT_EQ(p[0] + p[1] + p[2], 0);
        } else {
            if (p[3] == 255) ++opaque;
            EXPECT_GT(p[0] + p[1] + p[2], 0) << "a black pixel at " << at / 4;
        }
    }
    EXPECT_GT(clear, icon.rgba.size() / 4 / 4) << "too little of the background is see-through";
    EXPECT_GT(opaque, 0u);
}

}  // namespace
}  // namespace tvx
