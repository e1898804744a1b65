// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a windows run and showing it: one screen per task, then the summary.
#pragma once

#include <cstdint>

#include "shell/session.h"
#include "windows/windows_records.h"

namespace tvx {

struct EvaluationSetup {
    int grade;
    int symbolsPerWindow;
    std::int16_t prozentfaktorZeit;
    bool digits;
    bool randomOrder;
};

// 3 for the four windows, 4 for the nine, one more for letters and one more for a random order.
int pointsPerSymbol(WindowsVariant variant, bool digits, bool randomOrder);
// Task points, score and maximum of the run from its correct counts.
void scoreWindowsRun(WindowsRun& run, WindowsVariant variant, const EvaluationSetup& setup);

// Scores the run in s.windowsRun, raises the windows best, shows the three tasks and the
// summary, each closed with Return.
void showWindowsEvaluation(Session& s, WindowsVariant variant, const EvaluationSetup& setup);
// The head and foot lines of one task's evaluation screen.
void showTaskEvaluationHead(Session& s, WindowsVariant variant, const EvaluationSetup& setup, int task);

}  // namespace tvx
