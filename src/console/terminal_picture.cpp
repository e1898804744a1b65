// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures on the real terminal: sixel images through libsixel and kitty images (zlib, glib's
// base64) from the picture's own sixteen colours, iTerm2 images and Unicode symbols through
// libchafa.
//
// The picture is written straight to the terminal, past the cells; taking the picture away
// clears the terminal for real, so the next present draws every cell.
#include <chafa.h>
#include <sixel.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"

namespace tvx {

namespace {

constexpr std::string_view kKittyDeleteAll = "\033_Ga=d,d=A,q=2\033\\";

std::string cursorTo(int row, int column) {
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The colours of the 16 ANSI numbers as a VGA shows them, for terminals with 16 or 8 colours.
constexpr std::uint32_t kAnsiColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0})
        d += (channel(a, shift) - channel(b, shift)) * (channel(a, shift) - channel(b, shift));
    return d;
}

int nearestAnsi(std::uint32_t rgb, int count) {
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (distance(rgb, kAnsiColours[i]) < distance(rgb, kAnsiColours[best])) best = i;
    return best;
}

// The nearest of the 240 colours that 256-colour terminals agree on: the 6x6x6 cube and the
// grey ramp.
int nearest240(std::uint32_t rgb) {
    auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const int r = level(channel(rgb, 16)), g = level(channel(rgb, 8)), b = level(channel(rgb, 0));
    auto cubeValue = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
    const int cube = 16 + 36 * r + 6 * g + b;
    const std::uint32_t cubeRgb =
        static_cast<std::uint32_t>(cubeValue(r) << 16 | cubeValue(g) << 8 | cubeValue(b));
    const int mean = (channel(rgb, 16) + channel(rgb, 8) + channel(rgb, 0)) / 3;
    const int step = std::clamp((mean - 3) / 10, 0, 23);
    const int greyValue = 8 + 10 * step;
    const std::uint32_t greyRgb = static_cast<std::uint32_t>(greyValue << 16 | greyValue << 8 | greyValue);
    return distance(rgb, greyRgb) < distance(rgb, cubeRgb) ? 232 + step : cube;
}

// The SGR sequence for a text cell in these colours, as the picture's canvas mode has them.
std::string cellColours(std::uint32_t fg, std::uint32_t bg, ChafaCanvasMode mode) {
    auto rgb = [](std::uint32_t c) {
        return std::to_string(channel(c, 16)) + ";" + std::to_string(channel(c, 8)) + ";" +
               std::to_string(channel(c, 0));
    };
    switch (mode) {
        case CHAFA_CANVAS_MODE_TRUECOLOR: return "\033[0;38;2;" + rgb(fg) + ";48;2;" + rgb(bg) + "m";
        case CHAFA_CANVAS_MODE_INDEXED_256:
        case CHAFA_CANVAS_MODE_INDEXED_240:
            return "\033[0;38;5;" + std::to_string(nearest240(fg)) + ";48;5;" +
                   std::to_string(nearest240(bg)) + "m";
        case CHAFA_CANVAS_MODE_INDEXED_16: {
            const int f = nearestAnsi(fg, 16), b = nearestAnsi(bg, 8);
            return "\033[0;" + std::to_string(f < 8 ? 30 + f : 90 + f - 8) + ";" + std::to_string(40 + b) +
                   "m";
        }
        default: {
            // Eight colours: a bright foreground in bold.
            const int f = nearestAnsi(fg, 16), b = nearestAnsi(bg, 8);
            return std::string("\033[0;") + (f >= 8 ? "1;" : "") + std::to_string(30 + f % 8) + ";" +
                   std::to_string(40 + b) + "m";
        }
    }
}

// The picture's colour numbers at width x height pixels, padded as the layout says, each pixel
// taken from the padded picture at its place: the layout's scaling and nothing else, so that
// no colour is blended. Where symbols stand for the pixels, the texts' boxes show background.
struct ColourImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> colours;
    int at(int x, int y) const {
        return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};

