// SPDX-License-Identifier: GPL-3.0-or-later
#include "title/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "title/bitmap_font.h"

namespace tvx {

// Draws ellipses and text into a buffer of colour numbers, one byte per pixel, and hands it over
// as a picture with a palette. startGraphics sizes the buffer and looks for the stroked font; the
// setters leave colours, font and size in Graphics for later drawing calls to read. Text pixels
// pass through putInk, which also grows the box that drawText records. Pixels outside the buffer
// are dropped, so shapes may overlap the edge.
const std::array<std::uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Stroked text drawn without its font falls back to the bitmap font at this magnification
// per size, about the height the stroked font would have had.
constexpr int kFallbackMagnification = 2;

void putPixel(Graphics& g, int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
    // Rows follow one another: at width 640, pixel (5, 2) is element 2 * 640 + 5 = 1285.
    g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(colour & 0x0F);
}

// The box of the pixels a text sets.
struct Ink {
    // The right edge starts one left of the left edge, which marks a box without pixels.
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

void putInk(Graphics& g, Ink& ink, int x, int y) {
    // Tested here as well as in putPixel, so that clipped pixels do not stretch the box.
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
    putPixel(g, x, y, g.drawColour);
    if (ink.empty()) {
        ink = {x, y, x, y};
        return;
    }
    ink.left = std::min(ink.left, x);
    ink.top = std::min(ink.top, y);
    ink.right = std::max(ink.right, x);
    ink.bottom = std::max(ink.bottom, y);
}

// Bresenham's line with both end points included. From (0,0) to (4,2) it sets (0,0), (1,1), (2,1),
// (3,2) and (4,2).
void drawLine(Graphics& g, Ink& ink, int x0, int y0, int x1, int y1) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        putInk(g, ink, x0, y0);
        if (x0 == x1 && y0 == y1) return;
        // Both tests below need the error from before this step, so it is doubled once and kept.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The half width of the ellipse's row dy, or -1 when the row lies outside it.
int halfWidth(int rx, int ry, int dy) {
    if (dy < -ry || dy > ry) return -1;
    // The ellipse condition multiplied out to whole numbers: 4x²b² + 4dy²a² <= a²b². For rx 2, ry
    // 1, dy 1 the limit is 225 - 100 = 125; x = 2 gives 144, too much, and x = 1 gives 36, so the
    // half width is 1. The products outgrow 32 bits at screen-sized radii.
    const std::int64_t a = 2 * rx + 1, b = 2 * ry + 1;
    const std::int64_t limit = a * a * b * b - 4 * static_cast<std::int64_t>(dy) * dy * a * a;
    int x = rx;
    while (x > 0 && 4 * static_cast<std::int64_t>(x) * x * b * b > limit) --x;
    return x;
}

// drawText and textWidth both decide by this test, so the measured width belongs to the font
// really drawn.
bool strokedAvailable(const Graphics& g) { return g.font == TextFont::Stroked && g.strokedFont.has_value(); }

int bitmapMagnification(const Graphics& g) {
    return g.font == TextFont::Bitmap ? g.textSize : g.textSize * kFallbackMagnification;
}

void drawBitmapText(Graphics& g, Ink& ink, int x, int y, std::string_view text) {
    const int m = bitmapMagnification(g);
    for (const char ch : text) {
        // The cast keeps CP437 codes above 127 positive where char is signed.
        const BitmapGlyph& glyph = bitmapGlyph(static_cast<std::uint8_t>(ch));
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyphPixel(glyph, col, row))
                    for (int py = 0; py < m; ++py)
                        for (int px = 0; px < m; ++px) putInk(g, ink, x + col * m + px, y + row * m + py);
        x += 8 * m;
    }
}

void drawStrokedText(Graphics& g, Ink& ink, int x, int y, std::string_view text) {
    const StrokedFont& font = *g.strokedFont;
    const int size = g.textSize;
    for (const char ch : text) {
        const StrokedGlyph* glyph = strokedGlyph(font, static_cast<unsigned char>(ch));
        // A missing character takes no room here, and textWidth leaves it out in the same way.
        if (glyph == nullptr) continue;
        // The glyph's left bound lands on x. In py, font.top is no greater than any point's y, so
        // nothing rises above the given y.
        auto px = [&](StrokePoint p) { return x + (p.x - glyph->left) * size; };
        auto py = [&](StrokePoint p) { return y + (p.y - font.top) * size; };
        for (const auto& stroke : glyph->strokes) {
            // A stroke of one point is a dot; the loop below starts at the second point and would
            // skip it.
            if (stroke.size() == 1) putInk(g, ink, px(stroke[0]), py(stroke[0]));
            for (std::size_t i = 1; i < stroke.size(); ++i)
                drawLine(g, ink, px(stroke[i - 1]), py(stroke[i - 1]), px(stroke[i]), py(stroke[i]));
        }
        x += (glyph->right - glyph->left) * size;
    }
}

}  // namespace

