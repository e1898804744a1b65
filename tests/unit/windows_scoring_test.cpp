// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "windows/windows_evaluation.h"

namespace tvx {
namespace {

// Runs scoreWindowsRun on five settings with the same answers, 4, 0 and 3 correct, and compares
// task points, score and maximum. In these rows a symbol starts at 3 points, and nine windows,
// random order and letters add one each.
TEST(WindowsScoring, PointsPerSymbolTaskPointsScoreAndMaximum) {
    struct Case {
        WindowsVariant variant;
        bool digits, randomOrder;
        int symbolsPerWindow;
        int points, maximum;
    };
    // In each row the maximum is points times symbols per window times 12: the last has 6 * 2 * 12
    // = 144.
    const Case cases[] = {
        {WindowsVariant::Four, true, false, 1, 3, 36},   // grade 1
        {WindowsVariant::Nine, true, false, 1, 4, 48},   // grade 2
        {WindowsVariant::Four, true, true, 1, 4, 48},    // grade 3
        {WindowsVariant::Four, false, false, 1, 4, 48},  // letters count one more
        {WindowsVariant::Nine, false, true, 2, 6, 144},  // two symbols in each window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(pointsPerSymbol(c.variant, c.digits, c.randomOrder), c.points);
        WindowsRun run;
        // Seven correct in all, so at 3 points the score is 12 + 0 + 9 = 21.
        run.tasks[0].correct = 4;
        run.tasks[1].correct = 0;
        run.tasks[2].correct = 3;
        scoreWindowsRun(run, c.variant, {1, c.symbolsPerWindow, 100, c.digits, c.randomOrder});
        EXPECT_EQ(run.tasks[0].points, 4 * c.points);
        EXPECT_EQ(run.tasks[1].points, 0);
        EXPECT_EQ(run.tasks[2].points, 3 * c.points);
        EXPECT_EQ(run.score, 7 * c.points);
        EXPECT_EQ(run.maximum, c.maximum);
    }
}

}  // namespace
}  // namespace tvx
