// SPDX-License-Identifier: GPL-3.0-or-later
// Terminals unlike a modern xterm, drawn by their own terminfo entries and read back by
// libvterm: eight colours with bright foregrounds in bold, 88 colours, the Linux console without an
// alternate screen, a terminal without colours. And their keys through the same decoder.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"
#include "pseudo_terminal.h"

namespace tvx {
namespace {

using test::PseudoTerminal;

// All 16 foregrounds on all 8 backgrounds, and every glyph.
TextScreen allColours() {
    TextScreen s;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            s.gotoXY(c, r);
            s.setForeground((c - 1) % 16);
            s.setBackground((r + c) % 8);
            if (r < kScreenRows || c < kScreenColumns)
                s.writeChar(static_cast<std::uint8_t>((r * 80 + c) % 256));
        }
    s.setCursorShape(50, 0);
    return s;
}

int indexOf(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// Compares every cell; `colours` 0 reads a background as reverse video.
::testing::AssertionResult shows(const PseudoTerminal& pty, const TextScreen& screen, int colours) {
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            const Cell& want = screen.cell(c, r);
            const VTermScreenCell got = pty.cell(r, c);
            const char32_t glyph = kCp437ToUnicode[want.ch];
            auto failure = [&] { return ::testing::AssertionFailure() << "(" << c << ", " << r << "): "; };
            if (got.chars[0] != glyph && !(glyph == U' ' && got.chars[0] == 0))
                return failure() << "U+" << std::hex << got.chars[0] << " instead of U+" << +glyph;
            if (colours == 0) {
                if ((got.attrs.reverse != 0) != (want.bg != 0)) return failure() << "reverse video differs";
                continue;
            }
            // The PC's blue, cyan, red and brown are ANSI 4, 6, 1 and 3; the bright ones 8 on, or
            // bold on eight colours.
            constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
            const bool bright = want.fg >= 8, bold = bright && colours < 16;
            const int fg = kAnsi[want.fg & 7] + (bright && !bold ? 8 : 0), bg = kAnsi[want.bg & 7];
            if (indexOf(got.fg) != fg || indexOf(got.bg) != bg)
                return failure() << indexOf(got.fg) << " on " << indexOf(got.bg) << " instead of " << fg
                                 << " on " << bg;
            if ((got.attrs.bold != 0) != bold) return failure() << "bold differs";
        }
    return ::testing::AssertionSuccess();
}

TEST(TerminalTypes, EveryCellReachesTerminalsOfEightColoursOfNoneAndTheLinuxConsole) {
    const struct {
        const char* term;
        int colours;
    } cases[] = {{"xterm", 8}, {"linux", 8}, {"vt100", 0}, {"screen", 8}, {"rxvt-unicode", 88}};
    const TextScreen screen = allColours();
    TextScreen changed = screen;
    changed.gotoXY(40, 12);
    changed.setForeground(15);
    changed.setBackground(0);
    changed.write("Ende");  // bold off again on eight colours: the attributes reset and set anew
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PseudoTerminal pty(25, 80);
        TerminalBackend backend({pty.slave(), pty.slave(), c.term, false, 0});
        for (const TextScreen& s : {screen, changed, screen}) {
            backend.present(s);
            pty.settle();
            EXPECT_TRUE(shows(pty, s, c.colours));
        }
        backend.restore();
    }
}

// Line input: each digit echoed, then taken back with Backspace; the terminal's cursor stands
// where the screen's does after each frame, whichever way the terminal moves it back.
TEST(TerminalTypes, TheCursorFollowsAnEchoAndABackspace) {
    for (const char* term : {"xterm-256color", "linux", "vt100"}) {
        SCOPED_TRACE(term);
        PseudoTerminal pty(25, 80);
        TerminalBackend backend({pty.slave(), pty.slave(), term, false, 0});
        TextScreen s;
        s.setCursorShape(7, 7);
        s.gotoXY(57, 19);
        for (const char* step : {"5", "\b", "1", "2", "\b", "\b"}) {
            SCOPED_TRACE(step);
            if (step[0] == '\b') {
                s.gotoXY(s.whereX() - 1, s.whereY());
                s.writeChar(' ');
                s.gotoXY(s.whereX() - 1, s.whereY());
            } else {
                s.write(step);
            }
            backend.present(s);
            pty.settle();
            EXPECT_EQ(pty.cursor().col + 1, s.cursorColumn());
            EXPECT_EQ(pty.cursor().row + 1, s.cursorRow());
            EXPECT_TRUE(shows(pty, s, std::string(term) == "vt100" ? 0 : 8));
        }
        backend.restore();
    }
}

// The Linux console has no alternate screen: the program's screen stays, and the cursor goes
// below it, visible. A terminal with one gets its own screen and cursor back.
TEST(TerminalTypes, LeavingPutsTheCursorBelowWhereThereIsNoAlternateScreen) {
    for (const char* term : {"linux", "xterm-256color"}) {
        SCOPED_TRACE(term);
        PseudoTerminal pty(25, 80);
        TerminalBackend backend({pty.slave(), pty.slave(), term, false, 0});
        TextScreen s;
        s.write("TALVOREX");
        backend.present(s);
        backend.restore();
        pty.settle();
        EXPECT_TRUE(pty.cursorVisible());
        const bool linux = std::string(term) == "linux";
        EXPECT_EQ(pty.cursor().row, linux ? 24 : 0);
        EXPECT_EQ(pty.cursor().col, 0);
        if (linux) {
            EXPECT_EQ(pty.text(1, 8), "TALVOREX");
        }
    }
}

// The Linux console's function keys and keypad five reach the program as on the PC.
TEST(TerminalTypes, TheLinuxConsolesKeysArePcKeys) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "linux", false, 0});
    backend.present(TextScreen{});
    backend.setNumLock(false);
    pty.typeBytes("\033[[A\033[[E\033[G\033[1~\033[4~\xc3\xa4");
    std::deque<std::uint8_t> keys;
    const std::int64_t end = backend.nowNs() + 1'000'000'000;
    while (keys.size() < 11 && backend.nowNs() < end) backend.waitForKeys(keys, end);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()),
              (std::vector<int>{0, 59, 0, 63, 0, 76, 0, key::kHome, 0, key::kEnd, 0x84}));
    backend.restore();
}

// A sequence that arrives in two pieces within the escape delay is one key; an Esc whose
// delay has passed is the Esc key, and what follows it keys of their own.
TEST(TerminalTypes, ASequenceInTwoPiecesIsOneKey) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false, 0});
    backend.present(TextScreen{});
    std::deque<std::uint8_t> keys;
    pty.typeBytes("\033O");
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pty.typeBytes("A");
    });
    const std::int64_t end = backend.nowNs() + 1'000'000'000;
    while (keys.size() < 2 && backend.nowNs() < end) backend.waitForKeys(keys, end);
    rest.join();
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{0, key::kUp}));
    keys.clear();
    pty.typeBytes("\033");
    const std::int64_t later = backend.nowNs() + 1'000'000'000;
    while (keys.empty() && backend.nowNs() < later) backend.waitForKeys(keys, later);
    pty.typeBytes("OA");
    while (keys.size() < 3 && backend.nowNs() < later) backend.waitForKeys(keys, later);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{key::kEsc, 'O', 'A'}));
    backend.restore();
}

}  // namespace
}  // namespace tvx
