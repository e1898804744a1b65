// SPDX-License-Identifier: GPL-3.0-or-later
// The key decoder with any curses input, and what it decodes fed to line input.
//
// Each six bytes are one curses key: a flag byte (bit 0 a KEY_* code, bit 1 NumLock), a byte
// of which only the first counts (the longest line to read) and the value, little-endian. A key gives at most
// two PC codes, two only as 0 and a second code; line input on any stream of them keeps the cursor in its
// window and the line in its length.
#include <cstdint>
#include <string>

#include "console/terminal_backend.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tvx;
    using namespace tvx::fuzz;
    std::string codes;
    for (std::size_t at = 0; at + 6 <= size; at += 6) {
        std::uint32_t value =
            static_cast<std::uint32_t>(data[at + 2]) | static_cast<std::uint32_t>(data[at + 3]) << 8 |
            static_cast<std::uint32_t>(data[at + 4]) << 16 | static_cast<std::uint32_t>(data[at + 5]) << 24;
        PcKey k = pcKeyForCurses((data[at] & 1) != 0, value, (data[at] & 2) != 0);
        require(k.count >= 0 && k.count <= 2, "a key with more than two codes");
        if (k.count == 2) require(k.codes[0] == 0 && k.codes[1] != 0, "two codes that are no extended key");
        for (int i = 0; i < k.count; ++i) codes += static_cast<char>(k.codes[static_cast<std::size_t>(i)]);
    }
    ScriptedBackend backend;
    Console console(backend);
    const std::size_t maxLength = size > 1 ? data[1] % 40 : 8;
    console.screen.setWindow(30, 10, 40, 12);
    backend.keys(codes);
    try {
        for (;;) {
            std::string line = console.readLine(maxLength);
            require(line.size() <= maxLength, "a line longer than its maximum");
            const Window& w = console.screen.window();
            require(console.screen.whereX() >= 1 && console.screen.whereX() <= w.width() &&
                        console.screen.whereY() >= 1 && console.screen.whereY() <= w.height(),
                    "the cursor left its window");
        }
    } catch (const KeysExhausted&) {
    }
    return 0;
}
