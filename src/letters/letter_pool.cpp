// SPDX-License-Identifier: GPL-3.0-or-later
#include "letters/letter_pool.h"

#include <algorithm>
#include <span>

namespace tvx {

namespace {

// The templates of every band in order. {K1} to {K7} stand for the coefficients' decimal
// texts; {A-B} is the larger of A and B minus the smaller, so that entry is never negative.
// Blanks are part of the texts, trailing ones included.
constexpr std::string_view kAB1[] = {
    "A + B", "B + A", "{A-B}", "A*B", "B*A",
};
// The six orders of one sum, so the entries of a drawn band differ in text but not in value.
constexpr std::string_view kAB2[] = {
    "A + {K1} + B", "B + A + {K1}", "B + {K1} + A", "{K1} + A + B", "A + B + {K1}", "{K1} + B + A",
};
constexpr std::string_view kAB3[] = {
    "2*A + {K1} + B",
    "2*B + {K1} + A",
};
// K4 is at least 1, so neither letter is multiplied away. The last two entries are the first two
// with their summands swapped.
constexpr std::string_view kAB4[] = {
    "2*A + {K4}*B",
    "2*B + {K4}*A",
    "{K4}*A + 2*B",
    "{K4}*B + 2*A",
};
constexpr std::string_view kAB5[] = {
    "{K4}*A + {K1}*B + {K3}", "{K4}*B + {K1}*A + {K3}", "{K1}*A + {K4}*B + {K3}",
    "{K1}*B + {K4}*A + {K3}", "{K3}*A + {K1}*B + {K4}", "{K3}*B + {K1}*A + {K4}",
};
// A placeholder that occurs twice gets the same number both times: with K1 = 3 and K4 = 2 the
// first entry reads 3*A + 2*B + 2.
constexpr std::string_view kAB6[] = {
    "{K1}*A + {K4}*B + {K4}",
    "{K1}*A + {K4}*{K3} + B",
    "{K4}*A + {K1}*B + {K3}",
    "{K1}*B + {K4}*{K3} + A",
};
constexpr std::string_view kAB7[] = {
    "{K4}*A + {K1}*B + {K3} - A",
    "{K4}*A + {K1}*{K4} + 2*A + B",
    "{K4}*A + {K1}*B + {K3} - B",
    "{K4}*B + {K1}*{K3} + A - B",
};
constexpr std::string_view kAB8[] = {
    "{K1}*B + {K4}*A + B",
    "{K4}*B + {K3}*B + A",
    "{K1}*A + {K3}*A + B",
    "{K1}*A + {K3}*B + A",
};
// The first six entries are the orders of A + B + C; the other twelve take two letters, one of
// them twice.
constexpr std::string_view kABC1[] = {
    "A + C + B", "B + A + C", "B + C + A", "C + A + B", "A + B + C", "C + B + A",
    "A + C + A", "B + A + B", "B + C + B", "C + A + C", "A + B + A", "C + B + C",
    "A + B + B", "B + C + C", "B + A + A", "C + B + B", "A + C + C", "C + A + A",
};
// The second row holds the sums of the first with their summands swapped.
constexpr std::string_view kABC2[] = {
    "A + {K1}*B", "A + {K1}*C", "B + {K1}*A", "C + {K1}*A", "B + {K1}*C", "C + {K1}*B",
    "{K1}*A + B", "{K1}*A + C", "{K1}*B + A", "{K1}*C + A", "{K1}*B + C", "{K1}*C + B",
};
// These need products before sums: with A = 2, B = 3 and C = 4, A + B*C is 14, not 20. The blank
// at the end of two entries is harmless, as letterTextValue skips it.
constexpr std::string_view kABC3[] = {
    "A*C + B", "B*A + C", "B*C + A", "C*A + B ", "A*B + C", "C*B + A",
    "A + C*B", "B + A*C", "B + C*A", "C + A*B ", "A + B*C", "C + B*A",
};
// Four orders of A + B + C, each with the same six endings. A subtracted letter is also in the
// sum, so it merely cancels out and no result falls below 0.
constexpr std::string_view kABC4[] = {
    "A + B + C - A", "A + B + C + A", "A + B + C - B", "A + B + C + B", "A + B + C - C", "A + B + C + C",
    "B + A + C - A", "B + A + C + A", "B + A + C - B", "B + A + C + B", "B + A + C - C", "B + A + C + C",
    "C + A + B - A", "C + A + B + A", "C + A + B - B", "C + A + B + B", "C + A + B - C", "C + A + B + C",
    "A + C + B - A", "A + C + B + A", "A + C + B - B", "A + C + B + B", "A + C + B - C", "A + C + B + C",
};
constexpr std::string_view kABC5[] = {
    "{K1}*A + {K4}*B + C", "{K1}*A + {K4}*C + B", "{K1}*B + {K4}*A + C",
    "{K1}*B + {K4}*C + A", "{K1}*C + {K4}*A + B", "{K1}*C + {K4}*B + A",
};
// K5 is at least 101, which keeps these results above 0 for letters from 0 to 10. The tightest
// case is {K5} - 9*A - C + B with 101 - 90 - 10 + 0 = 1; a larger fixed factor there would break
// this.
constexpr std::string_view kABC6[] = {
    "{K5} - A - B - {K4}*C", "{K5} - A - B + {K4}*C", "{K5} - A + B + {K4}*C", "{K5} + A + {K4}*B + C",
    "{K5} - B - {K4}*A - C", "{K5} - 3*A - B + C",    "{K5} - B + 10*A + C",   "{K5} + B + A + 6*C",
    "{K5} - B - 2*C - A",    "{K5} - 7*B - C + A",    "{K5} - B + C + 8*A",    "{K5} + B + C + 8*A",
    "{K5} - 4*A + B - C",    "{K5} + A - C + 10*B",   "{K5} - 9*A - C + B",    "{K5} - A - B - 4*A",
    "3*A + B + 2*C + {K5}",  "5*A + C + {K5} + B",    "A + {K5} + B + 8*C",    "A + {K5} + 7*B - C",
    "2*B + {K5} + A - C",    "4*B + {K5} + C - A",    "{K5} - 2*B + A + C ",   "{K5} + B + A + 3*C ",
    "{K5} - B - 2*C - A ",   "{K5} - A + 3*B + C",
};
// K7 is at least 100 and {K4}*B at most 50, so the first entry stays positive.
constexpr std::string_view kABC7[] = {
    "3*C + A + B + {K7} - {K4}*B",
    "{K6}*C + 9*B + {K3} + A",
};
constexpr std::string_view kABC8[] = {
    "{K6}*C + A - B - C + {K3}",
    "{K3}*C + {K3}*B + {K7}-{K1}*A",
    "{K6} - A + {K3}*B + {K7} - {K2} + C",
    "B + {K6}*A + {K2} - {K4}*B",
};
constexpr std::string_view kABC9[] = {
    "{K3}*{K1} + B + {K7} - {K3}*A",
    "B + {K7} - {K4}*A + {K3}*C",
    "{K7} + {K3} - {K6}*B + {K2}*C",
};
constexpr std::string_view kABCD1[] = {
    "A + B + C + D", "D + B + C + A", "A + B + C - B + D", "A + D + C + B", "D + B + C - C", "D + B + C + C",
};
constexpr std::string_view kABCD2[] = {
    "B + A + C + {K1}*D",
    "B + {K1}*D + C + A",
    "D + A + C + {K1}*B",
    "B + {K1}*A + C + D",
};
constexpr std::string_view kABCD3[] = {
    "B + {K4}*A + C + {K1}*D",
    "{K4}*B + {K1}*D + C + A",
    "D + A + {K4}*C + {K1}*B",
    "B + {K1}*A + C + {K4}*D",
};
constexpr std::string_view kABCD4[] = {
    "B + A + C + {K1}*D + 8*C",
    "B + 3*A + {K1}*D + C + A",
    "3*B + D + A + C + {K1}*B",
    "B + {K1}*A + 6*C + D",
};
constexpr std::string_view kABCD5[] = {
    "B + D + C + {K1}*D + 8*C + {K7}",
    "B + 3*A + {K7} + {K1}*D + C + A",
    "4*B + {K7} + D - A + C + {K1}*B",
    "A + {K1}*A + 6*C + D +  {K7}",
};
constexpr std::string_view kABCD6[] = {
    "B*A + D + B + {K1}*D + 8*C + {K7}*2",
    "B + 3*A + {K7}*5 + {K4}*D + C + A",
    "7*{K1} + {K7} + D + A + C + {K4}*B",
    "A*B + {K1}*A + 6*C + D*A + {K7}",
};
// The largest result here comes from the second entry: 10 + 30 + 2500 + 2000 + 10 - 10 = 4540,
// well inside 16 bits.
constexpr std::string_view kABCD7[] = {
    "B*D + D + B + {K5}*D + 8*C + {K7}*2",
    "B + 3*A + {K7}*5 + {K5}*D + C - A",
    "4*{K5} + {K7} - D + A - C + {K1}*C",
    "A*B + {K5}*A - 6*C + C*A + {K7}",
};

// Both members only refer to constants that live as long as the program. The span lets bands of 2
// to 26 entries share one type.
struct BandTemplates {
    std::string_view name;
    std::span<const std::string_view> templates;
};

// In the order of LetterBand.
constexpr BandTemplates kBands[kLetterBandCount] = {
    {"AB1", kAB1},     {"AB2", kAB2},     {"AB3", kAB3},     {"AB4", kAB4},     {"AB5", kAB5},
    {"AB6", kAB6},     {"AB7", kAB7},     {"AB8", kAB8},     {"ABC1", kABC1},   {"ABC2", kABC2},
    {"ABC3", kABC3},   {"ABC4", kABC4},   {"ABC5", kABC5},   {"ABC6", kABC6},   {"ABC7", kABC7},
    {"ABC8", kABC8},   {"ABC9", kABC9},   {"ABCD1", kABCD1}, {"ABCD2", kABCD2}, {"ABCD3", kABCD3},
    {"ABCD4", kABCD4}, {"ABCD5", kABCD5}, {"ABCD6", kABCD6}, {"ABCD7", kABCD7},
};

// The enumerator's number is the index and is not checked, so a new band needs its row at the same
// place in kBands.
const BandTemplates& bandTemplates(LetterBand band) { return kBands[static_cast<int>(band)]; }

std::string placeholderText(std::string_view token, const LetterValues& v, const LetterCoefficients& k) {
    // The entry stays in letters and only its order depends on the values: A = 3 and B = 7 give B
    // - A. Equal values also give B - A, which is 0.
    if (token == "A-B") return v.a > v.b ? "A - B" : "B - A";
    if (token == "K1") return std::to_string(k.k1);
    if (token == "K2") return std::to_string(k.k2);
    if (token == "K3") return std::to_string(k.k3);
    if (token == "K4") return std::to_string(k.k4);
    if (token == "K5") return std::to_string(k.k5);
    if (token == "K6") return std::to_string(k.k6);
    if (token == "K7") return std::to_string(k.k7);
    // An unknown token vanishes from the text without an error, so a new placeholder needs its own
    // line above.
    return {};
}

// Copies the text up to a brace, puts in the replacement and goes on behind the closing brace:
// with K4 = 3, {K4}*A + 2*B becomes 3*A + 2*B. Replacements are not searched for placeholders
// again.
std::string expand(std::string_view tpl, const LetterValues& v, const LetterCoefficients& k) {
    std::string out;
    std::size_t i = 0;
    while (i < tpl.size()) {
        std::size_t open = tpl.find('{', i);
        if (open == std::string_view::npos) {
            out += tpl.substr(i);
            break;
        }
        // Relies on each opening brace in the tables having its closing one. Without it, close + 1
        // would wrap to 0 and the loop would start over.
        std::size_t close = tpl.find('}', open);
        out += tpl.substr(i, open - i);
        out += placeholderText(tpl.substr(open + 1, close - open - 1), v, k);
        i = close + 1;
    }
    return out;
}

// Both ends belong to the range, given that random(n) yields 0 to n - 1: for 51 to 99 it is asked
// for 49 values.
int uniform(Session& s, int lo, int hi) { return lo + s.con.random(hi - lo + 1); }

}  // namespace

std::string_view letterBandName(LetterBand band) { return bandTemplates(band).name; }

LetterBand letterBandFor(int grade, int task) {
    // Clamping keeps the sum below inside the enumeration: grade 9 with task 6 lands exactly on
    // ABCD7, the last band.
    grade = std::clamp(grade, 1, 9);
    task = std::clamp(task, 1, 6);
    // Each series starts with its first grade on its first band; a grade higher moves every
    // task one band on.
    int firstBand = 0, firstGrade = 1;
    if (grade >= 8) {
        firstBand = static_cast<int>(LetterBand::ABCD1);
        firstGrade = 8;
    } else if (grade >= 4) {
        firstBand = static_cast<int>(LetterBand::ABC1);
        firstGrade = 4;
    }
    // Grade 5, task 3 gives ABC1 + 1 + 2, which is ABC4. The top of each series fits too: grade 3,
    // task 6 ends on AB8 and grade 7, task 6 on ABC9.
    return static_cast<LetterBand>(firstBand + grade - firstGrade + task - 1);
}

std::vector<LetterTask> buildLetterBand(LetterBand band, const LetterValues& letters,
                                        const LetterCoefficients& k) {
    std::vector<LetterTask> tasks;
    for (std::string_view tpl : bandTemplates(band).templates) {
        std::string text = expand(tpl, letters, k);
        // The value is worked out from the finished text, so what is shown and what counts as
        // correct cannot drift apart. It has to happen before the text is moved from.
        std::int16_t value = letterTextValue(text, letters);
        tasks.push_back({std::move(text), value});
    }
    return tasks;
}

// The three helpers share the position i: a sum is made of terms, a term of factors. With A = 4
// and B = 5, 2*A + 3*B gives the terms 8 and 15 and the sum 23. Parentheses and a leading sign are
// not understood.
std::int16_t letterTextValue(std::string_view text, const LetterValues& letters) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    auto factor = [&]() -> std::int64_t {
        skipBlanks();
        if (i >= text.size()) return 0;
        char c = text[i];
        if (c >= '0' && c <= '9') {
            std::int64_t n = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') n = n * 10 + (text[i++] - '0');
            return n;
        }
        // Moves on even past an unknown character, which counts as 0.
        ++i;
        switch (c) {
            case 'A': return letters.a;
            case 'B': return letters.b;
            case 'C': return letters.c;
            case 'D': return letters.d;
            default: return 0;
        }
    };
    auto term = [&] {
        std::int64_t product = factor();
        // Blanks are skipped before each look for '*', so a term ends on a sign or at the end of
        // the text. The loop over the signs below depends on this, as it skips no blanks itself.
        for (skipBlanks(); i < text.size() && text[i] == '*'; skipBlanks()) {
            ++i;
            product *= factor();
        }
        return product;
    };
    std::int64_t sum = term();
    while (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        bool minus = text[i++] == '-';
        std::int64_t t = term();
        // The sign applies to the whole product after it: 20 - 3*4 is 8.
        sum = minus ? sum - t : sum + t;
    }
    // Sums and products taken modulo 2^16 end where the exact result, cut to 16 bits, ends.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum & 0xFFFF));
}

