// SPDX-License-Identifier: GPL-3.0-or-later
// The title's 8x8 bitmap font: letters, digits, the full stop and the blank.
#pragma once

#include <array>
#include <cstdint>

namespace tvx {

// Eight rows of eight pixels, the leftmost pixel in the highest bit. A character the font
// does not have is blank.
using BitmapGlyph = std::array<std::uint8_t, 8>;
const BitmapGlyph& bitmapGlyph(std::uint8_t ch);

inline bool glyphPixel(const BitmapGlyph& glyph, int column, int row) {
    return (glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1;
}

}  // namespace tvx
