// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend draws into a pseudo-terminal that libvterm reads back: after each
// present every cell the terminal shows must be the TextScreen's cell. This catches what tests
// of the model cannot: a wrong colour pair, a missed refresh, the bottom-right cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"
#include "key_cases.h"
#include "pseudo_terminal.h"
#include "shell/dialogs.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::occurrences;
using test::PseudoTerminal;

int colourIndex(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// Compares all 2000 cells: character, foreground and background, and the cursor.
::testing::AssertionResult terminalShows(const PseudoTerminal& pty, const TextScreen& screen,
                                         int rowOffset = 0, int columnOffset = 0) {
    for (int r = 1; r <= kScreenRows; ++r) {
        for (int c = 1; c <= kScreenColumns; ++c) {
            const Cell& want = screen.cell(c, r);
            VTermScreenCell got = pty.cell(r + rowOffset, c + columnOffset);
            char32_t glyph = kCp437ToUnicode[want.ch];
            CursesColour colour = cursesColourFor(want.fg, want.bg, 256);
            if (got.chars[0] != glyph && !(glyph == U' ' && got.chars[0] == 0))
                return ::testing::AssertionFailure()
                       << "(" << c << ", " << r << ") shows U+" << std::hex << got.chars[0]
                       << " instead of U+" << static_cast<std::uint32_t>(glyph);
            if (colourIndex(got.fg) != colour.fg || colourIndex(got.bg) != colour.bg)
                return ::testing::AssertionFailure()
                       << "(" << c << ", " << r << ") has colours " << colourIndex(got.fg) << " on "
                       << colourIndex(got.bg) << " instead of " << colour.fg << " on " << colour.bg;
        }
    }
    if (pty.cursorVisible() != screen.cursorVisible())
        return ::testing::AssertionFailure() << "cursor visibility differs";
    if (screen.cursorVisible()) {
        VTermPos p = pty.cursor();
        if (p.row + 1 != screen.cursorRow() + rowOffset || p.col + 1 != screen.cursorColumn() + columnOffset)
            return ::testing::AssertionFailure() << "cursor at (" << p.col + 1 << ", " << p.row + 1 << ")";
    }
    return ::testing::AssertionSuccess();
}

// A screen drawn by the program on the virtual console.
TextScreen drawOn(void (*draw)(Session&)) {
    test::Driver d;
    d.start([draw](Session& s) {
        draw(s);
        readKey(s);
        return 0;
    });
    return d.screen();
}

TEST(TerminalCheck, EveryCellOfEveryPresentReachesTheTerminal) {
    std::vector<TextScreen> screens;
    {
        test::Driver d;
        d.start(test::runCalibratedProgram);
        expectText(d.screen(), 32, 4, "H A U P T M E N U E");
        screens.push_back(d.screen());
        d.type("i");
        expectText(d.screen(), 27, 5, "      TALVOREX 1.0");
        screens.push_back(d.screen());
        d.type("x");
        d.press(key::kEsc);
        expectText(d.screen(), 28, 9, "Programm wirklich beenden?");
        screens.push_back(d.screen());
    }
    screens.push_back(drawOn([](Session& s) { confirmAbort(s, 'm'); }));
    screens.push_back(drawOn([](Session& s) {
        wholeScreen(s);
        showBannerScreen(s, 1, 2, 25, "* Mathe ist schööön ** Mathe ist schööön **"_cp);
    }));
    screens.push_back(drawOn([](Session& s) {
        wholeScreen(s);
        showVerseScreen(s, 1, 2, "Verse_Kopfr");
        showCursor(s);
        gotoXY(s, 40, 12);
    }));
    TextScreen colours;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            colours.setForeground((c - 1) % 16);
            colours.setBackground((r - 1) % 8);
            colours.writeChar(static_cast<std::uint8_t>((r * 80 + c) % 256));
        }
    colours.setCursorShape(50, 0);
    screens.push_back(colours);  // all 16 foregrounds, 8 backgrounds, 256 glyphs
    TextScreen corner;
    corner.gotoXY(80, 25);
    corner.setBackground(4);
    corner.setForeground(14);
    corner.writeChar('X');  // the bottom-right cell; the model scrolls, as the PC did
    corner.setWindow(70, 25, 80, 25);
    corner.gotoXY(11, 1);
    corner.setCursorShape(50, 0);
    screens.push_back(corner);

    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    for (std::size_t i = 0; i < screens.size(); ++i) {
        backend.present(screens[i]);
        pty.settle();
        EXPECT_TRUE(terminalShows(pty, screens[i])) << "screen " << i;
    }
    backend.restore();
}

