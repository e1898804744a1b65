// SPDX-License-Identifier: GPL-3.0-or-later
// Keys typed at the real backend on an 80x25 pseudo-terminal, each checked for the PC codes
// the program reads from it.
#pragma once

#include <span>
#include <vector>

namespace tvx::test {

struct KeyCase {
    const char* bytes;       // what the terminal sends for the key
    std::vector<int> codes;  // the PC codes the program must read
};

void expectKeyCodes(std::span<const KeyCase> cases, bool numLock);

}  // namespace tvx::test
