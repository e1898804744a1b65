// SPDX-License-Identifier: GPL-3.0-or-later
// The latest memorize run and the shared symbol strings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tvx {

struct MemorizeRun {
    bool aborted = false;
    std::array<std::string, 6> presented{};
    std::array<std::string, 6> answers{};
    std::array<std::string, 6> evaluations{};
    std::array<std::uint8_t, 6> correct{};
    std::array<std::uint8_t, 6> points{};
    std::array<std::uint8_t, 6> maxPoints{};
    std::array<bool, 6> premature{};
    std::array<std::uint8_t, 6> penalties{};
    std::array<char, 6> distractionMarks{' ', ' ', ' ', ' ', ' ', ' '};
    char runMark = ' ';
    std::int16_t totalPoints = 0;
    std::int16_t maximum = 0;
    std::uint8_t totalPenalty = 0;
    std::int16_t score = 0;
    bool operator==(const MemorizeRun&) const = default;
};

struct SymbolStrings {
    std::string symbolString;                    // the latest result of makeSymbolString
    std::array<std::string, 8> windowStrings{};  // filled together by makeWindowStrings
    bool operator==(const SymbolStrings&) const = default;
};

}  // namespace tvx
