// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <string_view>

#include "competition/competition.h"
#include "competition/results_table.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Labels of 55 characters, so that the scores line up in columns 56 to 58.
constexpr std::string_view kBestLabels[] = {
    "        bei MERKEN und WIEDERGEBEN:                    ",
    "        bei MERKEN und WIEDERGEBEN (mit Fenstern):     ",
    "        bei RECHNEN mit BUCHSTABEN:                    ",
    "        bei SPIEL mit GRUNDRECHENARTEN:                ",
};
constexpr std::string_view kBestEnds[] = {"),  ", "),", ").", ")."};

// The heading and the four kinds fill the five rows of this window exactly and leave none to
// spare.
void writeUnsavedBests(Session& s) {
    window(s, 1, 1, 80, 5);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeLine(s, "  Die höchsten Punktzahlen, die seit dem letzten Speichern erreicht wurden:"_cp);
    for (ExerciseKind kind : kAllKinds) {
        // Labels and ends are picked by the same index, so both tables must follow the order of
        // kindIndex.
        const std::size_t i = kindIndex(kind);
        const KindBest& best = s.bests[kind];
        // A score of 54 at factor 100 gives the label, then " 54 (PfZ =  100" and the kind's own
        // ending.
        std::string row = std::string(kBestLabels[i]) + rightAligned(best.score, 3) +
                          " (PfZ = " + rightAligned(best.scorePfZ, 4) + std::string(kBestEnds[i]);
        if (kind == ExerciseKind::Memorize) row += s.bests.memorizeMark;
        write(s, row);
        if (kind != ExerciseKind::Arithmetic) lineEnd(s);  // a line end after the last would scroll
    }
}

// Row numbers count inside the window that starts at screen row 6: the table head in row 4 appears
// on screen row 9, the closing line in row 20 on screen row 25.
void writeLastCompetition(Session& s) {
    const CompetitionRecord& c = s.competition;
    window(s, 1, 6, 80, 25);
    clearInColours(s, colour::kBlue, colour::kWhite);
    writeAt(s, 1, 2, "  " + resultsHeading(c));
    writeResultsTable(s, c,
                      {.headRow = 4,
                       .distractionHead = "Stör-"_cp,
                       .ruleLength = 77,
                       .firstPartRow = 7,
                       .hyphensWhenBrokenOff = true});
    const CompetitionTotals totals = competitionTotals(c);
    writeAt(s, 1, 20, totals.brokenOff ? "  Der Wettbewerb wurde abgebrochen." : totalsLine(totals));
}

}  // namespace

// Clears the whole screen, then fills it from two windows, rows 1 to 5 and 6 to 25. The page stays
// until Return.
void bestResultsOverview(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    writeUnsavedBests(s);
    writeLastCompetition(s);
    hideCursor(s);
    waitForReturn(s);
}

}  // namespace tvx
