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
};

struct HistoryData {
    std::vector<HistoryEntry> entries;  // in the order they were appended
    std::size_t unreadableLines = 0;
};

// The highest grade of each kind: 15, 3, 9, 8.
int highestGrade(ExerciseKind kind);

// One line without its line end; nothing when it does not hold a run that could have been
// recorded (wrong field count, an impossible date, a grade out of range, ...).
std::optional<HistoryEntry> parseHistoryLine(std::string_view line);

// Header and blank lines are passed over; every other line that does not parse is counted.
HistoryData parseHistory(std::string_view text);

struct HistoryFile {
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    HistoryData data;
    std::string error;  // why it could not be read
};

// Reads the file in one go; never throws and never creates anything.
HistoryFile readHistoryFile(const std::filesystem::path& path);

}  // namespace tvx
