// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures on the real terminal backend: where they stand, what a terminal drawing symbols
// shows of their texts, and what the pixel protocols carry, decoded by real decoders.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"
#include "pseudo_terminal.h"
#include "shell/session.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

using test::fileText;
using test::PseudoTerminal;
using test::TerminalTraits;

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

// A text stands on the row of its middle, centred on its box, and never leaves the cells. On
// 80x25 cells of 8x16 a 640x480 picture is padded to 768x480: a cell is 9.6 by 19.2 pixels.
TEST(TerminalPicture, EachTextStandsCentredOnItsPixelsOnTheRowOfItsMiddle) {
    const PictureLayout layout = pictureLayoutFor(80, 25, 0, 0, false, 640, 480);
    const struct {
        const char* name;
        PictureText text;
        int column, row;  // of the first character
        std::size_t length;
    } cases[] = {
        // Middle x 26 + 8 + 64 = 98 lies in cell 10; middle y 107.5 in row 5.
        {"a letter", {26, 100, 16, 16, "K", 9}, 10, 5, 1},
        {"the last letter", {614, 100, 16, 16, "n", 9}, 71, 5, 1},
        // Middle x 64 + 100 + 96 = 260: 27.08 cells, 12 characters from 27.08 - 6.
        {"a word centred", {100, 30, 192, 20, "TALVOREX 1.0", 12}, 21, 2, 12},
        {"the row of the middle, not of the top", {0, 15, 8, 10, "x", 1}, 7, 1, 1},
        {"kept inside on the right", {630, 400, 10, 10, "abcdefghijklmnopqrst", 3}, 60, 21, 20},
        {"kept inside on the left", {-60, 0, 4, 4, "abcdef", 3}, 0, 0, 6},
        {"longer than a row", {0, 0, 640, 480, std::string(100, 'w'), 3}, 0, 12, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        p.width = 640;
        p.height = 480;
        p.texts = {c.text};
        const std::vector<PictureTextCell> cells = pictureTextCells(p, layout);
        ASSERT_EQ(cells.size(), c.length);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i].column, c.column + static_cast<int>(i));
            EXPECT_EQ(cells[i].row, c.row);
            EXPECT_EQ(cells[i].ch, static_cast<std::uint8_t>(c.text.text[i]));
            EXPECT_EQ(cells[i].colour, c.text.colour);
        }
    }
    // Padding moves the cells: above and below for narrow cells.
    Picture p;
    p.width = 640;
    p.height = 480;
    p.texts = {{26, 100, 16, 16, "K", 9}};
    const std::vector<PictureTextCell> padded =
        pictureTextCells(p, pictureLayoutFor(80, 25, 4, 20, false, 640, 480));
    ASSERT_EQ(padded.size(), 1u);
    EXPECT_EQ(padded[0].column, 4);  // 34 of 640 pixels in 80 columns
    EXPECT_EQ(padded[0].row, 9);     // 260 + 108 of 1000 pixels in 25 rows
}

// The finished animated title as the program draws it.
Picture finishedTitle() {
    test::Driver d;
    d.backend().setPictureSupport(true);
    d.start([](Session& s) { return titleScreen(s) ? 0 : 1; });
    EXPECT_EQ(d.exitCode(), 0);
    return d.backend().pictures().back().picture;
}

std::uint32_t rgbOf(const VTermColor& c) {
    if (!VTERM_COLOR_IS_RGB(&c)) return 0xFF000000u;
    return static_cast<std::uint32_t>(c.rgb.red) << 16 | static_cast<std::uint32_t>(c.rgb.green) << 8 |
           c.rgb.blue;
}

