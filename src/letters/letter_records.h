// SPDX-License-Identifier: GPL-3.0-or-later
// The letter values of a letter-arithmetic run and the record of the latest run, which the
// competition reads afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tvx {

// Set once at the start of a run; grades 1-3 use A and B, 4-7 add C, 8 and 9 add D.
struct LetterValues {
    std::uint8_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const LetterValues&) const = default;
};

struct LetterRun {
    bool aborted = false;
    std::int16_t score = 0;
    std::int16_t possible = 0;  // set only when the run completes
    std::uint8_t grade = 0;
    LetterValues letters{};
    std::array<std::string, 6> taskTexts{};
    std::array<std::int16_t, 6> solutions{};
    std::array<std::int32_t, 6> answers{};  // as typed: a number beyond 16 bits is wrong, not wrapped
    std::array<std::string, 6> verdicts{};  // "wahr" or "falsch"
    std::array<std::int8_t, 6> points{};
    bool operator==(const LetterRun&) const = default;
};

}  // namespace tvx