TEST(TerminalCheck, BottomRightCellIsDrawn) {
    TextScreen s;
    s.setCursorShape(50, 0);
    // Fill the last row with the cursor kept off the last cell, then the last cell itself.
    s.setWindow(1, 25, 80, 25);
    s.setBackground(2);
    s.setForeground(15);
    s.clear();
    s.write(std::string(79, '-'));
    s.setWindow(80, 25, 80, 25);
    s.setBackground(4);
    s.setForeground(14);
    s.write("Z");  // scrolls the one-cell window: the cell becomes a blank on red
    s.setWindow(1, 1, 79, 25);
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s));
    EXPECT_EQ(colourIndex(pty.cell(25, 80).bg), 1);  // red is ANSI 1
    backend.restore();
}

TEST(TerminalCheck, ALargerTerminalShowsTheScreenCentred) {
    TextScreen s = drawOn([](Session& session) { confirmAbort(session, 'w'); });
    PseudoTerminal pty(31, 100);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s, 3, 10));
    backend.restore();
}

TEST(TerminalCheck, ASmallerTerminalShowsANoticeInsteadOfAHalfScreen) {
    TextScreen s = drawOn([](Session& session) { confirmAbort(session, 'w'); });
    PseudoTerminal pty(20, 60);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    std::string shown = pty.text(20, 60);
    EXPECT_NE(shown.find("mindestens 80 x 25 Zeichen"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Jetzt: 60 x 20."), std::string::npos) << shown;
    // Keys typed now would act on a screen nobody sees: they wait.
    pty.typeBytes("i");
    std::deque<std::uint8_t> keys;
    backend.waitForKeys(keys, backend.nowNs() + 150'000'000);
    EXPECT_TRUE(keys.empty());
    backend.restore();
}

// A terminal one row or column short is asked once to resize itself; the notice shows only
// when it does not.
TEST(TerminalCheck, ATooSmallTerminalIsAskedOnceToResizeItself) {
    const struct {
        int rows, columns;
        bool honoursResize;
        std::size_t requests;
        bool notice;
    } cases[] = {
        {24, 80, false, 1, true},  {25, 79, false, 1, true},   {24, 80, true, 1, false},
        {25, 80, false, 0, false}, {30, 100, false, 0, false},
    };
    TextScreen s = drawOn([](Session& session) { confirmAbort(session, 'w'); });
    TextScreen changed = s;
    changed.write("x");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.columns << "x" << c.rows << (c.honoursResize ? " obeying" : ""));
        PseudoTerminal pty(c.rows, c.columns, {.honoursResize = c.honoursResize});
        TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
        backend.present(s);
        backend.present(changed);
        pty.settle();
        EXPECT_EQ(occurrences(pty.output(), "\033[8;25;80t"), c.requests);
        std::string shown = pty.text(std::max(c.rows, 25), std::max(c.columns, 80));
        EXPECT_EQ(shown.find("mindestens 80 x 25 Zeichen") != std::string::npos, c.notice) << shown;
        if (!c.notice) {
            const int rowOffset = (std::max(c.rows, 25) - 25) / 2,
                      columnOffset = (std::max(c.columns, 80) - 80) / 2;
            EXPECT_TRUE(terminalShows(pty, changed, rowOffset, columnOffset));
        }
        backend.restore();
    }
}

