// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics facility of the title: a framebuffer in the 16 PC colours with filled ellipses,
// an 8x8 bitmap font and a stroked serif font. Pure: the console shows the finished picture.
//
// Coordinates are pixels, (0, 0) top left. Colour 0 shows the background colour, as on the PC,
// where the background colour is the palette entry of colour 0.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "title/stroked_font.h"

namespace tvx {

// The standard VGA colours of the 16 PC colour numbers, 0xRRGGBB.
extern const std::array<std::uint32_t, 16> kVgaPalette;

struct GraphicsSize {
    int width = 640, height = 480;
};
// What the automatic detection finds: a terminal can show a picture of any size, so it is the
// mode the animated title was made for.
inline constexpr GraphicsSize kDetectedSize{640, 480};

enum class TextFont { Bitmap, Stroked };

struct Graphics {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers, row by row
    int background = 0;
    int drawColour = 15;
    int fillColour = 15;
    TextFont font = TextFont::Bitmap;
    int textSize = 1;
    std::optional<StrokedFont> strokedFont;  // without it, stroked text is drawn in the bitmap font
    std::vector<PictureText> texts;          // every text drawn, with the box of its pixels
};

// A black screen of this size; the stroked font is read from the first of the places that
// holds a readable one.
Graphics startGraphics(GraphicsSize size, std::span<const std::filesystem::path> fontPlaces);

int maxX(const Graphics& g);
int maxY(const Graphics& g);

void setBackgroundColour(Graphics& g, int colour);
void setDrawColour(Graphics& g, int colour);
void setSolidFill(Graphics& g, int colour);

// A filled ellipse: the points (x, y) with (x/(rx+1/2))^2 + (y/(ry+1/2))^2 <= 1 around the
// centre, so it reaches exactly rx and ry pixels out; a radius of 0 gives a line or a point.
// Points of it with a neighbour (left, right, above, below) outside are the outline, drawn
// in the drawing colour; the others are the interior, in the fill colour.
void fillEllipse(Graphics& g, int cx, int cy, int rx, int ry);

// Horizontal text. The bitmap font's size is its magnification (each glyph 8 size x 8 size
// pixels); the stroked font's size scales its own units.
void setTextStyle(Graphics& g, TextFont font, int size);
// CP437 text with its top left corner at (x, y), in the drawing colour; noted in g.texts with
// the box of the pixels it set.
void drawText(Graphics& g, int x, int y, std::string_view text);
// The width the text takes in the current font and size.
int textWidth(const Graphics& g, std::string_view text);

// The colour number at a pixel, and the colour it shows (colour 0 shows the background).
int pixelAt(const Graphics& g, int x, int y);
int shownColourAt(const Graphics& g, int x, int y);

// The picture as the console shows it.
Picture pictureOf(const Graphics& g);

}  // namespace tvx