Graphics startGraphics(GraphicsSize size, std::span<const std::filesystem::path> fontPlaces) {
    Graphics g;
    g.width = size.width;
    g.height = size.height;
    g.pixels.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
    for (const auto& place : fontPlaces) {
        g.strokedFont = loadHersheyFont(place);
        // If no place yields a font, strokedFont stays empty and the start still succeeds.
        if (g.strokedFont) break;
    }
    return g;
}

int maxX(const Graphics& g) { return g.width - 1; }
int maxY(const Graphics& g) { return g.height - 1; }

// Takes effect when the picture is made or a colour is looked up, so a change also recolours what
// is already drawn in colour 0.
void setBackgroundColour(Graphics& g, int colour) { g.background = colour & 0x0F; }
void setDrawColour(Graphics& g, int colour) { g.drawColour = colour & 0x0F; }
void setSolidFill(Graphics& g, int colour) { g.fillColour = colour & 0x0F; }

void fillEllipse(Graphics& g, int cx, int cy, int rx, int ry) {
    rx = std::max(rx, 0);
    ry = std::max(ry, 0);
    for (int dy = -ry; dy <= ry; ++dy) {
        const int w = halfWidth(rx, ry, dy);
        // A row outside the ellipse gives -1, which every ax exceeds, so the top and bottom rows
        // are all outline. With rx 2 and ry 1 the half widths are 1, 2, 1, leaving three interior
        // pixels in the middle row.
        const int above = halfWidth(rx, ry, dy - 1), below = halfWidth(rx, ry, dy + 1);
        for (int dx = -w; dx <= w; ++dx) {
            const int ax = std::abs(dx);
            const bool outline = ax == w || ax > above || ax > below;
            putPixel(g, cx + dx, cy + dy, outline ? g.drawColour : g.fillColour);
        }
    }
}

void setTextStyle(Graphics& g, TextFont font, int size) {
    g.font = font;
    g.textSize = std::max(size, 1);
}

void drawText(Graphics& g, int x, int y, std::string_view text) {
    Ink ink;
    if (strokedAvailable(g))
        drawStrokedText(g, ink, x, y, text);
    else
        drawBitmapText(g, ink, x, y, text);
    // Blanks alone, or text wholly off the screen, set no pixel and are not recorded.
    if (!ink.empty())
        g.texts.push_back({ink.left, ink.top, ink.right - ink.left + 1, ink.bottom - ink.top + 1,
                           std::string(text), g.drawColour});
}

// Has to add up the same advances as the drawing functions. Five characters at bitmap size 2 take
// 5 * 8 * 2 = 80 pixels, or 160 when they stand in for the stroked font.
int textWidth(const Graphics& g, std::string_view text) {
    if (!strokedAvailable(g)) return static_cast<int>(text.size()) * 8 * bitmapMagnification(g);
    int width = 0;
    for (const char ch : text)
        if (const StrokedGlyph* glyph = strokedGlyph(*g.strokedFont, static_cast<unsigned char>(ch)))
            width += (glyph->right - glyph->left) * g.textSize;
    return width;
}

int pixelAt(const Graphics& g, int x, int y) {
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
    return g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                    static_cast<std::size_t>(x)];
}

int shownColourAt(const Graphics& g, int x, int y) {
    int c = pixelAt(g, x, y);
    return c == 0 ? g.background : c;
}

Picture pictureOf(const Graphics& g) {
    Picture p;
    p.width = g.width;
    p.height = g.height;
    p.pixels = g.pixels;
    p.palette = kVgaPalette;
    // Only the copy's entry 0 changes; the pixels keep their numbers.
    p.palette[0] = kVgaPalette[static_cast<std::size_t>(g.background)];
    p.texts = g.texts;
    return p;
}

}  // namespace tvx
