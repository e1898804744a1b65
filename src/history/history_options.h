// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options of the history, as main calls them: they answer on stdout and
// stderr before any file is created or any terminal mode is changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal_background.h"
#include "history/history_chart.h"

namespace tvx {

// args[0] is the option itself. Both return the process exit code. The history goes through the
// pager when it is taller than the terminal it is shown on.
int historyOption(const std::vector<std::string>& args);  // --verlauf [M|F|B|G]
int exportOption(const std::vector<std::string>& args);   // --export

// How the chart suits the terminal (or file) behind `fd`: its width and rows, colours when it is
// a colour terminal, line characters when the locale's character set is UTF-8.
ChartStyle terminalChartStyle(int fd);

// The grades' colours for the terminal behind `outFd`: the Linux console's own, else for the
// background that COLORFGBG names or, without it, that the terminal answers when asked (the
// question stays in `question` until its finish(), just before the text is shown).
GradePalette gradePalette(std::optional<BackgroundQuestion>& question, int inFd, int outFd);

// Today's local date, as days since 1970-01-01.
std::int32_t localToday();

}  // namespace tvx
