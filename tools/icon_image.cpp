// SPDX-License-Identifier: GPL-3.0-or-later
#include "icon_image.h"

#include <png.h>

#include <cstdio>
#include <system_error>

#include "console/still_backend.h"
#include "shell/session.h"
#include "title/graphics.h"
#include "title/title_screen.h"

namespace tvx {

namespace {

// The colour number at a pixel; beyond the edges the picture is background (0).
int colourNumberAt(const Picture& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)];
}

// Encodes in a frame of its own: libpng reports errors by longjmp, which must not cross
// anything with a destructor.
const char* encodePng(std::FILE* out, const RgbaImage& image, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return "libpng could not start";
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return "libpng could not start";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "libpng failed to write";
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

}  // namespace

Picture completedTitle(std::span<const std::filesystem::path> fontPlaces) {
    // The title plays at once, and its comets get the same colours on every build.
    StillBackend still(1);
    Console console(still);
    Session s(console, ".");
    Graphics g = startGraphics(kDetectedSize, fontPlaces);
    drawAnimatedTitle(s, g);
    return pictureOf(g);
}

Square iconSquare(const Picture& title) {
    // Every comet starts where the one to the middle letter starts, at the bottom centre: the
    // square stands a little below its first ellipse and reaches up to the comets' heads.
    const CometEllipse start =
        cometEllipses(kTitleLetters / 2 + 1, 0, title.width - 1, title.height - 1).front();
    constexpr int kSide = 300, kMargin = 16;
    return {start.cx - kSide / 2, start.cy + start.ry + kMargin - kSide, kSide};
}

RgbaImage scaledSquare(const Picture& picture, Square square, int size) {
    const auto pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    RgbaImage icon{size, size, std::vector<std::uint8_t>(pixels * 4)};
    // In units of 1/size of a picture pixel, picture pixel i spans [i size, (i + 1) size) and
    // icon pixel o spans [o side, (o + 1) side): the overlaps are whole numbers.
    const long long side = square.side;
    auto overlap = [](long long a0, long long a1, long long b0, long long b1) {
        const long long lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
        return hi > lo ? hi - lo : 0;
    };
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            long long sum[3] = {0, 0, 0}, motif = 0;
            const long long x0 = ox * side, x1 = x0 + side, y0 = oy * side, y1 = y0 + side;
            for (long long py = y0 / size; py * size < y1; ++py) {
                const long long wy = overlap(py * size, (py + 1) * size, y0, y1);
                for (long long px = x0 / size; px * size < x1; ++px) {
                    const int number = colourNumberAt(picture, square.x + static_cast<int>(px),
                                                      square.y + static_cast<int>(py));
                    if (number == 0) continue;
                    const long long w = wy * overlap(px * size, (px + 1) * size, x0, x1);
                    const std::uint32_t c = picture.palette[static_cast<std::size_t>(number)];
                    sum[0] += w * ((c >> 16) & 0xFF);
                    sum[1] += w * ((c >> 8) & 0xFF);
                    sum[2] += w * (c & 0xFF);
                    motif += w;
                }
            }
            const std::size_t at = static_cast<std::size_t>(oy * size + ox) * 4;
            const long long opacity = (motif * 255 + side * side / 2) / (side * side);
            if (opacity == 0) continue;  // see-through, and black as every such pixel
            for (std::size_t k = 0; k < 3; ++k)
                icon.rgba[at + k] = static_cast<std::uint8_t>((sum[k] + motif / 2) / motif);
            icon.rgba[at + 3] = static_cast<std::uint8_t>(opacity);
        }
    }
    return icon;
}

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
    std::filesystem::path part = file;
    part += ".part";
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(image.rgba.data()) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) {
        error = part.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    const char* failed = encodePng(out, image, rows.data());
    if (std::fclose(out) != 0 && failed == nullptr) failed = "could not be written";
    std::error_code ec;
    if (failed == nullptr) std::filesystem::rename(part, file, ec);
    if (failed != nullptr || ec) {
        error = file.string() + ": " + (failed != nullptr ? std::string(failed) : ec.message());
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace tvx
