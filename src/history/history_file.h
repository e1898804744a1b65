// SPDX-License-Identifier: GPL-3.0-or-later
// Reading VERLAUF.CSV back: every line that holds a run, the others counted and left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/program_records.h"

namespace tvx {

struct HistoryEntry {
    std::int32_t day = 0;  // the local date, as days since 1970-01-01
    std::int16_t minuteOfDay = 0;
    ExerciseKind kind = ExerciseKind::Memorize;
    std::uint8_t grade = 1;
    std::int16_t score = 0;
    std::int16_t maximum = 1;
    std::int16_t prozentfaktorZeit = 100;
    char distractionMark = ' ';
    bool competitionPart = false;

    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

struct HistoryData {
    std::vector<HistoryEntry> entries;  // in the order they were appended
    std::size_t unreadableLines = 0;
};

// The highest grade of each kind: 15, 3, 9, 8.
int highestGrade(ExerciseKind kind);

// The key that chooses this grade in its kind's menu: 1 to 9, then 0 for memorize's 10 and
// A to E for its 11 to 15.
char gradeKey(ExerciseKind kind, int grade);

// One line without its line end; nothing when it does not hold a run that could have been
// recorded (wrong field count, an impossible date, a grade out of range, ...).
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// Header and blank lines are passed over; every other line that does not parse is counted.
HistoryData parseHistory(std::string_view text);

// The same, for text that arrives in pieces: a piece may end anywhere, also inside a line.
// A line longer than any run's is counted as unreadable without being kept.
struct HistoryReader {
    HistoryData data;
    std::string line;  // the line begun by the pieces so far
    bool overlong = false;
    bool firstLine = true;
};
void feedHistory(HistoryReader& reader, std::string_view piece);
HistoryData finishHistory(HistoryReader& reader);

// A history this large is no history the program wrote: 128 MiB hold about three million runs.
inline constexpr std::uint64_t kMaxHistoryBytes = 128u << 20;

struct HistoryFile {
    enum class Status { Read, Missing, Unreadable, TooLarge };
    Status status = Status::Missing;
    HistoryData data;
    std::string error;       // why it could not be read
    std::uint64_t size = 0;  // of a file too large to read
};

// Reads the file piece by piece, so memory grows with its runs, not with its size; refuses one
// larger than kMaxHistoryBytes before reading it. Never throws and never creates anything.
HistoryFile readHistoryFile(const std::filesystem::path& path);

}  // namespace tvx