ColourImage colourImage(const Picture& pic, const PictureLayout& layout, int width, int height,
                        bool blankTexts) {
    std::vector<std::uint8_t> blanked;  // a copy only where the texts' boxes are cleared
    if (blankTexts) {
        blanked = pic.pixels;
        for (const PictureText& t : pic.texts)
            for (int y = std::max(t.y, 0); y < std::min(t.y + t.height, pic.height); ++y)
                for (int x = std::max(t.x, 0); x < std::min(t.x + t.width, pic.width); ++x)
                    blanked[static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) +
                            static_cast<std::size_t>(x)] = 0;
    }
    const std::vector<std::uint8_t>& source = blankTexts ? blanked : pic.pixels;
    ColourImage image{
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    std::vector<int> sourceX(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        sourceX[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<std::int64_t>(x) * layout.paddedWidth / width) - layout.padLeft;
    for (int y = 0; y < height; ++y) {
        const int py =
            static_cast<int>(static_cast<std::int64_t>(y) * layout.paddedHeight / height) - layout.padTop;
        if (py < 0 || py >= pic.height) continue;
        for (int x = 0; x < width; ++x) {
            const int px = sourceX[static_cast<std::size_t>(x)];
            if (px < 0 || px >= pic.width) continue;
            image.colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)] =
                source[static_cast<std::size_t>(py) * static_cast<std::size_t>(pic.width) +
                       static_cast<std::size_t>(px)] &
                0x0F;
        }
    }
    return image;
}

std::vector<std::uint8_t> rgbImage(const ColourImage& image, const Picture& pic) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.colours.size() * 3);
    for (std::uint8_t c : image.colours) {
        const std::uint32_t colour = pic.palette[c];
        rgb.push_back(static_cast<std::uint8_t>(colour >> 16));
        rgb.push_back(static_cast<std::uint8_t>(colour >> 8));
        rgb.push_back(static_cast<std::uint8_t>(colour));
    }
    return rgb;
}

// The pixels as libchafa takes them for symbols: RGBA, opaque. Four bytes a pixel keep every
// row a whole number of words long; rows of packed RGB whose length is no multiple of four
// it reads askew, and the picture comes out sheared.
std::vector<std::uint8_t> rgbaImage(const ColourImage& image, const Picture& pic) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.colours.size() * 4);
    for (std::uint8_t c : image.colours) {
        const std::uint32_t colour = pic.palette[c];
        rgba.push_back(static_cast<std::uint8_t>(colour >> 16));
        rgba.push_back(static_cast<std::uint8_t>(colour >> 8));
        rgba.push_back(static_cast<std::uint8_t>(colour));
        rgba.push_back(0xFF);
    }
    return rgba;
}

// The libraries' objects, each released by its own function.
template <typename T, void (*Release)(T*)>
struct Releaser {
    void operator()(T* object) const {
        if (object != nullptr) Release(object);
    }
};
template <typename T, void (*Release)(T*)>
using Owned = std::unique_ptr<T, Releaser<T, Release>>;

void freeString(GString* s) { g_string_free(s, TRUE); }

using SixelOutput = Owned<sixel_output_t, sixel_output_unref>;
using SixelDither = Owned<sixel_dither_t, sixel_dither_unref>;
using CanvasConfig = Owned<ChafaCanvasConfig, chafa_canvas_config_unref>;
using SymbolMap = Owned<ChafaSymbolMap, chafa_symbol_map_unref>;
using Printed = Owned<GString, freeString>;

// A sixel image of the picture's own sixteen colours: libsixel encodes the colour numbers as
// they are with the exact palette (libchafa would sample a palette of its own and lose a
// colour that few pixels have). Every pixel is painted, colour 0 too: nothing is left to the
// terminal's background.
std::string sixelImage(const ColourImage& image, const Picture& pic) {
    std::string out;
    std::array<unsigned char, std::size_t{16} * 3> palette{};
    for (std::size_t n = 0; n < 16; ++n) {
        palette[n * 3] = static_cast<unsigned char>(pic.palette[n] >> 16);
        palette[n * 3 + 1] = static_cast<unsigned char>(pic.palette[n] >> 8);
        palette[n * 3 + 2] = static_cast<unsigned char>(pic.palette[n]);
    }
    auto collect = [](char* data, int size, void* to) {
        static_cast<std::string*>(to)->append(data, static_cast<std::size_t>(size));
        return size;
    };
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    const bool made = SIXEL_SUCCEEDED(sixel_output_new(&output, collect, &out, nullptr)) &&
                      SIXEL_SUCCEEDED(sixel_dither_new(&dither, 16, nullptr));
    const SixelOutput ownedOutput(output);
    const SixelDither ownedDither(dither);
    if (!made) return {};
    std::vector<unsigned char> pixels(image.colours.begin(), image.colours.end());
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_output_set_palette_type(output, SIXEL_PALETTETYPE_RGB);
    if (!SIXEL_SUCCEEDED(sixel_encode(pixels.data(), image.width, image.height, 8, dither, output)))
        return {};
    return out;
}

