// SPDX-License-Identifier: GPL-3.0-or-later
// Distraction settings and the state of the two distractions of a memorize run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tvx {

// Named by its menu key, which is also the mark it leaves on a memorize presentation.
enum class DistractionSource : char {
    Texts = 'T',
    Europe = 'E',
    Asia = 'A',
    Africa = 'F',
    Americas = 'M',
    Oceania = 'S',
    AllContinents = 'L',
};

struct DistractionSettings {
    bool enabled = true;
    DistractionSource source = DistractionSource::Texts;
    bool operator==(const DistractionSettings&) const = default;
};

struct CapitalRecord {
    std::string country;  // CP437, at most 28 characters
    std::string capital;  // CP437, at most 20 characters
    bool operator==(const CapitalRecord&) const = default;
};

inline constexpr int kCapitalRecords = 220;

struct CapitalsState {
    std::array<CapitalRecord, kCapitalRecords> table{};  // record n at index n - 1
    std::array<int, 3> runCountries{};                   // record numbers, 1-based
    int askedSlot = 0;                                   // 1 to 3
    bool firstQuestionAsked = false;
    bool operator==(const CapitalsState&) const = default;
};

struct TextDistractionState {
    std::array<std::uint8_t, 2> textNumbers{1, 1};
    bool secondCall = false;  // the alternation state: false before the run's first call
    char target = ' ';
    bool operator==(const TextDistractionState&) const = default;
};

}  // namespace tvx
