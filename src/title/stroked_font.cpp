// SPDX-License-Identifier: GPL-3.0-or-later
#include "title/stroked_font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace tvx {

namespace {

// Reads a Hershey font from text into glyphs made of strokes and finds a glyph by its character
// code. loadHersheyFont checks the file and passes its text to parseHersheyFont, which gathers one
// record per glyph and has glyphFrom split it into strokes. A malformed record rejects the whole
// font, so callers get a complete one or none. Lookup goes by position alone: the records must
// follow character order, starting at the blank.
constexpr std::size_t kHeaderLength = 8;
constexpr int kFirstCharacter = 32;
// More than any glyph of the Hershey sets needs; a larger count means a damaged file.
constexpr int kMaxPairs = 1000;
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

// Coordinates are letters counted from R: 'R' is 0, 'M' is -5 and 'W' is 5.
int coordinate(char c) { return static_cast<int>(c) - 'R'; }

std::optional<int> pairCount(std::string_view header) {
    int count = 0;
    bool digits = false;
    // The caller has made sure of 8 header characters. Blanks may only lead: "  9" gives 9, "1 2"
    // is rejected.
    for (char c : header.substr(5, 3)) {
        if (c == ' ' && !digits) continue;
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + (c - '0');
        digits = true;
    }
    if (!digits || count < 1 || count > kMaxPairs) return std::nullopt;
    return count;
}

StrokedGlyph glyphFrom(std::string_view pairs) {
    StrokedGlyph glyph;
    // The first pair holds the side bounds, not a point; a count of at least 1 guarantees that it
    // exists.
    glyph.left = coordinate(pairs[0]);
    glyph.right = coordinate(pairs[1]);
    bool penDown = false;
    for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
        // This pair lifts the pen. Read as a point it would be (-50, 0).
        if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
            penDown = false;
            continue;
        }
        // A stroke is opened only when a point follows, so repeated or trailing pen lifts leave no
        // empty strokes.
        if (!penDown) glyph.strokes.emplace_back();
        glyph.strokes.back().push_back({coordinate(pairs[i]), coordinate(pairs[i + 1])});
        penDown = true;
    }
    return glyph;
}

}  // namespace

std::optional<StrokedFont> parseHersheyFont(std::string_view text) {
    StrokedFont font;
    std::size_t pos = 0;
    auto nextLine = [&]() -> std::optional<std::string_view> {
        if (pos >= text.size()) return std::nullopt;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // After a last line without a line end this lies past the end, which the test at the top
        // allows for.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    while (auto line = nextLine()) {
        if (line->find_first_not_of(' ') == std::string_view::npos) continue;
        if (line->size() < kHeaderLength) return std::nullopt;
        std::optional<int> count = pairCount(*line);
        if (!count) return std::nullopt;
        std::string pairs(line->substr(kHeaderLength));
        const std::size_t wanted = static_cast<std::size_t>(*count) * 2;
        // The count includes the bounds pair: 12 means 24 characters. Continuation lines have no
        // header and are appended with their blanks, since a blank can belong to a pen lift.
        while (pairs.size() < wanted) {
            auto more = nextLine();
            if (!more) return std::nullopt;
            pairs += *more;
        }
        // Too many characters means that the count and the lines disagree.
        if (pairs.size() != wanted) return std::nullopt;
        font.glyphs.push_back(glyphFrom(pairs));
    }
    if (font.glyphs.empty()) return std::nullopt;
    // One top for the whole font, the smallest y, keeps the glyphs at their heights relative to
    // each other.
    for (const StrokedGlyph& g : font.glyphs)
        for (const auto& stroke : g.strokes)
            for (StrokePoint p : stroke) font.top = std::min(font.top, p.y);
    return font;
}

std::optional<StrokedFont> loadHersheyFont(const std::filesystem::path& file) {
    // Only a plain file of a font's size: a pipe in its place must not block the start.
    std::error_code error;
    // With the error argument a missing file gives false instead of an exception.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return parseHersheyFont(text);
}

const StrokedGlyph* strokedGlyph(const StrokedFont& font, unsigned char ch) {
    // 'A' is 65, so it is glyph 33. The returned pointer refers into the font and holds only while
    // its glyph list is alive and unchanged.
    int index = static_cast<int>(ch) - kFirstCharacter;
    if (index < 0 || index >= static_cast<int>(font.glyphs.size())) return nullptr;
    return &font.glyphs[static_cast<std::size_t>(index)];
}

}  // namespace tvx