// In symbols the words of the title are text: each character in its colour on the picture's
// background, and nothing of its pixels smeared beside it.
TEST(TerminalPicture, InSymbolsTheTitlesWordsAreCharacterCellsInTheirColours) {
    const Picture title = finishedTitle();
    ASSERT_EQ(title.texts.size(), 15u);
    PseudoTerminal pty(25, 80, {.answersSyncQuery = true});
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    pty.settle();
    pty.forget();
    backend.showPicture(title);
    pty.settle();
    // The picture leaves as one frame inside synchronized-output brackets.
    const std::string frame = pty.output();
    EXPECT_EQ(test::occurrences(frame, "\033[?2026h"), 1u);
    EXPECT_GT(frame.size() - frame.find("\033[?2026h"), 10000u);
    EXPECT_EQ(frame.substr(frame.size() - 8), "\033[?2026l");
    const std::vector<PictureTextCell> cells =
        pictureTextCells(title, pictureLayoutFor(80, 25, 0, 0, false, 640, 480));
    ASSERT_EQ(cells.size(), 13u + 12u + 12u);
    for (const PictureTextCell& c : cells) {
        SCOPED_TRACE(::testing::Message() << "cell (" << c.column + 1 << ", " << c.row + 1 << ")");
        const VTermScreenCell got = pty.cell(c.row + 1, c.column + 1);
        EXPECT_EQ(got.chars[0], kCp437ToUnicode[c.ch]);
        EXPECT_EQ(rgbOf(got.fg), title.palette[static_cast<std::size_t>(c.colour)]);
        EXPECT_EQ(rgbOf(got.bg), title.palette[0]);
    }
    // The letters of "Konzentration" on row 6, five or six columns apart, and blanks between.
    const std::string rows = pty.text(25, 80);
    const std::string row6 = rows.substr(5 * 80, 80), row3 = rows.substr(2 * 80, 80);
    std::string letters;
    for (char ch : row6)
        if (ch != ' ') letters += ch;
    EXPECT_EQ(letters, "Konzentration") << row6;
    EXPECT_NE(row3.find("TALVOREX 1.0"), std::string::npos) << row3;
    EXPECT_NE(row3.find("Kopftraining"), std::string::npos) << row3;
    backend.restore();
}

// ---- the pixel protocols, decoded ---------------------------------------------------------

struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

std::uint32_t shownAt(const Picture& p, const PictureLayout& layout, int x, int y) {
    x -= layout.padLeft;
    y -= layout.padTop;
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return p.palette[0];
    return p.palette[p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                              static_cast<std::size_t>(x)] &
                     0x0F];
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// The image fills the 80x24 cells of cellWidth x cellHeight pixels, and every pixel has the
// colour of the framebuffer, padded as laid out, at its place; when the layout scales, of one
// of the pixels around that place. `tolerance` per channel is for what the format cannot hold.
::testing::AssertionResult matchesPicture(const Decoded& d, const Picture& p, int cellWidth, int cellHeight,
                                          int tolerance, int maxWidth = 0, int maxHeight = 0) {
    const PictureLayout layout =
        pictureLayoutFor(80, 25, cellWidth, cellHeight, true, p.width, p.height, maxWidth, maxHeight);
    const int width = layout.columns * cellWidth, height = layout.rows * cellHeight;
    if (d.width != width || d.height != height)
        return ::testing::AssertionFailure()
               << "decoded " << d.width << "x" << d.height << " instead of " << width << "x" << height;
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t got = d.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(x)];
            const double sx = static_cast<double>(x) * layout.paddedWidth / width,
                         sy = static_cast<double>(y) * layout.paddedHeight / height;
            bool found = false;
            for (int px : {static_cast<int>(sx), static_cast<int>(std::ceil(sx))})
                for (int py : {static_cast<int>(sy), static_cast<int>(std::ceil(sy))})
                    found = found || near(got, shownAt(p, layout, px, py), tolerance);
            if (!found && wrong++ == 0)
                first << "(" << x << ", " << y << ") is " << std::hex << got << " instead of "
                      << shownAt(p, layout, static_cast<int>(sx), static_cast<int>(sy));
        }
    if (wrong > 0) return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first.str();
    return ::testing::AssertionSuccess();
}

// Cells of 10x20 take the 640x480 picture unscaled, 80 pixels of background on either side;
// the others scale it down and up.
struct CellSize {
    int width, height;
};
constexpr CellSize kCellSizes[] = {{10, 20}, {9, 18}, {12, 26}, {7, 15}, {21, 42}};

// The bytes the backend writes for the finished title on a terminal with these answers, whose
// window the kernel knows in pixels.
std::string pictureBytes(const Picture& title, TerminalTraits traits, CellSize cell) {
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    traits.pixelWidth = 80 * cell.width;
    traits.pixelHeight = 25 * cell.height;
    PseudoTerminal pty(25, 80, traits);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false, 2000});
    pty.drain();
    pty.forget();
    backend.showPicture(title);
    pty.drain();
    std::string bytes = pty.output();
    backend.restore();
    return bytes;
}

