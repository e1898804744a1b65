// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend at the edges the other terminal checks leave: every function and cursor
// key's PC code, every line of the too-small notice, a terminal without colours, and a picture
// in symbols that shows each half of it in its own colour.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/terminal_backend.h"
#include "key_cases.h"
#include "pseudo_terminal.h"

namespace tvx {
namespace {

using test::PseudoTerminal;

TEST(TerminalKeyLimits, EveryFunctionAndCursorKeyArrivesAsItsPcCode) {
    const test::KeyCase cases[] = {
        {"\033OP", {0, 59}},   {"\033OQ", {0, 60}},   {"\033OR", {0, 61}},    {"\033OS", {0, 62}},
        {"\033[15~", {0, 63}}, {"\033[17~", {0, 64}}, {"\033[18~", {0, 65}},  {"\033[19~", {0, 66}},
        {"\033[20~", {0, 67}}, {"\033[21~", {0, 68}}, {"\033[23~", {0, 133}}, {"\033[24~", {0, 134}},
        {"\033OH", {0, 71}},   {"\033OA", {0, 72}},   {"\033[5~", {0, 73}},   {"\033OD", {0, 75}},
        {"\033OC", {0, 77}},   {"\033OF", {0, 79}},   {"\033OB", {0, 80}},    {"\033[6~", {0, 81}},
        {"\033[2~", {0, 82}},  {"\033[3~", {0, 83}},  {"\r", {13}},           {"\x7f", {8}},
        {"\033", {27}},
    };
    test::expectKeyCodes(cases, false);
}

TEST(TerminalNoticeLimits, TheTooSmallNoticeShowsEachOfItsLinesCentred) {
    PseudoTerminal pty(20, 70);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(TextScreen{});
    pty.settle();
    const std::string shown = pty.text(20, 70);
    const std::string lines[] = {
        "Das Terminal ist zu klein.",
        "TALVOREX braucht mindestens 80 x 25 Zeichen.",
        "Bitte das Fenster größer ziehen oder die Schrift verkleinern.",
        "Jetzt: 70 x 20.",
    };
    // Four lines in the middle of twenty rows: rows 9 to 12, each centred in 70 columns.
    for (std::size_t i = 0; i < 4; ++i) {
        std::string row;
        for (int c = 0; c < 70; ++c) {
            VTermScreenCell cell = pty.cell(static_cast<int>(i) + 9, c + 1);
            row += cell.chars[0] == 0 || cell.chars[0] == ' ' ? ' ' : '#';
        }
        const std::size_t at = shown.find(lines[i]);
        EXPECT_NE(at, std::string::npos) << lines[i] << "\n" << shown;
        const std::size_t width = i == 2 ? lines[i].size() - 2 : lines[i].size();  // two umlauts
        const std::size_t left = (70 - width) / 2;
        EXPECT_EQ(row.find('#'), left) << lines[i];
    }
    backend.restore();
}

// Without colours a cell shows its background only as reverse video: every cell whose
// background is not black, and no other.
TEST(TerminalColourLimits, WithoutColoursEveryNonBlackBackgroundIsReversed) {
    TextScreen s;
    auto clearIn = [&s](int x1, int y1, int x2, int y2, int bg, int fg) {
        s.setWindow(x1, y1, x2, y2);
        s.setBackground(bg);
        s.setForeground(fg);
        s.clear();
    };
    clearIn(1, 1, 80, 25, 0, 7);
    clearIn(10, 5, 30, 8, 1, 15);
    s.write("blau");
    clearIn(40, 5, 50, 5, 7, 0);
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "vt100", false});
    backend.present(s);
    pty.settle();
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) {
            const bool coloured = s.cell(c, r).bg != 0;
            ASSERT_EQ(static_cast<bool>(pty.cell(r, c).attrs.reverse), coloured)
                << "(" << c << ", " << r << ")";
        }
    backend.restore();
}

std::uint32_t rgbOf(const VTermColor& c) {
    if (!VTERM_COLOR_IS_RGB(&c)) return 0xFF000000u;
    return static_cast<std::uint32_t>(c.rgb.red) << 16 | static_cast<std::uint32_t>(c.rgb.green) << 8 |
           c.rgb.blue;
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 48)
            return false;
    return true;
}

// A picture whose left half is red and right half blue shows red cells on the left and blue
// ones on the right, on every row: the picture's rows reach the symbols whole.
TEST(TerminalPictureLimits, InSymbolsEachHalfOfThePictureShowsInItsColourOnEveryRow) {
    Picture p;
    p.width = 640;
    p.height = 480;
    p.palette[0] = 0x000000;
    p.palette[1] = 0xFF0000;
    p.palette[2] = 0x0000FF;
    p.pixels.resize(static_cast<std::size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[static_cast<std::size_t>(y * p.width + x)] = x < p.width / 2 ? 1 : 2;
    PseudoTerminal pty(25, 80, {.answersSyncQuery = true});
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    pty.settle();
    backend.showPicture(p);
    pty.settle();
    // The 4:3 picture stands padded in the middle of the 80 columns: columns 8 to 73 or so.
    for (int row = 1; row <= 25; ++row) {
        for (int column : {12, 25, 38}) {
            const VTermScreenCell c = pty.cell(row, column);
            EXPECT_TRUE(near(rgbOf(c.bg), 0xFF0000) || near(rgbOf(c.fg), 0xFF0000))
                << "(" << column << ", " << row << ") " << std::hex << rgbOf(c.fg) << " on " << rgbOf(c.bg);
        }
        for (int column : {43, 56, 69}) {
            const VTermScreenCell c = pty.cell(row, column);
            EXPECT_TRUE(near(rgbOf(c.bg), 0x0000FF) || near(rgbOf(c.fg), 0x0000FF))
                << "(" << column << ", " << row << ") " << std::hex << rgbOf(c.fg) << " on " << rgbOf(c.bg);
        }
    }
    backend.restore();
}

// A cell size the terminal tells is used however small; only an untold one (0) means symbols.
TEST(TerminalPictureLimits, AnyToldCellSizeGetsPixelsOnlyAnUntoldOneSymbols) {
    Picture p;
    p.width = 64;
    p.height = 48;
    p.palette[1] = 0xFFFFFF;
    p.pixels.assign(static_cast<std::size_t>(p.width * p.height), 1);
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    for (int cellPixels : {1, 0}) {
        SCOPED_TRACE(cellPixels);
        PseudoTerminal pty(25, 80,
                           {.deviceAttributes = "\033[?62;4;22c",
                            .kitty = true,
                            .pixelWidth = 80 * cellPixels,
                            .pixelHeight = 25 * cellPixels});
        TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false, 2000});
        pty.drain();
        pty.forget();
        backend.showPicture(p);
        if (cellPixels > 0) {
            pty.drain();
            EXPECT_NE(pty.output().find("\033_Ga=T"), std::string::npos);
        } else {
            // The picture in symbols: white in the middle of the screen, and no image.
            pty.settle();
            EXPECT_EQ(pty.output().find("\033_G"), std::string::npos);
            const VTermScreenCell c = pty.cell(13, 40);
            EXPECT_TRUE(near(rgbOf(c.bg), 0xFFFFFF) || near(rgbOf(c.fg), 0xFFFFFF))
                << std::hex << rgbOf(c.fg) << " on " << rgbOf(c.bg);
        }
        backend.restore();
    }
}

}  // namespace
}  // namespace tvx
