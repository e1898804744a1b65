// SPDX-License-Identifier: GPL-3.0-or-later
// The input decoder with anything a terminal or a typing person may send, and what it decodes
// fed to line input.
//
// The first byte sets NumLock (bit 0), the character set (bit 1: the locale's instead of
// UTF-8) and which answer is put before the input (bits 2 and 3); the second is the longest
// line to read (its first byte counts). Every piece takes at least one byte and no more than
// there is; after the escape delay nothing is left unfinished; a key gives at most two PC
// codes, two only as 0 and a second code; an answer before the input changes none of its keys;
// line input on any stream of them keeps the cursor in its window and the line in its length.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal_input.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace tvx;
using namespace tvx::fuzz;

constexpr std::string_view kAnswers[] = {
    "\033[?62;22c",
    "\033[?2026;2$y",
    "\033_Gi=31;OK\033\\",
    "\033[6;20;10t",
};

const KeyTable& keyTable() {
    static const KeyTable table = [] {
        KeyTable t;
        t.addKeypadSequences();
        t.addCommonSequences();
        return t;
    }();
    return table;
}

// The PC codes of all of `in`, decoded as the terminal backend decodes it when nothing more
// comes within the escape delay.
std::string decodeAll(std::string_view in, bool numLock, bool utf8) {
    std::string codes;
    TerminalReply reply;
    for (std::size_t at = 0; at < in.size();) {
        DecodeOptions options{numLock, false, utf8};
        InputPiece p = decodeInput(in.substr(at), keyTable(), options, reply);
        if (p.kind == InputPiece::Kind::Unfinished) {
            options.escapeTimedOut = true;
            p = decodeInput(in.substr(at), keyTable(), options, reply);
            require(p.kind != InputPiece::Kind::Unfinished, "unfinished after the escape delay");
        }
        require(p.length >= 1 && p.length <= in.size() - at, "a piece of no byte or beyond the input");
        require(p.kind == InputPiece::Kind::Key || p.key.count == 0, "keys from what is no key");
        require(p.key.count >= 0 && p.key.count <= 2, "a key with more than two codes");
        if (p.key.count == 2)
            require(p.key.codes[0] == 0 && p.key.codes[1] != 0, "two codes that are no extended key");
        for (int i = 0; i < p.key.count; ++i)
            codes += static_cast<char>(p.key.codes[static_cast<std::size_t>(i)]);
        at += p.length;
    }
    return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool numLock = (data[0] & 1) != 0, utf8 = (data[0] & 2) == 0;
    const std::string_view in(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string codes = decodeAll(in, numLock, utf8);
    const std::string answered = std::string(kAnswers[(data[0] >> 2) & 3]) + std::string(in);
    require(decodeAll(answered, numLock, utf8) == codes, "an answer before the input changed its keys");

    ScriptedBackend backend;
    Console console(backend);
    const std::size_t maxLength = data[1] % 40;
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
