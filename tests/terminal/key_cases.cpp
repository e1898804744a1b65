// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "console/terminal_backend.h"
#include "console/text_screen.h"
#include "pseudo_terminal.h"

namespace tvx::test {

void expectKeyCodes(std::span<const KeyCase> cases, bool numLock) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    if (numLock) backend.setNumLock(true);
    backend.present(TextScreen{});
    for (const KeyCase& c : cases) {
        pty.typeBytes(c.bytes);
        std::deque<std::uint8_t> keys;
        backend.waitForKeys(keys, backend.nowNs() + 300'000'000);
        // An Esc is shown without itself, so that the rest of the sequence stays readable.
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.codes)
            << "bytes " << c.bytes + (c.bytes[0] == 27);
    }
    backend.restore();
}

}  // namespace tvx::test
