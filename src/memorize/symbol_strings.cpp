// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorize/symbol_strings.h"

#include <string>

namespace tvx {

namespace {

// Builds the random strings that the exercises show, from entries of SymbolTable, and stores them
// in s.symbols. Control runs from a presentation to a level, from the level to a symbol count and
// an alphabet, and from there into this loop. The reseeding is left to the callers, so one seeding
// serves a whole set of window strings.
std::string drawSymbols(Session& s, std::uint8_t count, std::uint8_t range, std::uint8_t base) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        std::size_t index = base + static_cast<std::size_t>(s.con.random(range));
        if (index < SymbolTable.size()) out += SymbolTable[index];
    }
    // Each entry brings its own leading blank, so " 3 7" becomes "3 7".
    if (!out.empty()) out.erase(0, 1);  // the blank in front of the first symbol
    return out;
}

}  // namespace

void makeSymbolString(Session& s, std::uint8_t count, std::uint8_t range, std::uint8_t base) {
    s.con.reseedFromClock();
    s.symbols.symbolString = drawSymbols(s, count, range, base);
}

void makeWindowStrings(Session& s, std::uint8_t count, std::uint8_t range, std::uint8_t base) {
    s.con.reseedFromClock();
    for (std::string& w : s.symbols.windowStrings) w = drawSymbols(s, count, range, base);
}

void makeLevelString(Session& s, int level) {
    if (level < 1 || level > 20) return;
    const StringLevel& l = kLevelTable[static_cast<std::size_t>(level)];
    if (l.letters) {
        makeSymbolString(s, l.symbols, kLetterRange, kLetterBase);
    } else {
        makeSymbolString(s, l.symbols, kDigitRange, kDigitBase);
    }
}

void makePresentationString(Session& s, int grade, int presentation) {
    // Grade 15, presentation 6 gives 20, the last level.
    makeLevelString(s, grade + presentation - 1);
}

}  // namespace tvx
