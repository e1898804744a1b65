// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace tvx {
namespace {

// Every character of `s` as decodeUtf8 reads it, with the bytes each one took.
std::vector<std::pair<char32_t, std::size_t>> decodedAll(std::string_view s) {
    std::vector<std::pair<char32_t, std::size_t>> out;
    // The loop has no increment because decodeUtf8 moves i past what it read. It has to advance by
    // at least one byte even on broken input, or this would never end.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const char32_t c = decodeUtf8(s, i);
        out.emplace_back(c, i - at);
    }
    return out;
}

// The character can also occur in valid text, where it takes three bytes, so this value alone does
// not prove an error. The byte counts in the cases tell the two apart.
constexpr char32_t kBad = U'\uFFFD';

// Only the shortest form of a scalar value is a character; anything else is replaced by
// U+FFFD one maximal subpart at a time, so that the bytes after a broken one are read anew.
TEST(Utf8Decoder, TakesOnlyWellFormedCharactersAndReplacesEachMaximalSubpartOfTheRest) {
    using Decoded = std::vector<std::pair<char32_t, std::size_t>>;
    struct Case {
        const char* name;
        std::string_view in;
        Decoded out;
    };
    const Case cases[] = {
        {"ascii and NUL", std::string_view("a\0", 2), {{U'a', 1}, {U'\0', 1}}},
        {"the first and last of every length",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {{0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}}},
        {"umlaut, line and emoji",
         "\xC3\xA4\xE2\x94\x80\xF0\x9F\x98\x80",
         {{U'ä', 2}, {U'─', 3}, {0x1F600, 4}}},
        {"a real U+FFFD", "\xEF\xBF\xBD", {{kBad, 3}}},
        {"overlong slash", "\xC0\xAF", {{kBad, 1}, {kBad, 1}}},
        {"overlong ESC", "\xC1\x9B", {{kBad, 1}, {kBad, 1}}},
        {"overlong in three bytes", "\xE0\x80\xAF", {{kBad, 1}, {kBad, 1}, {kBad, 1}}},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", {{kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}}},
        {"the first and last surrogate",
         "\xED\xA0\x80\xED\xBF\xBF",
         {{kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}}},
        {"the last before the surrogates", "\xED\x9F\xBF", {{0xD7FF, 3}}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {{kBad, 1}, {kBad, 1}, {kBad, 1}, {kBad, 1}}},
        {"leads that start nothing", "\xF5\x80\xFF", {{kBad, 1}, {kBad, 1}, {kBad, 1}}},
        {"a lone continuation byte", "a\x80z", {{U'a', 1}, {kBad, 1}, {U'z', 1}}},
        {"broken after two bytes", "\xE2\x82(", {{kBad, 2}, {U'(', 1}}},
        {"broken after three bytes", "\xF0\x9F\x98!", {{kBad, 3}, {U'!', 1}}},
        {"cut off at the end", "x\xF0\x9F\x98", {{U'x', 1}, {kBad, 3}}},
    };
    // E2 82 is a proper start of a three-byte character, so it is replaced as one and the bracket
    // after it survives. In E0 80 AF the second byte may not follow E0, so E0 is replaced alone
    // and the other two bytes each in turn.
    for (const Case& c : cases) EXPECT_EQ(decodedAll(c.in), c.out) << c.name;
}

TEST(Utf8Decoder, SaysWhetherABrokenCharacterIsMalformedOrOnlyCutOff) {
    struct Case {
        std::string_view in;
        Utf8Status status;
        std::size_t length;
    };
    // Cut means the input ended while its bytes could still begin a character; Malformed means a
    // byte is there that cannot continue it. After F4 only 80 to 8F may follow, so F4 90 is
    // malformed with length 1, while F4 alone is cut off.
    const Case cases[] = {
        {"\xE2\x82\xAC", Utf8Status::Valid, 3}, {"\xE2\x82", Utf8Status::Cut, 2},
        {"\xF4", Utf8Status::Cut, 1},           {"\xE2\x82z", Utf8Status::Malformed, 2},
        {"\xF4\x90", Utf8Status::Malformed, 1}, {"\xBF", Utf8Status::Malformed, 1},
    };
    for (const Case& c : cases) {
        const Utf8Char decoded = decodeUtf8Char(c.in);
        EXPECT_EQ(decoded.status, c.status) << testing::PrintToString(c.in);
        EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.in);
    }
}

// The decoder the _cp literals use while compiling is the same strict one.
TEST(Utf8Decoder, WorksWhileCompiling) {
    constexpr auto decodedAt = [](std::string_view s, std::size_t at) {
        // decodeUtf8 changes the index it is given, so it needs a variable of its own, which a
        // constant expression allows inside the lambda.
        std::size_t i = at;
        return decodeUtf8(s, i);
    };
    // The index counts bytes: G and r take one each, so the two bytes of ö start at 2.
    static_assert(decodedAt("Größe", 2) == U'ö');
    static_assert(decodedAt("\xC0\xAF", 0) == kBad);
    static_assert(decodedAt("\xED\xA0\x80", 0) == kBad);
    static_assert(decodeUtf8Char("\xF4\x8F\xBF\xBF").code == 0x10FFFF);
    // The e is written as \x65 because a plain e would be read as one more digit of the escape
    // before it.
    static_assert("Größe ─"_cp == std::string_view("Gr\x94\xE1\x65 \xC4"));
}

}  // namespace
}  // namespace tvx