// ImageMagick reads the sixel image (by its full path: nothing else named convert) and writes
// it as PNG, which it then turns into a plain PPM; its PPM of a sixel image straight away loses
// the colours of the palette.
Decoded decodeSixel(const std::string& sixel) {
    test::TempDir dir;
    const std::string in = (dir.path() / "title.six").string(), png = (dir.path() / "title.png").string(),
                      out = (dir.path() / "title.ppm").string();
    std::ofstream(in, std::ios::binary) << sixel;
    const std::string command = "/usr/bin/convert 'sixel:" + in + "' 'png:" + png +
                                "' && /usr/bin/convert 'png:" + png + "' -depth 8 'ppm:" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    const std::string ppm = fileText(out);
    Decoded d;
    std::istringstream header(ppm);
    std::string magic;
    int maxValue = 0;
    header >> magic >> d.width >> d.height >> maxValue;
    header.get();
    if (magic != "P6" || maxValue != 255) return {};
    const std::size_t at = static_cast<std::size_t>(header.tellg());
    if (ppm.size() < at + static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 3)
        return {};
    for (std::size_t i = at; i + 2 < ppm.size(); i += 3)
        d.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(ppm[i])) << 16 |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(ppm[i + 1])) << 8 |
                           static_cast<unsigned char>(ppm[i + 2]));
    return d;
}

// A sixel image stays within the largest one the terminal draws, 1000x1000 pixels unless it
// says otherwise: the cells it can fill, centred among the 80x24, the picture padded to them.
TEST(TerminalPicture, ASixelTerminalGetsASixelImageThatDecodesToTheFramebuffer) {
    const Picture title = finishedTitle();
    const struct {
        CellSize cell;
        const char* sizeAnswer;  // to XTSMGRAPHICS; nullptr: none, as xterm
        int maxWidth, maxHeight;
        int width, height;  // of the image
    } cases[] = {
        {{10, 20}, nullptr, 1000, 1000, 800, 480},
        {{9, 18}, nullptr, 1000, 1000, 720, 432},
        {{12, 26}, nullptr, 1000, 1000, 960, 624},
        {{7, 15}, nullptr, 1000, 1000, 560, 360},
        // xterm's large fonts: 62 of 1280 pixels, 47 cells of 21 (987, odd), and 40x20 cells
        // of 25x50, right at the limit.
        {{16, 32}, nullptr, 1000, 1000, 992, 768},
        {{21, 42}, nullptr, 1000, 1000, 987, 966},
        {{25, 50}, nullptr, 1000, 1000, 1000, 1000},
        // A limit the terminal tells: 77 cells of 9 (693, odd), and one beyond the default.
        {{9, 18}, "\033[?2;0;700;600S", 700, 600, 693, 432},
        {{16, 32}, "\033[?2;0;4096;4096S", 4096, 4096, 1280, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cells of " << c.cell.width << "x" << c.cell.height << " within "
                                          << c.maxWidth << "x" << c.maxHeight);
        const std::string bytes = pictureBytes(
            title, {.deviceAttributes = "\033[?62;4;22c", .graphicsSizeAnswer = c.sizeAnswer}, c.cell);
        const std::size_t begin = bytes.rfind("\033P"), end = bytes.find("\033\\", begin);
        ASSERT_NE(begin, std::string::npos) << "no sixel image was sent";
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(bytes.find("\033_G"), std::string::npos);
        const Decoded d = decodeSixel(bytes.substr(begin, end + 2 - begin));
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        // Centred: the image starts where as many cells are left of it as right of it.
        const int columns = c.width / c.cell.width, rows = c.height / c.cell.height;
        const std::string at = "\033[" + std::to_string((24 - rows) / 2 + 1) + ";" +
                               std::to_string((80 - columns) / 2 + 1) + "H";
        EXPECT_EQ(bytes.substr(begin - at.size(), at.size()), at);
        // Sixel colours are given in percent: a channel is off by up to 255 / 200.
        EXPECT_TRUE(matchesPicture(d, title, c.cell.width, c.cell.height, 2, c.maxWidth, c.maxHeight));
    }
}

