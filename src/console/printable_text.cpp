// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/printable_text.h"

#include <cstdint>

namespace tvx {

namespace {

// One UTF-8 character at the start of `text` that may be shown as it is: its length, or 0.
std::size_t showableUtf8(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // U+0080 to U+009F are the C1 controls; a terminal may take them as commands.
    return code < 0xA0 ? 0 : length;
}

}  // namespace

std::string printableText(std::string_view text, TextLayout layout) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const bool lines = layout == TextLayout::Lines;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (lines && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;  // the line end of a file written elsewhere
        } else if ((c >= 0x20 && c < 0x7F) || (lines && (c == '\n' || c == '\t'))) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t n = c >= 0x80 ? showableUtf8(text.substr(i)) : 0; n > 0) {
            out += text.substr(i, n);
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        }
    }
    return out;
}

}  // namespace tvx
