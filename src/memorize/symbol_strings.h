// SPDX-License-Identifier: GPL-3.0-or-later
// The random symbol strings both memorising exercises show.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/session.h"

namespace tvx {

// Index 1 to 33, each a blank and the symbol. There is no 0, O or V: they are too easily
// mistaken for one another when the string is typed back.
inline constexpr std::array<std::string_view, 34> SymbolTable = {
    "",   " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", " A", " B", " C", " D", " E", " F", " G",
    " H", " I", " J", " K", " L", " M", " N", " P", " Q", " R", " S", " T", " U", " W", " X", " Y", " Z"};

// The alphabets as (range, base) pairs: entries base to base + range - 1.
inline constexpr std::uint8_t kDigitRange = 9, kDigitBase = 1;
inline constexpr std::uint8_t kLetterRange = 24, kLetterBase = 10;

struct StringLevel {
    std::uint8_t symbols;
    bool letters;
};

// Levels 1 to 20; index 0 is unused.
// clang-format off
inline constexpr std::array<StringLevel, 21> kLevelTable = {{
    {0, false},
    {3, false}, {3, true},  {4, false}, {5, false}, {4, true},
    {6, false}, {5, true},  {7, false}, {6, true},  {8, false},
    {9, false}, {7, true},  {10, false}, {8, true}, {11, false},
    {9, true},  {12, false}, {10, true}, {11, true}, {12, true},
}};
// clang-format on

// Builds `count` symbols of the entries base to base + range - 1 into s.symbols.symbolString,
// separated by single blanks. Callers keep base + range - 1 within 33.
void makeSymbolString(Session& s, std::uint8_t count, std::uint8_t range, std::uint8_t base);
// Eight such strings into s.symbols.windowStrings, drawn after one reseed.
void makeWindowStrings(Session& s, std::uint8_t count, std::uint8_t range, std::uint8_t base);
// A level outside 1 to 20 builds nothing and leaves the symbol string as it was.
void makeLevelString(Session& s, int level);
// Presentation p of a run of grade g is at level g + p - 1.
void makePresentationString(Session& s, int grade, int presentation);

}  // namespace tvx
