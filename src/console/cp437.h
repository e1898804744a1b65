// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one internal character set.
//
// Every text inside TALVOREX is a sequence of CP437 bytes, exactly as the record files store
// it. Source code keeps its German literals in UTF-8 and converts them at compile time with
// the _cp literal:  write(s, "Weiter mit RETURN"_cp)  or  "drücken"_cp  (ü becomes 0x81).
// Only the terminal backend converts at run time, in both directions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

// The glyph each CP437 code shows on a PC screen, codes 0-31 and 127 included.
inline constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022', U'\u25D8',
    U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C', U'\u25BA', U'\u25C4',
    U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192',
    U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC', U' ',      U'!',      U'"',      U'#',
    U'$',      U'%',      U'&',      U'\'',     U'(',      U')',      U'*',      U'+',      U',',
    U'-',      U'.',      U'/',      U'0',      U'1',      U'2',      U'3',      U'4',      U'5',
    U'6',      U'7',      U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',
    U'?',      U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',      U'P',
    U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',      U'X',      U'Y',
    U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',      U'`',      U'a',      U'b',
    U'c',      U'd',      U'e',      U'f',      U'g',      U'h',      U'i',      U'j',      U'k',
    U'l',      U'm',      U'n',      U'o',      U'p',      U'q',      U'r',      U's',      U't',
    U'u',      U'v',      U'w',      U'x',      U'y',      U'z',      U'{',      U'|',      U'}',
    U'~',      U'\u2302', U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5',
    U'\u00E7', U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9', U'\u00FF',
    U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192', U'\u00E1', U'\u00ED',
    U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA', U'\u00BF', U'\u2310', U'\u00AC',
    U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB', U'\u2591', U'\u2592', U'\u2593', U'\u2502',
    U'\u2524', U'\u2561', U'\u2562', U'\u2556', U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D',
    U'\u255C', U'\u255B', U'\u2510', U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C',
    U'\u255E', U'\u255F', U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C',
    U'\u2567', U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580', U'\u03B1',
    U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4', U'\u03A6', U'\u0398',
    U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229', U'\u2261', U'\u00B1', U'\u2265',
    U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248', U'\u00B0', U'\u2219', U'\u00B7', U'\u221A',
    U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// The CP437 code of a Unicode character typed or read, or -1 when CP437 has none.
// Printable ASCII maps to itself; control characters are not characters here.
constexpr int unicodeToCp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    if (c == U'\u03B2') return 0xE1;  // Greek beta, often typed for the sharp s
    for (std::size_t i = 0x80; i < kCp437ToUnicode.size(); ++i)
        if (kCp437ToUnicode[i] == c) return static_cast<int>(i);
    return -1;
}

// One character decoded strictly: only the shortest form of a code point up to U+10FFFF that
// is no surrogate counts, so that no other spelling of a byte (an overlong '/' or ESC, say)
// slips past a check on its decoded value.
enum class Utf8Status {
    Valid,
    Malformed,  // `length` bytes that form no character, shown as one U+FFFD
    Cut,        // a character that the end of the text cuts off: more bytes may complete it
};
struct Utf8Char {
    char32_t code;       // U+FFFD unless Valid
    std::size_t length;  // the bytes it takes: at least one
    Utf8Status status;
};

// The character at the start of `s` (not empty). A malformed sequence takes the bytes up to the
// first that cannot continue it, at least one: the maximal subpart that Unicode replaces with
// one U+FFFD.
constexpr Utf8Char decodeUtf8Char(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {lead, 1, Utf8Status::Valid};
    // The length a lead byte announces and the range its second byte must lie in: the ranges
    // rule out overlong forms (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
    if (lead < 0xC2 || lead > 0xF4) return {U'\uFFFD', 1, Utf8Status::Malformed};
    const std::size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    auto code = static_cast<char32_t>(lead & (0x7F >> size));
    for (std::size_t k = 1; k < size; ++k) {
        if (k == s.size()) return {U'\uFFFD', k, Utf8Status::Cut};
        const auto next = static_cast<unsigned char>(s[k]);
        if (next < low || next > high) return {U'\uFFFD', k, Utf8Status::Malformed};
        code = (code << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {code, size, Utf8Status::Valid};
}

// Decodes the character at s[i] and advances i past it. Malformed and cut-off input yields U+FFFD.
constexpr char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const Utf8Char c = decodeUtf8Char(s.substr(i));
    i += c.length;
    return c.code;
}

// Run-time conversions, for data tools, tests and the terminal backend.
std::string utf8ToCp437(std::string_view utf8);  // characters without a CP437 code are dropped
std::string cp437ToUtf8(std::string_view cp437);
void appendUtf8(std::string& out, char32_t c);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char chars[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
    }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <std::size_t N>
struct Cp437Literal {
    char chars[N + 1]{};
    std::size_t size = 0;
};

consteval std::size_t countCodePoints(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) decodeUtf8(s, i);
    return n;
}

template <Utf8Literal L>
consteval auto convertLiteral() {
    constexpr std::size_t n = countCodePoints(L.view());
    Cp437Literal<n> out{};
    std::string_view s = L.view();
    for (std::size_t i = 0; i < s.size();) {
        char32_t c = decodeUtf8(s, i);
        int code = unicodeToCp437(c);
        if (code < 0) throw "character has no CP437 code";  // a compile error in a consteval
        out.chars[out.size++] = static_cast<char>(code);
    }
    return out;
}

template <Utf8Literal L>
struct Cp437Storage {
    static constexpr auto value = convertLiteral<L>();
};

}  // namespace detail

// "Größe"_cp is the CP437 text of the UTF-8 literal, converted while compiling.
template <detail::Utf8Literal L>
constexpr std::string_view operator""_cp() {
    return {detail::Cp437Storage<L>::value.chars, detail::Cp437Storage<L>::value.size};
}

}  // namespace tvx
