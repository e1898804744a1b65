// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon: the title picture, cut square, scaled down and written as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"

namespace tvx {

// 8 bits per channel, red green blue and opacity (not premultiplied), row by row.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The animated title as it stands when complete, drawn by the title's own code on a console
// that plays it at once and gives the same seeds every time, so every build draws the same
// picture. The stroked font is read from the first of `fontPlaces` that holds one.
Picture completedTitle(std::span<const std::filesystem::path> fontPlaces);

// A square part of a picture: its top left corner and side in pixels.
struct Square {
    int x = 0, y = 0, side = 0;
};
// The part of the title the icon shows: the thirteen comets flying out from their start.
Square iconSquare(const Picture& title);

// `square` of the picture scaled to size x size on a transparent background: the picture's
// background (colour 0, and everything beyond its edges) is see-through. Each pixel of the
// icon is as opaque as the share of the part it covers that the motif takes, in the mean
// colour of that motif, so thin lines fade instead of vanishing or flickering, and their
// edges do not darken towards the background.
RgbaImage scaledSquare(const Picture& picture, Square square, int size);

// Writes the image as an 8-bit RGBA PNG through libpng. On failure: false and why in `error`;
// no file is left behind.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);

}  // namespace tvx
