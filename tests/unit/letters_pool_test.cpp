// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "letters/letter_pool.h"
#include "support/driver.h"
#include "support/letters_helpers.h"

namespace tvx {
namespace {

// Turns a loop counter into a band without any check, so callers have to stay within 0 to
// kLetterBandCount - 1.
LetterBand band(int n) { return static_cast<LetterBand>(n); }

// Carries the four values over into the type that test::workOut takes, so that a task's value can
// be worked out from its text a second time. The tests of the draws also compare letters in this
// form.
test::Letters asLetters(const LetterValues& v) { return {v.a, v.b, v.c, v.d}; }

// The task texts with every number replaced by "#": what a template looks like whatever
// coefficients it was built with.
std::string shape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            // Only the first digit of a number writes a "#"; the digits after it are dropped, so
            // "A + 10*B" and "A + 4*B" both become "A + #*B". Testing i == 0 first keeps text[i -
            // 1] from reaching before the start of the text.
            if (i == 0 || text[i - 1] < '0' || text[i - 1] > '9') out += '#';
        } else {
            // Blanks are kept, so two tasks of ABC6 that differ only in a trailing blank still
            // have two shapes.
            out += text[i];
        }
    }
    return out;
}

// The coefficients do not matter here, as shape() hides them, but the letters do: the third entry
// of AB1 reads "A - B" or "B - A" depending on which is larger. Callers therefore have to pass the
// letters the tasks are picked with. Entries of one shape merge in the set: the six of AB5 leave
// two, "#*A + #*B + #" and "#*B + #*A + #".
std::set<std::string> shapesOf(LetterBand b, const LetterValues& v) {
    std::set<std::string> out;
    for (const LetterTask& t : buildLetterBand(b, v, {})) out.insert(shape(t.text));
    return out;
}

// One row of the table below. The rows of a band have to stand in the order in which
// buildLetterBand returns its entries, because the test compares them by position.
struct ExpectedTask {
    const char* band;
    const char* text;
    int value;
};

