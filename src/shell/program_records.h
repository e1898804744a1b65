// SPDX-License-Identifier: GPL-3.0-or-later
// The program-wide records every subsystem shares: the time settings, the unsaved bests and
// the results of the latest runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tvx {

// The fixed order in which the four exercise kinds are handled together.
enum class ExerciseKind : int { Memorize = 0, Windows = 1, Letters = 2, Arithmetic = 3 };
// The kind's place in the tables kept per kind, in the order M, F, B, G.
constexpr std::size_t kindIndex(ExerciseKind k) { return static_cast<std::size_t>(k); }
inline constexpr std::array<ExerciseKind, 4> kAllKinds = {ExerciseKind::Memorize, ExerciseKind::Windows,
                                                          ExerciseKind::Letters, ExerciseKind::Arithmetic};

struct TimeSettings {
    std::int16_t prozentfaktorZeit = 100;
    // TimeFactor is always a Prozentfaktor_Zeit / 100; this is the percentage it was last
    // computed from, kept whole so that scaled waits round exactly.
    std::int32_t timeFactorPercent = 100;
    double timeFactor() const { return timeFactorPercent / 100.0; }
    void recomputeTimeFactor() { timeFactorPercent = prozentfaktorZeit; }
    bool operator==(const TimeSettings&) const = default;
};

struct KindBest {
    std::int16_t score = 0;
    std::int16_t scorePfZ = 100;
    bool includedInSave = false;
    std::int16_t saveMarker = -1;  // 0: a save has just been written; -1: nothing saved since reset
    bool operator==(const KindBest&) const = default;
};

struct UnsavedBests {
    std::array<KindBest, 4> kinds{};
    char memorizeMark = ' ';
    KindBest& operator[](ExerciseKind k) { return kinds[kindIndex(k)]; }
    const KindBest& operator[](ExerciseKind k) const { return kinds[kindIndex(k)]; }
    bool operator==(const UnsavedBests&) const = default;
};

// One part of a competition: what the entry form took and what the run made of it.
struct CompetitionPart {
    char partKind = 'a';      // m, f, b, g (either case) or a for a skipped part, as typed
    char partGradeKey = '0';  // the grade key as typed; '0' for a skipped part
    std::uint8_t partGrade = 0;
    std::uint8_t partNumber = 0;  // its place among the announced parts; 0: not announced
    char partResult = 'a';        // a: not played; the kind as typed; h, k, i, l: broken off
    std::int16_t partScore = 0;
    std::int16_t partMaximum = 0;
    char partMark = '-';  // the first distraction of a memorize part, '-' otherwise
    bool operator==(const CompetitionPart&) const = default;
};

struct CompetitionRecord {
    std::array<CompetitionPart, 6> parts{};
    std::int16_t competitionPfZ = 100;
    bool operator==(const CompetitionRecord&) const = default;
};

// The last key each menu read, kept for the menu loop that calls it again.
struct MenuKeys {
    int main = 0;
    int memorize = 0;
    int windows = 0;
    int letters = 0;
    int arithmetic = 0;
    int save = 0;
    bool operator==(const MenuKeys&) const = default;
};

}  // namespace tvx
