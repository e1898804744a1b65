// SPDX-License-Identifier: GPL-3.0-or-later
// talvorex --verlauf: the days trained in a row, what to train today, then per exercise kind a
// chart of its runs in order, its last runs, a grade for the next run and its best of the last
// 30 days, as text for a terminal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"

namespace tvx {

// The colours of the grades, chosen for what the terminal shows behind them: each reaches a
// contrast of 3:1 against that background in xterm's default colours; Unknown against black and
// white alike. The Linux console shows underlined text in a colour of its own, so its looks
// use none.
enum class GradePalette { Unknown, Dark, Light, LinuxConsole };

struct ChartStyle {
    int width = 80;       // columns of the terminal; narrower than 40 draws at 40
    bool colour = false;  // ANSI colours, one look per grade
    bool unicode = true;  // UTF-8 line characters and umlauts; plain ASCII otherwise
    int rows = 0;         // the terminal's rows, which one kind's output is fitted into; 0: no limit
    GradePalette palette = GradePalette::Unknown;
};

// The SGR parameters of a grade's look ("4;35").
std::string_view gradeLook(GradePalette palette, int grade);

struct HistoryRequest {
    std::optional<ExerciseKind> only;  // one kind, or all four
    bool allRuns = false;              // the chart over the whole history, not only the latest runs
};

// The whole output, every line ended by "\n". `today` (days since 1970-01-01, local date)
// tells what was trained today and bounds the last 30 days.
std::string renderHistory(const HistoryData& history, const HistoryRequest& request, const ChartStyle& style,
                          std::int32_t today);
inline std::string renderHistory(const HistoryData& history, std::optional<ExerciseKind> only,
                                 const ChartStyle& style, std::int32_t today) {
    return renderHistory(history, HistoryRequest{only, false}, style, today);
}

// The option itself: `args` are the words after --verlauf (none, a kind letter, --alle).
// Returns the exit code: 0, 1 when the file cannot be read, 2 for arguments it does not know.
int showHistory(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const ChartStyle& style, std::int32_t today, std::ostream& out, std::ostream& err);

}  // namespace tvx
