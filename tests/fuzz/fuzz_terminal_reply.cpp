// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's answers to the start-up queries, with anything a terminal or a typing person
// may send. What is handed on as keys is the input less the answers, in its order; an answer
// still arriving is only ever the input's end, and a number read is never out of bounds; the
// largest sixel image comes with both its sides.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal_backend.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tvx;
    using namespace tvx::fuzz;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const TerminalReply r = parseTerminalReply(in);
    std::size_t at = 0;
    for (char c : r.typedAhead) {
        at = in.find(c, at);
        require(at != std::string_view::npos, "a key that was not in the input");
        ++at;
    }
    require(r.typedAhead.size() + r.unfinished.size() <= in.size(), "more handed on than came");
    require(in.substr(in.size() - r.unfinished.size()) == r.unfinished,
            "an unfinished answer not at the end");
    require(r.unfinished.empty() || r.unfinished[0] == '\033', "an unfinished answer not starting with Esc");
    require(!r.complete || r.unfinished.empty(), "waiting for more after the attributes");
    for (int n : {r.cellWidth, r.cellHeight, r.areaWidth, r.areaHeight, r.sixelMaxWidth, r.sixelMaxHeight})
        require(n >= 0 && n <= (1 << 20), "a size out of bounds");
    require((r.sixelMaxWidth > 0) == (r.sixelMaxHeight > 0), "a sixel limit of one side only");
    return 0;
}