// A kitty image: the picture's RGB, compressed, in base64 chunks of at most 4096 characters.
// Mostly background, it shrinks to a small part of the library's uncompressed RGBA. q=2: the
// terminal answers nothing, so no answer can arrive as keys.
std::string kittyImage(const ColourImage& image, const Picture& pic, int columns, int rows) {
    const std::vector<std::uint8_t> rgb = rgbImage(image, pic);
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), Z_BEST_SPEED) !=
        Z_OK)
        return {};
    gchar* encoded = g_base64_encode(packed.data(), packedSize);
    const std::string text(encoded);
    g_free(encoded);
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < text.size() || at == 0; at += kChunk) {
        const bool more = at + kChunk < text.size();
        out += "\033_G";
        if (at == 0)
            out += "a=T,f=24,o=z,q=2,s=" + std::to_string(image.width) +
                   ",v=" + std::to_string(image.height) + ",c=" + std::to_string(columns) +
                   ",r=" + std::to_string(rows) + ",";
        out += more ? "m=1;" : "m=0;";
        out.append(text, at, kChunk);
        out += "\033\\";
    }
    return out;
}

ChafaPixelMode chafaMode(PictureProtocol protocol) {
    switch (protocol) {
        case PictureProtocol::Kitty: return CHAFA_PIXEL_MODE_KITTY;
        case PictureProtocol::Iterm2: return CHAFA_PIXEL_MODE_ITERM2;
        case PictureProtocol::Sixel: return CHAFA_PIXEL_MODE_SIXELS;
        default: return CHAFA_PIXEL_MODE_SYMBOLS;
    }
}

using TermInfo = Owned<ChafaTermInfo, chafa_term_info_unref>;
using Canvas = Owned<ChafaCanvas, chafa_canvas_unref>;

}  // namespace

struct TerminalBackend::PictureState {
    TermInfo termInfo;
    ChafaPixelMode pixelMode = CHAFA_PIXEL_MODE_SYMBOLS;  // what the terminal can draw
    PictureProtocol environmentGuess = PictureProtocol::Symbols;
    ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_INDEXED_8;
    bool linuxConsole = false;

    Picture picture;
    bool shown = false;
    // The canvas of the current layout, and the rows of symbols on the terminal now.
    Canvas canvas;
    PictureLayout layout;
    ChafaPixelMode canvasPixelMode = CHAFA_PIXEL_MODE_SYMBOLS;
    CellSize cell;
    std::vector<std::string> rowsShown;

    void dropCanvas() {
        canvas.reset();
        rowsShown.clear();
    }
    void learnFromEnvironment(const char* termName, int colours);
};

void TerminalBackend::PictureStateDeleter::operator()(PictureState* state) const { delete state; }

