// SPDX-License-Identifier: GPL-3.0-or-later
// The symbols a picture is drawn with are in the fonts terminals draw them in: what fontconfig
// reads from the font files themselves, not what a table says they hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "console/picture_layout.h"

namespace tvx {
namespace {

// The code points of a font file, from fc-query's charset: ranges in hexadecimal, "a0-220".
std::set<char32_t> charsetOf(const std::filesystem::path& font) {
    const std::string command = "fc-query --format='%{charset}' '" + font.string() + "' 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
        ::pclose(pipe);
    }
    std::set<char32_t> points;
    std::istringstream ranges(text);
    for (std::string range; ranges >> range;) {
        const std::size_t dash = range.find('-');
        const unsigned long first = std::stoul(range.substr(0, dash), nullptr, 16);
        const unsigned long last =
            dash == std::string::npos ? first : std::stoul(range.substr(dash + 1), nullptr, 16);
        for (unsigned long c = first; c <= last; ++c) points.insert(static_cast<char32_t>(c));
    }
    return points;
}

// xterm's default font "fixed" (6x13), the fonts of its font menu (5x7, 6x10, 7x13, 9x15,
// 10x20) and the other fixed fonts of a Debian desktop, as xterm opens them in UTF-8; and the
// monospaced font of most desktop terminals.
TEST(TitleSymbolFonts, EverySymbolOfThePictureIsInTheFontsOfTheTerminals) {
    const std::filesystem::path misc = "/usr/share/fonts/X11/misc";
    const std::filesystem::path fonts[] = {
        misc / "6x13.pcf.gz",
        misc / "5x7.pcf.gz",
        misc / "6x10.pcf.gz",
        misc / "6x12.pcf.gz",
        misc / "7x13.pcf.gz",
        misc / "7x14.pcf.gz",
        misc / "8x13.pcf.gz",
        misc / "9x15.pcf.gz",
        misc / "9x18.pcf.gz",
        misc / "10x20.pcf.gz",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    };
    for (const std::filesystem::path& font : fonts) {
        SCOPED_TRACE(font.string());
        const std::set<char32_t> charset = charsetOf(font);
        ASSERT_GT(charset.size(), 200u) << "fontconfig read nothing of it";
        for (const SymbolRange& r : kPictureSymbols)
            for (char32_t c = r.first; c <= r.last; ++c)
                EXPECT_EQ(charset.count(c), 1u) << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
}

// The Linux console's symbols are CP437 characters, which every PC console font has.
TEST(TitleSymbolFonts, TheConsolesSymbolsAreAllCp437Characters) {
    const std::set<char32_t> cp437(std::begin(kCp437ToUnicode), std::end(kCp437ToUnicode));
    for (const SymbolRange& r : kConsoleSymbols)
        for (char32_t c = r.first; c <= r.last; ++c)
            EXPECT_EQ(cp437.count(c), 1u) << "U+" << std::hex << static_cast<std::uint32_t>(c);
}

}  // namespace
}  // namespace tvx