// A terminal that knows synchronized output gets every frame inside its brackets, in one
// piece; one that does not is sent none of it.
TEST(TerminalCheck, FramesGoInsideSynchronizedOutputBracketsOnlyWhereTheTerminalHasThem) {
    TextScreen s = drawOn([](Session& session) { confirmAbort(session, 'w'); });
    for (bool sync : {true, false}) {
        SCOPED_TRACE(sync);
        PseudoTerminal pty(25, 80, {.answersSyncQuery = sync});
        TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
        EXPECT_EQ(backend.synchronizedOutput(), sync);
        pty.settle();
        pty.forget();
        backend.present(s);
        pty.settle();
        std::string frame = pty.output();
        EXPECT_TRUE(terminalShows(pty, s));
        if (sync) {
            EXPECT_EQ(frame.rfind("\033[?2026h", 0), 0u) << "the frame starts with the opening bracket";
            EXPECT_EQ(frame.find("\033[?2026l"), frame.size() - 8) << "and ends with the closing one";
        } else {
            EXPECT_EQ(frame.find("2026"), std::string::npos);
        }
        backend.restore();
    }
}

// One echoed key costs a few bytes: the cell itself, no repainting and no colour reset.
TEST(TerminalCheck, AnEchoedKeySendsOnlyItsCell) {
    TextScreen s = drawOn([](Session& session) { confirmAbort(session, 'w'); });
    s.setCursorShape(7, 7);
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    pty.forget();
    s.write("5");
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s));
    EXPECT_LE(pty.output().size(), 25u) << pty.output();
    backend.restore();
}

// What the terminal sends for a key press becomes the PC key codes the program expects.
TEST(TerminalKeys, TerminalInputArrivesAsPcKeyCodes) {
    const test::KeyCase cases[] = {
        {"a", {'a'}},
        {"\r", {key::kReturn}},
        {"\x7f", {key::kBackspace}},
        {"\xc3\xa4", {0x84}},          // ä
        {"\xc3\x9f", {key::kSharpS}},  // ß
        {"\xc3\x96", {0x99}},          // Ö
        {"\xe2\x82\xac", {}},          // € has no CP437 code: dropped
        {"\033OA", {0, key::kUp}},
        {"\033OD", {0, key::kLeft}},
        {"\033[5~", {0, key::kPgUp}},
        {"\033[3~", {0, key::kDel}},
        {"\033OP", {0, key::kF1}},
        {"\033Op", {'0'}},  // the keypad in application mode, NumLock on
        {"\033Oy", {'9'}},
        {"\033Ok", {'+'}},
        {"\033Om", {'-'}},
        {"\033Oj", {'*'}},
        {"\033Oo", {'/'}},
        {"\033OM", {key::kReturn}},
        {"\033", {key::kEsc}},
    };
    test::expectKeyCodes(cases, true);
}

TEST(TerminalKeys, EscAloneIsRecognisedWithinAboutTwentyFiveMilliseconds) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(TextScreen{});
    std::deque<std::uint8_t> keys;
    pty.typeBytes("\033");
    const std::int64_t start = backend.nowNs();
    backend.waitForKeys(keys, start + 1'000'000'000);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{key::kEsc});
    EXPECT_LT(backend.nowNs() - start, 150'000'000);
    backend.restore();
}

TEST(TerminalColours, EightColourTerminalsShowBrightForegroundsInBold) {
    const struct {
        int pcFg, pcBg, colours;
        CursesColour want;
    } cases[] = {
        {1, 4, 256, {4, 1, false}},                                // blue on red: ANSI order swaps them
        {3, 6, 256, {6, 3, false}},                                // cyan on brown
        {9, 0, 256, {12, 0, false}},                               // light blue
        {15, 7, 16, {15, 7, false}}, {14, 1, 8, {3, 4, true}},     // yellow is bold brown
        {8, 0, 8, {0, 0, true}},     {7, 15, 256, {7, 7, false}},  // a background above 7 keeps its low bits
    };
    for (const auto& c : cases) {
        CursesColour got = cursesColourFor(c.pcFg, c.pcBg, c.colours);
        EXPECT_EQ(got.fg, c.want.fg) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
        EXPECT_EQ(got.bg, c.want.bg) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
        EXPECT_EQ(got.bold, c.want.bold) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
    }
}

}  // namespace
}  // namespace tvx