void drawLetterValues(Session& s, int grade) {
    s.con.reseedFromClock();
    // Starting from fresh values and storing them as a whole keeps C and D of an earlier, higher
    // run from lingering in a lower grade.
    LetterValues v;
    v.a = static_cast<std::uint8_t>(uniform(s, 0, 10));
    v.b = static_cast<std::uint8_t>(uniform(s, 0, 10));
    if (grade >= 4) v.c = static_cast<std::uint8_t>(uniform(s, 0, 10));
    if (grade >= 8) v.d = static_cast<std::uint8_t>(uniform(s, 0, 10));
    s.letterRun.letters = v;
}

LetterCoefficients drawLetterCoefficients(Session& s) {
    LetterCoefficients k;
    k.k1 = static_cast<std::uint8_t>(uniform(s, 0, 10));
    k.k2 = static_cast<std::uint8_t>(uniform(s, 51, 99));
    k.k3 = static_cast<std::uint8_t>(uniform(s, 0, 10));
    // K7 is drawn before K4. The order decides which random number each coefficient gets, so
    // changing it changes the tasks that follow from a given seed. With up to 500, K7 is also the
    // one that needs more than 8 bits.
    k.k7 = static_cast<std::uint16_t>(uniform(s, 100, 500));
    k.k4 = static_cast<std::uint8_t>(uniform(s, 1, 5));
    k.k5 = static_cast<std::uint8_t>(uniform(s, 101, 200));
    k.k6 = static_cast<std::uint8_t>(uniform(s, 20, 30));
    return k;
}

LetterTask pickLetterTask(Session& s, int grade, int task) {
    s.con.reseedFromClock();
    LetterCoefficients k = drawLetterCoefficients(s);
    // Uses the letters stored in the session, so drawLetterValues must have run for this run and
    // grade. The whole band is built, though one entry is kept.
    std::vector<LetterTask> band = buildLetterBand(letterBandFor(grade, task), s.letterRun.letters, k);
    // No band is empty, so there is an entry to pick.
    return band[static_cast<std::size_t>(s.con.random(static_cast<int>(band.size())))];
}

}  // namespace tvx
