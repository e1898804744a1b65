// SPDX-License-Identifier: GPL-3.0-or-later
// What the session keeps about the run history VERLAUF.CSV.
#pragma once

#include <string>

namespace tvx {

struct HistoryLog {
    // Set by the competition while one of its parts runs; the runs recorded meanwhile are
    // marked as competition parts.
    bool competitionPart = false;
    // Runs that could not be written, and why the first of them failed. The program goes on
    // regardless; the reason is reported once, after the terminal has been restored.
    int unwritten = 0;
    std::string firstError;
    bool operator==(const HistoryLog&) const = default;
};

}  // namespace tvx