// What the environment tells of the terminal's pictures and colours; what it suggests counts
// only where the terminal did not answer.
void TerminalBackend::PictureState::learnFromEnvironment(const char* termName, int colours) {
    PictureState& p = *this;
    gchar** env = g_get_environ();
    if (termName != nullptr) env = g_environ_setenv(env, "TERM", termName, TRUE);
    const gchar* term = g_environ_getenv(env, "TERM");
    p.linuxConsole = term != nullptr && std::strncmp(term, "linux", 5) == 0;
    p.termInfo.reset(chafa_term_db_detect(chafa_term_db_get_default(), env));
    g_strfreev(env);
    ChafaTermInfo* ti = p.termInfo.get();
    if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        p.environmentGuess = PictureProtocol::Kitty;
    else if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        p.environmentGuess = PictureProtocol::Iterm2;
    else if (chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        p.environmentGuess = PictureProtocol::Sixel;
    if (colours >= 256 && chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        p.canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
    else if (colours >= 256 && chafa_term_info_have_seq(ti, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        p.canvasMode = CHAFA_CANVAS_MODE_INDEXED_240;
    else if (colours >= 16)
        p.canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
}

bool TerminalBackend::picturesPossible() const {
    if (!active_ || hungUp_) return false;
    if (strings_.colours < 8) return false;
    // Symbols need a terminal that takes UTF-8.
    return utf8_;
}

bool TerminalBackend::canShowPictures() { return picturesPossible() && fits(); }

void TerminalBackend::waitForPictureRoom() {
    if (!picturesPossible()) return;
    if (!fits()) pictureNotice_ = true;
    while (!roomForScreen()) {
        pictureNotice_ = true;
        block(-1, false);
        handleWakeups();
        if (pendingSignal() != 0 || hungUp_) return;
    }
    if (!pictureNotice_) return;
    if (picture_ && picture_->shown) {
        redrawPicture();
    } else {
        pictureNotice_ = false;
        dropTypedKeys();
    }
}

void TerminalBackend::showPicture(const Picture& picture) {
    if (!active_ || hungUp_) return;
    if (!picture_) {
        picture_.reset(new PictureState);
        picture_->learnFromEnvironment(options_.termName, strings_.colours);
        picture_->pixelMode =
            chafaMode(choosePictureProtocol(reply_, inMultiplexer_, picture_->environmentGuess));
    }
    // The first picture starts on a cleared terminal without a cursor.
    if (!picture_->shown) clearTerminal();
    picture_->picture = picture;
    picture_->shown = true;
    // On a terminal made too small the notice stays; the picture follows once it fits.
    if (!fits()) {
        if (!pictureNotice_) showPictureNotice();
        return;
    }
    drawPicture();
}

void TerminalBackend::showPictureNotice() {
    pictureNotice_ = true;
    tooSmall_ = true;  // and keys wait meanwhile
    drawTooSmallNotice();
}

void TerminalBackend::answersCameLate() {
    if (!picture_) return;  // the first picture will see them
    picture_->pixelMode =
        chafaMode(choosePictureProtocol(reply_, inMultiplexer_, picture_->environmentGuess));
    redrawPicture();
}

// The cell size from the kernel, else from the terminal's answers; 0 x 0 unknown.
TerminalBackend::CellSize TerminalBackend::pictureCellSize() const {
    struct winsize ws {};
    if (::ioctl(terminalOut(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 &&
        ws.ws_ypixel > 0)
        return {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
    if (reply_.cellWidth > 0 && reply_.cellHeight > 0) return {reply_.cellWidth, reply_.cellHeight};
    if (reply_.areaWidth > 0 && reply_.areaHeight > 0)
        return {reply_.areaWidth / columns_, reply_.areaHeight / rows_};
    return {};
}

// A sixel image larger than the terminal draws stays black: it is kept within the terminal's
// limit. False where that leaves too small a picture: symbols stand for it.
bool TerminalBackend::drawSixelPicture(CellSize cell) {
    const Picture& pic = picture_->picture;
    const bool told = reply_.sixelMaxWidth > 0 && reply_.sixelMaxHeight > 0;
    const PictureLayout layout = pictureLayoutFor(
        columns_, rows_, cell.width, cell.height, true, pic.width, pic.height,
        told ? reply_.sixelMaxWidth : kDefaultSixelLimit, told ? reply_.sixelMaxHeight : kDefaultSixelLimit);
    if (!pixelPictureLargeEnough(layout, cell.width, cell.height, pic.width, pic.height)) return false;
    const std::string sixel = sixelImage(
        colourImage(pic, layout, layout.columns * cell.width, layout.rows * cell.height, false), pic);
    if (sixel.empty()) return false;
    writePictureFrame(cursorTo(layout.row, layout.column) + sixel);
    return true;
}

// The canvas for this layout, cell size and mode, made anew only when one of them changed.
void TerminalBackend::prepareCanvas(const PictureLayout& layout, int mode, CellSize cell) {
    PictureState& p = *picture_;
    const auto pixelMode = static_cast<ChafaPixelMode>(mode);
    if (p.canvas && layout == p.layout && cell.width == p.cell.width && cell.height == p.cell.height &&
        pixelMode == p.canvasPixelMode)
        return;
    p.dropCanvas();
    const CanvasConfig config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), layout.columns, layout.rows);
    chafa_canvas_config_set_pixel_mode(config.get(), pixelMode);
    chafa_canvas_config_set_canvas_mode(config.get(), p.canvasMode);
    if (pixelMode != CHAFA_PIXEL_MODE_SYMBOLS)
        chafa_canvas_config_set_cell_geometry(config.get(), cell.width, cell.height);
    // The symbols by code point, not by the library's tags, which may grow with a version.
    const SymbolMap symbols(chafa_symbol_map_new());
    for (const SymbolRange& r : p.linuxConsole ? std::span<const SymbolRange>(kConsoleSymbols)
                                               : std::span<const SymbolRange>(kPictureSymbols))
        chafa_symbol_map_add_by_range(symbols.get(), r.first, r.last);
    chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
    p.canvas.reset(chafa_canvas_new(config.get()));
    p.layout = layout;
    p.canvasPixelMode = pixelMode;
    p.cell = cell;
}

// The rows of symbols that changed since the last frame, with the texts' characters over them,
// each character addressed on its own.
std::string TerminalBackend::symbolRows(const PictureLayout& layout, std::string_view printed) {
    PictureState& p = *picture_;
    const Picture& pic = p.picture;
    std::vector<std::string> written(static_cast<std::size_t>(layout.rows));
    for (const PictureTextCell& c : pictureTextCells(pic, layout)) {
        std::string& w = written[static_cast<std::size_t>(c.row)];
        w += cursorTo(layout.row + c.row, layout.column + c.column);
        w +=
            cellColours(pic.palette[static_cast<std::size_t>(c.colour & 0x0F)], pic.palette[0], p.canvasMode);
        appendUtf8(w, kCp437ToUnicode[c.ch]);
    }
    std::string out;
    p.rowsShown.resize(static_cast<std::size_t>(layout.rows));
    for (int r = 0; r < layout.rows && !printed.empty(); ++r) {
        const std::size_t end = printed.find('\n');
        const std::string_view row = printed.substr(0, end);
        printed = end == std::string_view::npos ? std::string_view{} : printed.substr(end + 1);
        std::string now = std::string(row) + written[static_cast<std::size_t>(r)];
        std::string& shown = p.rowsShown[static_cast<std::size_t>(r)];
        if (shown == now) continue;
        out += "\033[0m" + cursorTo(layout.row + r, layout.column);
        out += now;
        shown = std::move(now);
    }
    return out;
}

void TerminalBackend::drawPicture() {
    PictureState& p = *picture_;
    const Picture& pic = p.picture;
    if (pictureNotice_) {
        // The notice goes; keys typed at it neither pass the picture nor complete it.
        pictureNotice_ = false;
        tooSmall_ = false;
        dropTypedKeys();
        clearTerminal();
        p.dropCanvas();
    }
    if (pic.width <= 0 || pic.height <= 0 ||
        pic.pixels.size() != static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height))
        return;
    const CellSize cell = pictureCellSize();
    // Pixel graphics need the cell size to come out right.
    ChafaPixelMode mode = cell.width > 0 && cell.height > 0 ? p.pixelMode : CHAFA_PIXEL_MODE_SYMBOLS;
    if (mode == CHAFA_PIXEL_MODE_SIXELS && drawSixelPicture(cell)) return;
    if (mode == CHAFA_PIXEL_MODE_SIXELS) mode = CHAFA_PIXEL_MODE_SYMBOLS;
    const bool pixels = mode != CHAFA_PIXEL_MODE_SYMBOLS;
    const PictureLayout layout =
        pictureLayoutFor(columns_, rows_, cell.width, cell.height, pixels, pic.width, pic.height);
    // Pixel graphics get the picture at the size of their cells; the symbols are made from it
    // as it is.
    const ColourImage image =
        pixels ? colourImage(pic, layout, layout.columns * cell.width, layout.rows * cell.height, false)
               : colourImage(pic, layout, layout.paddedWidth, layout.paddedHeight, true);
    if (mode == CHAFA_PIXEL_MODE_KITTY) {
        writePictureFrame(std::string(kKittyDeleteAll) + cursorTo(layout.row, layout.column) +
                          kittyImage(image, pic, layout.columns, layout.rows));
        return;
    }
    prepareCanvas(layout, mode, cell);
    const std::vector<std::uint8_t> rgba = rgbaImage(image, pic);
    chafa_canvas_draw_all_pixels(p.canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), image.width,
                                 image.height, image.width * 4);
    const Printed printed(chafa_canvas_print(p.canvas.get(), p.termInfo.get()));
    const std::string_view text(printed->str, printed->len);
    std::string out =
        pixels ? cursorTo(layout.row, layout.column) + std::string(text) : symbolRows(layout, text);
    out += "\033[0m";
    writePictureFrame(out);
}

bool TerminalBackend::redrawPicture() {
    if (!picture_ || !picture_->shown) return false;
    clearTerminal();
    picture_->dropCanvas();
    if (canShowPictures())
        drawPicture();
    else
        showPictureNotice();
    return true;
}

void TerminalBackend::removePicture() {
    if (!picture_ || !picture_->shown) return;
    picture_->shown = false;
    pictureNotice_ = false;
    picture_->dropCanvas();
    if (!active_ || hungUp_) return;
    if (picture_->pixelMode == CHAFA_PIXEL_MODE_KITTY) writePictureFrame(kKittyDeleteAll);
    // Clears the terminal for real: the next present draws every cell, not only those that
    // changed.
    clearTerminal();
}

}  // namespace tvx
