// SPDX-License-Identifier: GPL-3.0-or-later
// Every draw of the symbol strings at both ends of its range, with its reseed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memorize/symbol_strings.h"
#include "support/driver.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::kReseed;
using test::ScriptedRandom;

using Generators = test::BareSession;

// `symbol` count times with single blanks between.
std::string repeated(char symbol, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? std::string(1, symbol) : std::string(" ") + symbol;
    return out;
}

std::vector<int> reseedThen(int draws, int n) {
    std::vector<int> out{kReseed};
    out.insert(out.end(), static_cast<std::size_t>(draws), n);
    return out;
}

// One reseed, then one draw from the whole alphabet per symbol: digits 1 to 9, letters A to Z
// without O and V.
TEST(SymbolStringDraws, EveryLevelDrawsEachSymbolFromItsWholeAlphabet) {
    struct Level {
        int level, symbols;
        bool letters;
    };
    const Level levels[] = {
        {1, 3, false},  {2, 3, true},    {3, 4, false},   {4, 5, false},  {5, 4, true},
        {6, 6, false},  {7, 5, true},    {8, 7, false},   {9, 6, true},   {10, 8, false},
        {11, 9, false}, {12, 7, true},   {13, 10, false}, {14, 8, true},  {15, 11, false},
        {16, 9, true},  {17, 12, false}, {18, 10, true},  {19, 11, true}, {20, 12, true},
    };
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        for (int end : {ScriptedRandom::kLow, ScriptedRandom::kHigh}) {
            Generators g;
            ScriptedRandom draws(g.console, end);
            makeLevelString(g.session, l.level);
            const char lowest = l.letters ? 'A' : '1', highest = l.letters ? 'Z' : '9';
            EXPECT_EQ(g.session.symbols.symbolString,
                      repeated(end == ScriptedRandom::kLow ? lowest : highest, l.symbols));
            EXPECT_EQ(draws.events(), reseedThen(l.symbols, l.letters ? 24 : 9));
        }
    }
}

TEST(SymbolStringDraws, EachSymbolIsDrawnOnItsOwnInOrder) {
    Generators g;
    ScriptedRandom draws(g.console);
    // Letters: entries 10 + r; the offsets that lie next to the left-out O and V.
    draws.script({0, 13, 14, 19, 20, 23});
    makeSymbolString(g.session, 6, kLetterRange, kLetterBase);
    EXPECT_EQ(g.session.symbols.symbolString, "A N P U W Z");
    draws.script({8, 0, 4});
    makeSymbolString(g.session, 3, kDigitRange, kDigitBase);
    EXPECT_EQ(g.session.symbols.symbolString, "9 1 5");
    EXPECT_EQ(test::describe(draws.events()), "R 24 24 24 24 24 24 R 9 9 9");
}

// The windows exercise: one reseed for all eight strings, one draw of nine for each.
TEST(SymbolStringDraws, WindowStringsAreEightDrawsAfterOneReseed) {
    for (int end : {ScriptedRandom::kLow, ScriptedRandom::kHigh}) {
        Generators g;
        ScriptedRandom draws(g.console, end);
        makeWindowStrings(g.session, 1, kDigitRange, kDigitBase);
        for (const std::string& w : g.session.symbols.windowStrings)
            EXPECT_EQ(w, end == ScriptedRandom::kLow ? "1" : "9");
        EXPECT_EQ(draws.events(), reseedThen(8, 9));
    }
    Generators g;
    ScriptedRandom draws(g.console);
    draws.script({0, 1, 2, 3, 4, 5, 6, 7});
    makeWindowStrings(g.session, 1, kDigitRange, kDigitBase);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(g.session.symbols.windowStrings[static_cast<std::size_t>(k)], std::to_string(k + 1));
}

}  // namespace
}  // namespace tvx
