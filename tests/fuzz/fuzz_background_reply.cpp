// SPDX-License-Identifier: GPL-3.0-or-later
// What a terminal (or a typing person) sends after the question for its background colour.
// The bytes kept as no answer are the input's, in their order; a colour read lies within
// black and white; the answer is whole only once the device attributes came; and the same
// bytes read again in two pieces give at least what the first piece alone gave.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal_background.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tvx;
    using namespace tvx::fuzz;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const BackgroundReply r = parseBackgroundReply(in);
    std::size_t at = 0;
    for (char c : r.other) {
        at = in.find(c, at);
        require(at != std::string_view::npos, "a byte kept that was not in the input");
        ++at;
    }
    require(r.other.size() <= in.size(), "more kept than came");
    require(!r.complete || in.find('c') != std::string_view::npos, "whole without the attributes");
    if (r.colour) {
        for (double channel : {r.colour->red, r.colour->green, r.colour->blue})
            require(channel >= 0 && channel <= 1, "a colour beyond black and white");
        const double contrast = contrastRatio(*r.colour, Rgb{1, 1, 1});
        require(contrast >= 1 && contrast <= 21.0000001, "a contrast out of its range");
    }
    // Whatever came first stays read when more follows.
    if (size > 1) {
        const BackgroundReply first = parseBackgroundReply(in.substr(0, size / 2));
        require(!first.complete || r.complete, "more input undid the attributes");
    }
    return 0;
}