// Every entry, worked out by hand for A = 3, B = 7, C = 2, D = 5 and K1 = 4, K2 = 60,
// K3 = 8, K4 = 1, K5 = 150, K6 = 25, K7 = 321. Blanks count: some texts end in one, and
// one has two before its last number.
constexpr ExpectedTask kExpected[] = {
    {"AB1", "A + B", 10},
    {"AB1", "B + A", 10},
    {"AB1", "B - A", 4},
    {"AB1", "A*B", 21},
    {"AB1", "B*A", 21},
    {"AB2", "A + 4 + B", 14},
    {"AB2", "B + A + 4", 14},
    {"AB2", "B + 4 + A", 14},
    {"AB2", "4 + A + B", 14},
    {"AB2", "A + B + 4", 14},
    {"AB2", "4 + B + A", 14},
    {"AB3", "2*A + 4 + B", 17},
    {"AB3", "2*B + 4 + A", 21},
    {"AB4", "2*A + 1*B", 13},
    {"AB4", "2*B + 1*A", 17},
    {"AB4", "1*A + 2*B", 17},
    {"AB4", "1*B + 2*A", 13},
    {"AB5", "1*A + 4*B + 8", 39},
    {"AB5", "1*B + 4*A + 8", 27},
    {"AB5", "4*A + 1*B + 8", 27},
    {"AB5", "4*B + 1*A + 8", 39},
    {"AB5", "8*A + 4*B + 1", 53},
    {"AB5", "8*B + 4*A + 1", 69},
    {"AB6", "4*A + 1*B + 1", 20},
    {"AB6", "4*A + 1*8 + B", 27},
    {"AB6", "1*A + 4*B + 8", 39},
    {"AB6", "4*B + 1*8 + A", 39},
    {"AB7", "1*A + 4*B + 8 - A", 36},
    {"AB7", "1*A + 4*1 + 2*A + B", 20},
    {"AB7", "1*A + 4*B + 8 - B", 32},
    {"AB7", "1*B + 4*8 + A - B", 35},
    {"AB8", "4*B + 1*A + B", 38},
    {"AB8", "1*B + 8*B + A", 66},
    {"AB8", "4*A + 8*A + B", 43},
    {"AB8", "4*A + 8*B + A", 71},
    {"ABC1", "A + C + B", 12},
    {"ABC1", "B + A + C", 12},
    {"ABC1", "B + C + A", 12},
    {"ABC1", "C + A + B", 12},
    {"ABC1", "A + B + C", 12},
    {"ABC1", "C + B + A", 12},
    {"ABC1", "A + C + A", 8},
    {"ABC1", "B + A + B", 17},
    {"ABC1", "B + C + B", 16},
    {"ABC1", "C + A + C", 7},
    {"ABC1", "A + B + A", 13},
    {"ABC1", "C + B + C", 11},
    {"ABC1", "A + B + B", 17},
    {"ABC1", "B + C + C", 11},
    {"ABC1", "B + A + A", 13},
    {"ABC1", "C + B + B", 16},
    {"ABC1", "A + C + C", 7},
    {"ABC1", "C + A + A", 8},
    {"ABC2", "A + 4*B", 31},
    {"ABC2", "A + 4*C", 11},
    {"ABC2", "B + 4*A", 19},
    {"ABC2", "C + 4*A", 14},
    {"ABC2", "B + 4*C", 15},
    {"ABC2", "C + 4*B", 30},
    {"ABC2", "4*A + B", 19},
    {"ABC2", "4*A + C", 14},
    {"ABC2", "4*B + A", 31},
    {"ABC2", "4*C + A", 11},
    {"ABC2", "4*B + C", 30},
    {"ABC2", "4*C + B", 15},
    {"ABC3", "A*C + B", 13},
    {"ABC3", "B*A + C", 23},
    {"ABC3", "B*C + A", 17},
    {"ABC3", "C*A + B ", 13},
    {"ABC3", "A*B + C", 23},
    {"ABC3", "C*B + A", 17},
    {"ABC3", "A + C*B", 17},
    {"ABC3", "B + A*C", 13},
    {"ABC3", "B + C*A", 13},
    {"ABC3", "C + A*B ", 23},
    {"ABC3", "A + B*C", 17},
    {"ABC3", "C + B*A", 23},
    {"ABC4", "A + B + C - A", 9},
    {"ABC4", "A + B + C + A", 15},
    {"ABC4", "A + B + C - B", 5},
    {"ABC4", "A + B + C + B", 19},
    {"ABC4", "A + B + C - C", 10},
    {"ABC4", "A + B + C + C", 14},
    {"ABC4", "B + A + C - A", 9},
    {"ABC4", "B + A + C + A", 15},
    {"ABC4", "B + A + C - B", 5},
    {"ABC4", "B + A + C + B", 19},
    {"ABC4", "B + A + C - C", 10},
    {"ABC4", "B + A + C + C", 14},
    {"ABC4", "C + A + B - A", 9},
    {"ABC4", "C + A + B + A", 15},
    {"ABC4", "C + A + B - B", 5},
    {"ABC4", "C + A + B + B", 19},
    {"ABC4", "C + A + B - C", 10},
    {"ABC4", "C + A + B + C", 14},
    {"ABC4", "A + C + B - A", 9},
    {"ABC4", "A + C + B + A", 15},
    {"ABC4", "A + C + B - B", 5},
    {"ABC4", "A + C + B + B", 19},
    {"ABC4", "A + C + B - C", 10},
    {"ABC4", "A + C + B + C", 14},
    {"ABC5", "4*A + 1*B + C", 21},
    {"ABC5", "4*A + 1*C + B", 21},
    {"ABC5", "4*B + 1*A + C", 33},
    {"ABC5", "4*B + 1*C + A", 33},
    {"ABC5", "4*C + 1*A + B", 18},
    {"ABC5", "4*C + 1*B + A", 18},
    {"ABC6", "150 - A - B - 1*C", 138},
    {"ABC6", "150 - A - B + 1*C", 142},
    {"ABC6", "150 - A + B + 1*C", 156},
    {"ABC6", "150 + A + 1*B + C", 162},
    {"ABC6", "150 - B - 1*A - C", 138},
    {"ABC6", "150 - 3*A - B + C", 136},
    {"ABC6", "150 - B + 10*A + C", 175},
    {"ABC6", "150 + B + A + 6*C", 172},
    {"ABC6", "150 - B - 2*C - A", 136},
    {"ABC6", "150 - 7*B - C + A", 102},
    {"ABC6", "150 - B + C + 8*A", 169},
    {"ABC6", "150 + B + C + 8*A", 183},
    {"ABC6", "150 - 4*A + B - C", 143},
    {"ABC6", "150 + A - C + 10*B", 221},
    {"ABC6", "150 - 9*A - C + B", 128},
    {"ABC6", "150 - A - B - 4*A", 128},
    {"ABC6", "3*A + B + 2*C + 150", 170},
    {"ABC6", "5*A + C + 150 + B", 174},
    {"ABC6", "A + 150 + B + 8*C", 176},
    {"ABC6", "A + 150 + 7*B - C", 200},
    {"ABC6", "2*B + 150 + A - C", 165},
    {"ABC6", "4*B + 150 + C - A", 177},
    {"ABC6", "150 - 2*B + A + C ", 141},
    {"ABC6", "150 + B + A + 3*C ", 166},
    {"ABC6", "150 - B - 2*C - A ", 136},
    {"ABC6", "150 - A + 3*B + C", 170},
    {"ABC7", "3*C + A + B + 321 - 1*B", 330},
    {"ABC7", "25*C + 9*B + 8 + A", 124},
    {"ABC8", "25*C + A - B - C + 8", 52},
    {"ABC8", "8*C + 8*B + 321-4*A", 381},
    {"ABC8", "25 - A + 8*B + 321 - 60 + C", 341},
    {"ABC8", "B + 25*A + 60 - 1*B", 135},
    {"ABC9", "8*4 + B + 321 - 8*A", 336},
    {"ABC9", "B + 321 - 1*A + 8*C", 341},
    {"ABC9", "321 + 8 - 25*B + 60*C", 274},
    {"ABCD1", "A + B + C + D", 17},
    {"ABCD1", "D + B + C + A", 17},
    {"ABCD1", "A + B + C - B + D", 10},
    {"ABCD1", "A + D + C + B", 17},
    {"ABCD1", "D + B + C - C", 12},
    {"ABCD1", "D + B + C + C", 16},
    {"ABCD2", "B + A + C + 4*D", 32},
    {"ABCD2", "B + 4*D + C + A", 32},
    {"ABCD2", "D + A + C + 4*B", 38},
    {"ABCD2", "B + 4*A + C + D", 26},
    {"ABCD3", "B + 1*A + C + 4*D", 32},
    {"ABCD3", "1*B + 4*D + C + A", 32},
    {"ABCD3", "D + A + 1*C + 4*B", 38},
    {"ABCD3", "B + 4*A + C + 1*D", 26},
    {"ABCD4", "B + A + C + 4*D + 8*C", 48},
    {"ABCD4", "B + 3*A + 4*D + C + A", 41},
    {"ABCD4", "3*B + D + A + C + 4*B", 59},
    {"ABCD4", "B + 4*A + 6*C + D", 36},
    {"ABCD5", "B + D + C + 4*D + 8*C + 321", 371},
    {"ABCD5", "B + 3*A + 321 + 4*D + C + A", 362},
    {"ABCD5", "4*B + 321 + D - A + C + 4*B", 381},
    {"ABCD5", "A + 4*A + 6*C + D +  321", 353},
    {"ABCD6", "B*A + D + B + 4*D + 8*C + 321*2", 711},
    {"ABCD6", "B + 3*A + 321*5 + 1*D + C + A", 1631},
    {"ABCD6", "7*4 + 321 + D + A + C + 1*B", 366},
    {"ABCD6", "A*B + 4*A + 6*C + D*A + 321", 381},
    {"ABCD7", "B*D + D + B + 150*D + 8*C + 321*2", 1455},
    {"ABCD7", "B + 3*A + 321*5 + 150*D + C - A", 2370},
    {"ABCD7", "4*150 + 321 - D + A - C + 4*C", 925},
    {"ABCD7", "A*B + 150*A - 6*C + C*A + 321", 786},
};

