// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/cp437.h"

namespace tvx {

// The lead byte tells the length and each further byte carries six bits: U+00FC becomes 0xC0 | 3
// and 0x80 | 0x3C, the bytes C3 BC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8ToCp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // decodeUtf8 moves i on by at least one byte, so malformed input cannot stall the loop.
        // Its U+FFFD has no CP437 code and is dropped, as are control characters such as a line
        // feed.
        int code = unicodeToCp437(decodeUtf8(utf8, i));
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

std::string cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    // Through unsigned char, because a plain char may be signed and codes from 0x80 up would give
    // a negative index.
    for (char ch : cp437) appendUtf8(out, kCp437ToUnicode[static_cast<unsigned char>(ch)]);
    return out;
}

}  // namespace tvx
