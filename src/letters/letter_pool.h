// SPDX-License-Identifier: GPL-3.0-or-later
// The tasks of letter arithmetic: letter values, the seven coefficients drawn before every
// task, the 172 task texts with their values in 24 bands, and the table saying which band
// each task of a grade draws from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "letters/letter_records.h"
#include "shell/session.h"

namespace tvx {

struct LetterTask {
    std::string text;  // at most 38 characters
    std::int16_t value = 0;
};

struct LetterCoefficients {
    std::uint8_t k1 = 0;     // 0-10
    std::uint8_t k2 = 51;    // 51-99
    std::uint8_t k3 = 0;     // 0-10
    std::uint8_t k4 = 1;     // 1-5
    std::uint8_t k5 = 101;   // 101-200
    std::uint8_t k6 = 20;    // 20-30
    std::uint16_t k7 = 100;  // 100-500
};

// Series AB (grades 1-3), ABC (4-7), ABCD (8, 9).
// clang-format off
enum class LetterBand : int {
    AB1, AB2, AB3, AB4, AB5, AB6, AB7, AB8,
    ABC1, ABC2, ABC3, ABC4, ABC5, ABC6, ABC7, ABC8, ABC9,
    ABCD1, ABCD2, ABCD3, ABCD4, ABCD5, ABCD6, ABCD7,
};
// clang-format on
inline constexpr int kLetterBandCount = 24;

std::string_view letterBandName(LetterBand band);
// The band task 1-6 of grade 1-9 draws from.
LetterBand letterBandFor(int grade, int task);
// Every entry of the band, in order, built from the letter values and coefficients.
std::vector<LetterTask> buildLetterBand(LetterBand band, const LetterValues& letters,
                                        const LetterCoefficients& k);
// The value of a task text: products before sums, left to right, in 16-bit arithmetic.
std::int16_t letterTextValue(std::string_view text, const LetterValues& letters);

// Reseeds and draws the letter values of a run of this grade into s.letterRun.letters:
// A and B, then C from grade 4 and D from grade 8, each 0-10.
void drawLetterValues(Session& s, int grade);
// Draws K1, K2, K3, K7, K4, K5, K6 in this order, each uniform in its range.
LetterCoefficients drawLetterCoefficients(Session& s);
// Reseeds, draws new coefficients and returns one entry, uniformly, of the band that task
// `task` of grade `grade` draws from, built with the letter values of s.letterRun.
LetterTask pickLetterTask(Session& s, int grade, int task);

}  // namespace tvx