// A terminal that cannot draw even a picture of 320x240 pixels gets symbols instead of a
// picture it would leave black or cut.
TEST(TerminalPicture, ASixelLimitTooSmallForThePictureGetsSymbols) {
    const Picture title = finishedTitle();
    const std::string bytes = pictureBytes(
        title, {.deviceAttributes = "\033[?62;4;22c", .graphicsSizeAnswer = "\033[?2;0;400;200S"}, {10, 20});
    EXPECT_EQ(bytes.find("\033P"), std::string::npos);
    EXPECT_NE(bytes.find("\xE2\x96"), std::string::npos) << "no symbols were drawn";
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string base64Decoded(std::string_view text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = base64Value(c);
        if (v < 0) continue;  // padding
        bits = bits << 6 | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The kitty image: the transmissions of one image (the first names format, size and
// compression), their payloads decoded and joined, and inflated where compressed.
Decoded decodeKitty(const std::string& bytes) {
    std::string payload;
    int format = 0, width = 0, height = 0;
    bool compressed = false;
    for (std::size_t at = bytes.find("\033_G"); at != std::string::npos; at = bytes.find("\033_G", at + 1)) {
        const std::size_t end = bytes.find("\033\\", at);
        if (end == std::string::npos) break;
        const std::string body = bytes.substr(at + 3, end - at - 3);
        const std::size_t semicolon = body.find(';');
        std::istringstream fields(body.substr(0, semicolon));
        bool deletion = false;
        for (std::string field; std::getline(fields, field, ',');) {
            const std::string name = field.substr(0, field.find('=')),
                              value = field.substr(field.find('=') + 1);
            if (name == "a" && value == "d") deletion = true;
            if (name == "f") format = std::stoi(value);
            if (name == "s") width = std::stoi(value);
            if (name == "v") height = std::stoi(value);
            if (name == "o") compressed = value == "z";
        }
        // A chunk may be encoded on its own, padding and all.
        if (!deletion && semicolon != std::string::npos) payload += base64Decoded(body.substr(semicolon + 1));
    }
    const int bytesPerPixel = format / 8;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(bytesPerPixel);
    std::string raw = payload;
    if (compressed) {
        raw.assign(size + 1, '\0');
        uLongf got = static_cast<uLongf>(raw.size());
        if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got,
                       reinterpret_cast<const Bytef*>(payload.data()),
                       static_cast<uLong>(payload.size())) != Z_OK)
            got = 0;
        raw.resize(got);
    }
    if ((format != 24 && format != 32) || raw.size() != size) {
        ADD_FAILURE() << "format " << format << ", " << width << "x" << height << ", " << raw.size()
                      << " bytes";
        return {};
    }
    Decoded d;
    d.width = width;
    d.height = height;
    for (std::size_t i = 0; i < raw.size(); i += static_cast<std::size_t>(bytesPerPixel))
        d.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i])) << 16 |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i + 1])) << 8 |
                           static_cast<unsigned char>(raw[i + 2]));
    return d;
}

TEST(TerminalPicture, AKittyTerminalGetsAnImageWhosePayloadIsTheFramebuffer) {
    const Picture title = finishedTitle();
    for (CellSize cell : kCellSizes) {
        SCOPED_TRACE(::testing::Message() << "cells of " << cell.width << "x" << cell.height);
        const std::string bytes =
            pictureBytes(title, {.deviceAttributes = "\033[?62;4;22c", .kitty = true}, cell);
        ASSERT_NE(bytes.find("\033_Ga=T"), std::string::npos) << "no kitty image was sent";
        EXPECT_EQ(bytes.find("\033P"), std::string::npos);
        EXPECT_TRUE(matchesPicture(decodeKitty(bytes), title, cell.width, cell.height, 0));
    }
}

// Over a slow link the answers come after the start-up's wait: the title starts in symbols, and
// an answer still counts when it comes, so the frames after it are sixel images. Nothing of
// the answers is taken for a key.
TEST(TerminalPicture, AnAnswerThreeHundredMillisecondsLateTurnsTheTitleIntoSixel) {
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    PseudoTerminal pty(
        25, 80,
        {.deviceAttributes = "\033[?62;4;22c", .pixelWidth = 800, .pixelHeight = 500, .answerDelayMs = 300});
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    EXPECT_FALSE(backend.terminalReply().complete);
    Console console(backend);
    test::TempDir dir;
    Session s(console, dir.path());
    ASSERT_TRUE(titleScreen(s));
    pty.drain();
    const std::string bytes = pty.output();
    EXPECT_TRUE(backend.terminalReply().sixel);

    const std::size_t firstSixel = bytes.find("\033P");
    ASSERT_NE(firstSixel, std::string::npos) << "no sixel image after the answer";
    const std::size_t symbols = bytes.find("\xE2\x96");
    EXPECT_LT(symbols, firstSixel) << "the frames before the answer are symbols";
    EXPECT_EQ(bytes.find("\xE2\x96", firstSixel), std::string::npos) << "symbols after the answer";
    // Most of the 2.6 s of frames come after the answer, each one image.
    EXPECT_GE(test::occurrences(bytes.substr(firstSixel), "\033P"), 30u);
    const std::size_t lastSixel = bytes.rfind("\033P");
    const Decoded last =
        decodeSixel(bytes.substr(lastSixel, bytes.find("\033\\", lastSixel) + 2 - lastSixel));
    EXPECT_EQ(last.width, 800);
    EXPECT_EQ(last.height, 480);

    std::deque<std::uint8_t> keys;
    backend.waitForKeys(keys, backend.nowNs() + 100'000'000);
    EXPECT_TRUE(keys.empty()) << "a key came of the answer";
    backend.restore();
}

}  // namespace
}  // namespace tvx
