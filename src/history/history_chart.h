// SPDX-License-Identifier: GPL-3.0-or-later
// talvorex --verlauf: the days trained in a row, then per exercise kind a chart of its runs in
// order, its last runs, a grade for the next run and its best of the last 30 days, as text for
// a terminal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "history/history_file.h"

namespace tvx {

struct ChartStyle {
    int width = 80;       // columns of the terminal; narrower than 40 draws at 40
    bool colour = false;  // ANSI colours, one per grade
    bool unicode = true;  // UTF-8 line characters and umlauts; plain ASCII otherwise
};

// The whole output, every line ended by "\n". `today` (days since 1970-01-01, local date)
// bounds the last 30 days.
std::string renderHistory(const HistoryData& history, std::optional<ExerciseKind> only,
                          const ChartStyle& style, std::int32_t today);

// The option itself: `args` are the words after --verlauf (none, or one kind letter).
// Returns the exit code: 0, 1 when the file cannot be read, 2 for arguments it does not know.
int showHistory(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const ChartStyle& style, std::int32_t today, std::ostream& out, std::ostream& err);

}  // namespace tvx
