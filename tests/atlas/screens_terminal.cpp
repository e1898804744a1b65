// SPDX-License-Identifier: GPL-3.0-or-later
// What the real terminal backend shows instead of the screen when the terminal is too small:
// drawn into a pseudo-terminal of 80x24 that does not resize itself, read back by libvterm.
#include <vterm.h>

#include "atlas/atlas_drive.h"
#include "console/terminal_backend.h"
#include "terminal/pseudo_terminal.h"

namespace tvx::atlas {
namespace {

// ANSI colour numbers back to the PC's; the terminal's own default colours count as light grey
// on black, as on the PC console.
int pcColour(const VTermColor& c, int whenDefault) {
    constexpr int kPcForAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (!VTERM_COLOR_IS_INDEXED(&c)) return whenDefault;
    const int index = c.indexed.idx;
    return kPcForAnsi[index & 7] + (index >= 8 ? 8 : 0);
}

ATLAS_SCREEN(kShell, "too-small-notice",
             "a terminal of 80x24 that cannot be made larger: the notice instead of the screen") {
    startProgram(d);
    test::PseudoTerminal pty(24, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(d.screen());
    pty.settle();
    Snapshot s;
    s.rows = 24;
    for (int r = 1; r <= s.rows; ++r) {
        for (int c = 1; c <= kScreenColumns; ++c) {
            const VTermScreenCell cell = pty.cell(r, c);
            const int code = cell.chars[0] == 0 ? ' ' : unicodeToCp437(cell.chars[0]);
            if (code < 0)
                ADD_FAILURE() << "(" << c << ", " << r << ") shows a character without a CP437 code";
            s.at(c, r) = {static_cast<std::uint8_t>(code < 0 ? '?' : code),
                          static_cast<std::uint8_t>(pcColour(cell.fg, 7)),
                          static_cast<std::uint8_t>(pcColour(cell.bg, 0) & 0x07)};
        }
    }
    const VTermPos cursor = pty.cursor();
    s.cursorColumn = cursor.col + 1;
    s.cursorRow = cursor.row + 1;
    if (!pty.cursorVisible()) {
        s.cursorStart = 50;
        s.cursorEnd = 0;
    }
    backend.restore();
    return s;
}

}  // namespace
}  // namespace tvx::atlas
