// SPDX-License-Identifier: GPL-3.0-or-later
// A stroked font in the Hershey format (.jhf), as the Debian package hershey-fonts-data ships it.
//
// Each glyph record: five columns of glyph number, three of the number of coordinate pairs,
// then the pairs, two characters each, a coordinate being its character minus 'R'. The first
// pair holds the left and right margin; " R" lifts the pen. A record may go on over further
// lines. The records of a font file stand for the characters from the blank on.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace tvx {

struct StrokePoint {
    int x = 0, y = 0;
    bool operator==(const StrokePoint&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, StrokePoint p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

struct StrokedGlyph {
    int left = 0, right = 0;                        // the margins around the glyph's origin
    std::vector<std::vector<StrokePoint>> strokes;  // polylines, y growing downwards
};

struct StrokedFont {
    std::vector<StrokedGlyph> glyphs;  // glyphs[i] is character 32 + i
    int top = 0;                       // the highest point of any glyph
};

// nullopt when the text is not a font: a malformed record, a record cut short, no glyph.
std::optional<StrokedFont> parseHersheyFont(std::string_view text);
// nullopt as well when the file cannot be read.
std::optional<StrokedFont> loadHersheyFont(const std::filesystem::path& file);

// The glyph of a character, or nullptr when the font has none.
const StrokedGlyph* strokedGlyph(const StrokedFont& font, unsigned char ch);

}  // namespace tvx
