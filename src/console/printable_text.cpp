// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/printable_text.h"

#include "console/cp437.h"

namespace tvx {

namespace {

// The length of the UTF-8 character at the start of `text` when it may be shown as it is, or 0.
std::size_t showableUtf8(std::string_view text) {
    const Utf8Char c = decodeUtf8Char(text);
    // U+0080 to U+009F are the C1 controls; a terminal may take them as commands.
    return c.status == Utf8Status::Valid && c.code >= 0xA0 ? c.length : 0;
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
