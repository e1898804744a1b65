// SPDX-License-Identifier: GPL-3.0-or-later
// The player's details and the time stamp that label every saved best value.
#pragma once

#include <cstdint>
#include <string>

#include "shell/program_records.h"

namespace tvx {

struct PlayerDetails {
    std::string name = "---";     // CP437, at most 8 characters
    std::string ageText = "---";  // the last accepted age entry as typed
    std::string sex = "-";        // "w", "W", "m", "M", or "-" when not asked
    std::uint8_t age = 0;         // 1 to 120; 0 when not asked
    bool operator==(const PlayerDetails&) const = default;
};

// The date and time parts read by takeTimeStamp, as two-digit texts (year not padded).
struct TimeStampParts {
    std::string day = "00", month = "00", year = "0", hour = "00", minute = "00";
    bool operator==(const TimeStampParts&) const = default;
};

// A best that no file could take when the program ended. It is printed on stderr once the
// terminal is restored, the one place left where the user can still keep it.
struct LostBest {
    ExerciseKind kind = ExerciseKind::Memorize;
    std::int16_t score = 0;
    std::int16_t scorePfZ = 100;
};

}  // namespace tvx
