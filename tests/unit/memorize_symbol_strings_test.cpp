// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "memorize/memorize_run.h"
#include "memorize/symbol_strings.h"
#include "support/driver.h"

namespace tvx {
namespace {

// Checks generated symbol strings whose draws are not scripted: their form, their length by level
// or presentation, and the alphabet they use. The generators write into the session's symbols, so
// a test calls one and then reads symbolString or windowStrings from the same session. hasForm
// judges a string against one of two alphabets, which leave out 0 and the letters O and V. The
// last test needs no session and runs two text helpers that change a string in place.
constexpr std::string_view kDigits = "123456789";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNPQRSTUWXYZ";

// Symbols at the even positions, single blanks between them, nothing else.
::testing::AssertionResult hasForm(const std::string& s, std::size_t symbols, std::string_view alphabet) {
    // n symbols with n - 1 blanks between them take 2n - 1 characters, so 3 symbols make 5. The
    // count must be at least 1: with 0 the unsigned subtraction wraps round, and even an empty
    // string would fail here.
    if (s.size() != 2 * symbols - 1)
        return ::testing::AssertionFailure() << "\"" << s << "\" has the wrong length";
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool ok = i % 2 == 1 ? s[i] == ' ' : alphabet.find(s[i]) != std::string_view::npos;
        if (!ok) return ::testing::AssertionFailure() << "\"" << s << "\" is wrong at " << i;
    }
    return ::testing::AssertionSuccess();
}

TEST(SymbolStrings, EveryLevelHasItsLengthAndAlphabetAndUsesAllOfIt) {
    struct Level {
        int level;
        std::size_t symbols;
        bool letters;
    };
    const Level levels[] = {
        {1, 3, false},  {2, 3, true},    {3, 4, false},   {4, 5, false},  {5, 4, true},
        {6, 6, false},  {7, 5, true},    {8, 7, false},   {9, 6, true},   {10, 8, false},
        {11, 9, false}, {12, 7, true},   {13, 10, false}, {14, 8, true},  {15, 11, false},
        {16, 9, true},  {17, 12, false}, {18, 10, true},  {19, 11, true}, {20, 12, true},
    };
    test::BareSession g;
    for (const Level& l : levels) {
        SCOPED_TRACE(l.level);
        std::string_view alphabet = l.letters ? kLetters : kDigits;
        std::set<char> seen;
        // The shortest strings have 3 symbols, so 200 rounds collect at least 600. If the 24
        // letters are drawn evenly, the chance that one of them never turns up is far below one in
        // a million.
        for (int draw = 0; draw < 200; ++draw) {
            makeLevelString(g.session, l.level);
            const std::string& s = g.session.symbols.symbolString;
            ASSERT_TRUE(hasForm(s, l.symbols, alphabet));
            for (std::size_t i = 0; i < s.size(); i += 2) seen.insert(s[i]);
        }
        // Every symbol of the alphabet turns up: no entry at either end is cut off.
        EXPECT_EQ(seen.size(), alphabet.size());
    }
}

TEST(SymbolStrings, LevelsOutsideTheTableLeaveTheStringAlone) {
    test::BareSession g;
    makeLevelString(g.session, 4);
    const std::string before = g.session.symbols.symbolString;
    // 0 and 21 lie directly beside the levels 1 to 20. Level 4 has filled the string beforehand,
    // so clearing it would show up just as replacing it would.
    for (int level : {0, 21, -1, 255}) {
        makeLevelString(g.session, level);
        EXPECT_EQ(g.session.symbols.symbolString, before) << level;
    }
}

TEST(SymbolStrings, OneSymbolHasNoBlankAndNoneIsEmpty) {
    test::BareSession g;
    makeSymbolString(g.session, 1, 9, 1);
    EXPECT_TRUE(hasForm(g.session.symbols.symbolString, 1, kDigits));
    makeSymbolString(g.session, 0, 9, 1);
    EXPECT_EQ(g.session.symbols.symbolString, "");
}

TEST(SymbolStrings, PresentationStringsOfAGradeOneRunGrowAsTheLevelsDo) {
    test::BareSession g;
    // Characters, not symbols: 2n - 1 for 3, 3, 4, 5, 4 and 6 symbols, the counts of levels 1 to 6
    // in the table above.
    const std::size_t lengths[] = {5, 5, 7, 9, 7, 11};
    for (int p = 1; p <= 6; ++p) {
        makePresentationString(g.session, 1, p);
        EXPECT_EQ(g.session.symbols.symbolString.size(), lengths[p - 1]) << p;
    }
    // Grade 15 at presentation 6 has the form of level 20, the last in the table: 12 letters.
    makePresentationString(g.session, 15, 6);
    EXPECT_TRUE(hasForm(g.session.symbols.symbolString, 12, kLetters));
}

// A clock that gives the same seed every time, as one that has not moved on would.
struct StoppedClockBackend : VirtualBackend {
    std::uint64_t seed() override { return 7; }
};

TEST(SymbolStrings, WindowStringsAreEightSingleDigitsDrawnAfterOneReseed) {
    StoppedClockBackend backend;
    Console console{backend};
    Session session{console, "."};
    makeWindowStrings(session, 1, 9, 1);
    std::set<std::string> distinct;
    for (const std::string& w : session.symbols.windowStrings) {
        EXPECT_TRUE(hasForm(w, 1, kDigits));
        distinct.insert(w);
    }
    // Reseeded before every string, all eight would be the first digit of the same sequence.
    EXPECT_GT(distinct.size(), 1u);
}

TEST(MemorizeText, RemoveBlanksAndUpperCase) {
    struct Case {
        std::string in, noBlanks, upper;
    };
    const Case cases[] = {
        {"1 2  3", "123", "1 2  3"},
        {"  a b c ", "abc", "  A B C "},
        {"", "", ""},
        {"z\x84\x94\x81\xE1-", "z\x84\x94\x81\xE1-", "Z\x84\x94\x81\xE1-"},  // umlauts and ß stay
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        removeBlanks(t);
        EXPECT_EQ(t, c.noBlanks);
        t = c.in;
        upperCaseText(t);
        EXPECT_EQ(t, c.upper);
    }
}

}  // namespace
}  // namespace tvx