// Compares each band with its rows by position, so a change in the order of entries fails just as
// a wrong text does. The order matters to the program too, since a task is picked by its index in
// the band.
TEST(LetterPool, EveryBandBuildsItsTextsAndValuesInOrder) {
    const LetterValues v{3, 7, 2, 5};
    // Seven different numbers, so that a template using the wrong coefficient shows in its text.
    // None of them is 2, 3, 5, 6, 7, 9 or 10, so those numbers in the texts belong to the
    // templates themselves.
    const LetterCoefficients k{.k1 = 4, .k2 = 60, .k3 = 8, .k4 = 1, .k5 = 150, .k6 = 25, .k7 = 321};
    std::map<std::string, std::vector<ExpectedTask>> expected;
    // Appending keeps the rows of a band in table order, so index i below means the same entry on
    // both sides.
    for (const ExpectedTask& e : kExpected) expected[e.band].push_back(e);
    std::size_t total = 0;
    for (int n = 0; n < kLetterBandCount; ++n) {
        const std::string name(letterBandName(band(n)));
        SCOPED_TRACE(name);
        std::vector<LetterTask> built = buildLetterBand(band(n), v, k);
        // A band name that has no rows in the table gets an empty list here and then fails on the
        // size.
        const std::vector<ExpectedTask>& want = expected[name];
        // Ends the test on a difference in size, because the loop below uses the index of one list
        // in the other.
        ASSERT_EQ(built.size(), want.size());
        for (std::size_t i = 0; i < built.size(); ++i) {
            EXPECT_EQ(built[i].text, want[i].text) << "entry " << i + 1;
            EXPECT_EQ(built[i].value, want[i].value) << "entry " << i + 1 << ": " << want[i].text;
        }
        total += built.size();
    }
    // The eight AB bands hold 35 entries, the nine ABC bands 107 and the seven ABCD bands 30. This
    // sum still fails when an entry is taken out of both the band and the table.
    EXPECT_EQ(total, 172u);
}

// Single entries with letters and coefficients chosen for one point each: which letter comes
// first, a zero coefficient, a negative value, odd blanks. Texts are compared whole, so a lost or
// added blank fails.
TEST(LetterPool, TheWorkedExamplesAndTheEdgesOfTheTexts) {
    struct Case {
        LetterBand band;
        std::size_t entry;  // 0-based
        LetterValues letters;
        LetterCoefficients k;
        const char* text;
        int value;
    };
    // Two of them worked out: 2*A + 5*2 + 2*A + B with A = 3 and B = 1 is 6 + 10 + 6 + 1 = 23, and
    // 3*A + 0*B + 2 - B with A = 1 and B = 10 is 3 + 0 + 2 - 10 = -5. With both letters at 6 the
    // text is "B - A", so A comes first only when it is strictly larger.
    const Case cases[] = {
        {LetterBand::AB2, 1, {3, 4}, {.k1 = 7}, "B + A + 7", 14},
        {LetterBand::AB7, 1, {3, 1}, {.k1 = 5, .k4 = 2}, "2*A + 5*2 + 2*A + B", 23},
        // The minus entry of AB1 takes the larger letter first.
        {LetterBand::AB1, 2, {9, 4}, {}, "A - B", 5},
        {LetterBand::AB1, 2, {4, 9}, {}, "B - A", 5},
        {LetterBand::AB1, 2, {6, 6}, {}, "B - A", 0},
        {LetterBand::AB1, 3, {0, 0}, {}, "A*B", 0},
        // A coefficient 0 is the digit 0, and its product adds nothing.
        {LetterBand::ABC2, 0, {2, 9, 4}, {.k1 = 0}, "A + 0*B", 2},
        // Only the AB7 entry with K1 = 0 and B above K4*A + K3 goes below 0 in grades 1 to 3.
        {LetterBand::AB7, 2, {1, 10}, {.k1 = 0, .k3 = 2, .k4 = 3}, "3*A + 0*B + 2 - B", -5},
        {LetterBand::ABC3, 3, {2, 3, 4}, {}, "C*A + B ", 11},
        {LetterBand::ABC3, 9, {2, 3, 4}, {}, "C + A*B ", 10},
        {LetterBand::ABCD5, 3, {1, 2, 3, 4}, {.k1 = 2, .k7 = 100}, "A + 2*A + 6*C + D +  100", 125},
        // The same task twice in ABC6, once with a trailing blank.
        {LetterBand::ABC6, 8, {1, 2, 3}, {.k5 = 101}, "101 - B - 2*C - A", 92},
        {LetterBand::ABC6, 24, {1, 2, 3}, {.k5 = 101}, "101 - B - 2*C - A ", 92},
        {LetterBand::ABC8, 1, {1, 2, 3}, {.k1 = 10, .k3 = 0, .k7 = 100}, "0*C + 0*B + 100-10*A", 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<LetterTask> built = buildLetterBand(c.band, c.letters, c.k);
        // Guards the two lookups below against a band shorter than the case expects.
        ASSERT_LT(c.entry, built.size());
        EXPECT_EQ(built[c.entry].text, c.text);
        EXPECT_EQ(built[c.entry].value, c.value);
    }
}

TEST(LetterPool, ValuesAreTakenIn16BitArithmetic) {
    // Letter values are bytes; beyond the values a run draws, sums and products wrap.
    const LetterValues big{255, 255, 255, 255};
    EXPECT_EQ(letterTextValue("B*D", big), -511);  // 65025 - 65536
    // The sum is 181050; less three times 65536 it is -15558. The cast makes the same reduction,
    // so the expected value can be written as plain arithmetic.
    EXPECT_EQ(letterTextValue("A*B + A*C + 200*D", big), static_cast<std::int16_t>(2 * 65025 + 51000));
    // A and B cancel out and leave -76500, which wraps to -10964.
    EXPECT_EQ(letterTextValue("A - B - 300*C", big), static_cast<std::int16_t>(-76500));
    // The text mixes a minus without blanks and a plus with them, as one template of ABC8 does.
    // The product is taken before the sums: 100 - 70 + 3 = 33.
    EXPECT_EQ(letterTextValue("100-10*A + 3", {7}), 33);
}

// For every letter value from 0 to 10, with the extreme and some middling coefficients:
// no text is longer than 33 characters (the task panel holds 36), the 16-bit value is the
// exact one, and it lies in -200 to 4540. Only three templates can go below 0.
TEST(LetterPool, EveryTextFitsAndEveryValueStaysInRangeForLettersZeroToTen) {
    // The first two rows hold every coefficient at its lowest and at its highest. The next two are
    // opposites of each other with the ends mixed, which is needed because a template that both
    // adds and subtracts reaches its extremes with some coefficients low and others high. The
    // fifth is the highest row with K7 at its lowest, and the last lies between the ends.
    const LetterCoefficients samples[] = {
        {.k1 = 0, .k2 = 51, .k3 = 0, .k4 = 1, .k5 = 101, .k6 = 20, .k7 = 100},
        {.k1 = 10, .k2 = 99, .k3 = 10, .k4 = 5, .k5 = 200, .k6 = 30, .k7 = 500},
        {.k1 = 0, .k2 = 99, .k3 = 0, .k4 = 5, .k5 = 101, .k6 = 30, .k7 = 100},
        {.k1 = 10, .k2 = 51, .k3 = 10, .k4 = 1, .k5 = 200, .k6 = 20, .k7 = 500},
        {.k1 = 10, .k2 = 99, .k3 = 10, .k4 = 5, .k5 = 200, .k6 = 30, .k7 = 100},
        {.k1 = 5, .k2 = 75, .k3 = 3, .k4 = 2, .k5 = 150, .k6 = 25, .k7 = 333},
    };
    // Entries count from 0, so these are the third of AB7, the first of ABC8 and the third of
    // ABC9.
    const std::set<std::pair<LetterBand, std::size_t>> mayBeNegative = {
        {LetterBand::AB7, 2}, {LetterBand::ABC8, 0}, {LetterBand::ABC9, 2}};
    std::size_t longest = 0;
    int lowest = 0, highest = 0;
    std::set<std::pair<LetterBand, std::size_t>> negative;
    for (int n = 0; n < kLetterBandCount; ++n) {
        const LetterBand b = band(n);
        const std::string name(letterBandName(b));
        // Taken from the length of the name, which works as long as a band's number has a single
        // digit.
        const auto letters = static_cast<int>(name.size()) - 1;  // AB1: A and B; ABCD7: A to D
        // A letter the band does not use stays at 0, which spares needless passes: 121
        // combinations for two letters, 1331 for three and 14641 for four, each with six sets of
        // coefficients.
        const int cEnd = letters >= 3 ? 10 : 0, dEnd = letters >= 4 ? 10 : 0;
        for (const LetterCoefficients& k : samples)
            for (int a = 0; a <= 10; ++a)
                for (int bv = 0; bv <= 10; ++bv)
                    for (int c = 0; c <= cEnd; ++c)
                        for (int d = 0; d <= dEnd; ++d) {
                            // The casts are needed because braces do not allow an int variable to
                            // be narrowed to a byte.
                            const LetterValues v{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(bv),
                                                 static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
                            std::vector<LetterTask> built = buildLetterBand(b, v, k);
                            for (std::size_t i = 0; i < built.size(); ++i) {
                                const LetterTask& t = built[i];
                                longest = std::max(longest, t.text.size());
                                // Worked out from the text alone and kept in 64 bits, so a 16-bit
                                // value that had wrapped would differ from it.
                                const std::int64_t exact = test::workOut(t.text, asLetters(v));
                                // FAIL leaves the test at the first difference; with this many
                                // combinations, one wrong template would otherwise report
                                // thousands of times.
                                if (exact != t.value)
                                    FAIL() << name << " " << i + 1 << " \"" << t.text << "\": " << t.value
                                           << " instead of " << exact;
                                lowest = std::min<int>(lowest, t.value);
                                highest = std::max<int>(highest, t.value);
                                if (t.value < 0) negative.insert({b, i});
                                // ABC6 has to stay at 1 or more. Its tightest entry is K5 - 9*A -
                                // C + B: with K5 = 101, A and C at 10 and B at 0 it is 101 - 90 -
                                // 10 = 1.
                                if (b == LetterBand::ABC6 && t.value < 1)
                                    FAIL() << "ABC6 " << i + 1 << " \"" << t.text << "\" = " << t.value;
                            }
                        }
    }
    // One text of this length is "B*D + D + B + 200*D + 8*C + 500*2" from ABCD7.
    EXPECT_EQ(longest, 33u);
    // From the third entry of ABC9, K7 + K3 - K6*B + K2*C: 100 + 0 - 30 * 10 + 0 with K3 and C at
    // 0. This is why a sample with K6 high and K7 low is needed.
    EXPECT_EQ(lowest, -200);
    // From the second entry of ABCD7 with all letters at 10, K5 = 200 and K7 = 500: 10 + 30 + 2500
    // + 2000 + 10 - 10.
    EXPECT_EQ(highest, 4540);
    // Equality checks both directions: no other entry may go below 0, and each of the three listed
    // has to do so at least once.
    EXPECT_EQ(negative, mayBeNegative);
}

// A grade uses six bands in a row, one for each task. The next grade starts one band later, except
// that grade 4 jumps to ABC1 and grade 8 to ABCD1, where a further letter comes in.
TEST(LetterGradeTable, EachTaskOfAGradeDrawsFromItsBand) {
    const char* table[9][6] = {
        {"AB1", "AB2", "AB3", "AB4", "AB5", "AB6"},
        {"AB2", "AB3", "AB4", "AB5", "AB6", "AB7"},
        {"AB3", "AB4", "AB5", "AB6", "AB7", "AB8"},
        {"ABC1", "ABC2", "ABC3", "ABC4", "ABC5", "ABC6"},
        {"ABC2", "ABC3", "ABC4", "ABC5", "ABC6", "ABC7"},
        {"ABC3", "ABC4", "ABC5", "ABC6", "ABC7", "ABC8"},
        {"ABC4", "ABC5", "ABC6", "ABC7", "ABC8", "ABC9"},
        {"ABCD1", "ABCD2", "ABCD3", "ABCD4", "ABCD5", "ABCD6"},
        {"ABCD2", "ABCD3", "ABCD4", "ABCD5", "ABCD6", "ABCD7"},
    };
    for (int g = 1; g <= 9; ++g)
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(letterBandName(letterBandFor(g, i)), table[g - 1][i - 1])
                << "grade " << g << " task " << i;
}

// Drawn many times, each task of each grade gives entries of its own band only, and every
// entry of that band turns up: no entry at the end of a band is cut off.
TEST(LetterGradeTable, PickedTasksComeFromTheirBandAndReachAllOfIt) {
    test::BareSession draws;
    Session& s = draws.session;
    // Set by hand and left alone, because the wanted shapes are computed from these same letters.
    // With B above A, the third entry of AB1 reads "B - A" throughout.
    s.letterRun.letters = {3, 7, 2, 5};
    for (int g = 1; g <= 9; ++g) {
        for (int i = 1; i <= 6; ++i) {
            SCOPED_TRACE("grade " + std::to_string(g) + " task " + std::to_string(i));
            const LetterBand own = letterBandFor(g, i);
            const std::set<std::string> want = shapesOf(own, s.letterRun.letters);
            std::set<std::string> seen;
            // Enough for the largest band: with 26 equally likely entries, a given one is missed
            // in 400 draws about once in seven million tries.
            for (int draw = 0; draw < 400; ++draw) {
                LetterTask t = pickLetterTask(s, g, i);
                ASSERT_TRUE(want.count(shape(t.text))) << "\"" << t.text << "\" is not of this band";
                EXPECT_EQ(t.value, test::workOut(t.text, asLetters(s.letterRun.letters))) << t.text;
                seen.insert(shape(t.text));
            }
            // The assert in the loop has already refused foreign shapes, so a difference here
            // means that a shape of the band never turned up.
            EXPECT_EQ(seen, want);
        }
    }
}

TEST(LetterDraws, CoefficientsCoverExactlyTheirRanges) {
    test::BareSession draws;
    std::map<int, std::set<int>> seen;
    // The count is set by K7, which has 401 possible values; with even draws, 8000 of them miss a
    // given value about twice in a thousand million tries.
    for (int draw = 0; draw < 8000; ++draw) {
        LetterCoefficients k = drawLetterCoefficients(draws.session);
        const int values[] = {k.k1, k.k2, k.k3, k.k4, k.k5, k.k6, k.k7};
        // The key is the number of the coefficient, 1 for K1 to 7 for K7. This is the order of the
        // ranges below, not the order of the draws.
        for (int n = 0; n < 7; ++n) seen[n + 1].insert(values[n]);
    }
    const std::pair<int, int> ranges[] = {{0, 10},    {51, 99}, {0, 10},   {1, 5},
                                          {101, 200}, {20, 30}, {100, 500}};
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE("K" + std::to_string(n));
        const auto [lo, hi] = ranges[n - 1];
        EXPECT_EQ(*seen[n].begin(), lo);
        EXPECT_EQ(*seen[n].rbegin(), hi);
        // With the smallest and largest value already checked, the right count leaves no room for
        // a gap: K7 needs 500 - 100 + 1 = 401 different values.
        EXPECT_EQ(seen[n].size(), static_cast<std::size_t>(hi - lo + 1));
    }
}

// The draws of a task come in one fixed order after one reseed: K1, K2, K3, K7, K4, K5, K6,
// then the index into the band. A second console, reseeded from the same seeds, makes these
// draws one by one; a task built from them must be the one picked.
TEST(LetterDraws, ATaskDrawsItsCoefficientsThenItsIndexAfterOneReseed) {
    // Both consoles keep running through all grades, tasks and rounds, so they must reseed and
    // draw in step from the first task to the last.
    test::BareSession program, mirror;
    const LetterValues letters{3, 7, 2, 5};
    // Set directly and not drawn, so that the only numbers the first console uses up are those of
    // the tasks.
    program.session.letterRun.letters = letters;
    Console& m = mirror.console;
    // Both ends are included: random(n) gives 0 to n - 1, so draw(51, 99) is 51 + random(49).
    auto draw = [&m](int lo, int hi) { return lo + m.random(hi - lo + 1); };
    for (int g = 1; g <= 9; ++g) {
        for (int i = 1; i <= 6; ++i) {
            SCOPED_TRACE("grade " + std::to_string(g) + " task " + std::to_string(i));
            for (int round = 0; round < 20; ++round) {
                const LetterTask picked = pickLetterTask(program.session, g, i);
                // pickLetterTask reseeds by itself, so the mirror has to do it exactly once a
                // round and before its first draw.
                m.reseedFromClock();
                LetterCoefficients k;
                k.k1 = static_cast<std::uint8_t>(draw(0, 10));
                k.k2 = static_cast<std::uint8_t>(draw(51, 99));
                k.k3 = static_cast<std::uint8_t>(draw(0, 10));
                // K7 is drawn before K4. Sorting these lines by number would hand each later
                // coefficient the wrong draw. It also needs 16 bits, as 500 does not fit in a
                // byte.
                k.k7 = static_cast<std::uint16_t>(draw(100, 500));
                k.k4 = static_cast<std::uint8_t>(draw(1, 5));
                k.k5 = static_cast<std::uint8_t>(draw(101, 200));
                k.k6 = static_cast<std::uint8_t>(draw(20, 30));
                // The band has to be built before the last draw, because its size is the bound of
                // that draw. Inside this loop the name hides the helper band().
                const std::vector<LetterTask> band = buildLetterBand(letterBandFor(g, i), letters, k);
                const LetterTask& want =
                    band[static_cast<std::size_t>(m.random(static_cast<int>(band.size())))];
                ASSERT_EQ(picked.text, want.text) << "round " << round;
                ASSERT_EQ(picked.value, want.value) << picked.text;
            }
        }
    }
}

// The letter values likewise: one reseed, then A, B, C and D in this order.
TEST(LetterDraws, TheLetterValuesAreDrawnInOrderAfterOneReseed) {
    // The first grades with two, three and four letters.
    for (int grade : {1, 4, 8}) {
        SCOPED_TRACE(grade);
        test::BareSession program, mirror;
        for (int round = 0; round < 20; ++round) {
            drawLetterValues(program.session, grade);
            mirror.console.reseedFromClock();
            LetterValues want;
            want.a = static_cast<std::uint8_t>(mirror.console.random(11));
            want.b = static_cast<std::uint8_t>(mirror.console.random(11));
            // Below grade 4 nothing is drawn for C, and below grade 8 nothing for D; both then
            // keep the value of a new LetterValues, and the session's letters have to match that
            // as well.
            if (grade >= 4) want.c = static_cast<std::uint8_t>(mirror.console.random(11));
            if (grade >= 8) want.d = static_cast<std::uint8_t>(mirror.console.random(11));
            const LetterValues& got = program.session.letterRun.letters;
            ASSERT_EQ(asLetters(got), asLetters(want)) << "round " << round;
        }
    }
}

TEST(LetterDraws, EachGradeDrawsItsLettersFromZeroToTen) {
    struct Case {
        int grade;
        // Whether the grade draws C and D.
        bool c, d;
    };
    // Grades 3 and 4 stand on either side of the step that adds C, and grades 7 and 8 on either
    // side of the one that adds D; 1 and 9 are the ends of the range.
    for (const Case& g : {Case{1, false, false}, Case{3, false, false}, Case{4, true, false},
                          Case{7, true, false}, Case{8, true, true}, Case{9, true, true}}) {
        SCOPED_TRACE(g.grade);
        test::BareSession draws;
        std::array<std::set<int>, 4> seen;
        for (int draw = 0; draw < 500; ++draw) {
            drawLetterValues(draws.session, g.grade);
            const LetterValues& v = draws.session.letterRun.letters;
            seen[0].insert(v.a);
            seen[1].insert(v.b);
            seen[2].insert(v.c);
            seen[3].insert(v.d);
        }
        const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        EXPECT_EQ(seen[0], all);
        EXPECT_EQ(seen[1], all);
        // A letter the grade does not use has to be 0 after every one of the 500 draws, not just
        // at the end, since the set keeps each value it has seen.
        EXPECT_EQ(seen[2], g.c ? all : std::set<int>{0});
        EXPECT_EQ(seen[3], g.d ? all : std::set<int>{0});
    }
}

}  // namespace
}  // namespace tvx
