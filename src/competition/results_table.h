// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the competition run last, which both the end of a competition and the overview
// of the best results show, each in its own window and rows.
#pragma once

#include <string>
#include <string_view>

#include "shell/session.h"

namespace tvx {

struct ResultsTableLayout {
    int headRow;  // the window row of the upper column heads; the lower heads and the rule follow
    std::string_view distractionHead;
    int ruleLength;    // after two blanks
    int firstPartRow;  // the row of the first part announced; each further part two rows lower
    // A part broken off at its announcement shows hyphens instead of its number and values.
    bool hyphensWhenBrokenOff;
};

// The column heads, the rule and a row for every part announced, in the current window.
void writeResultsTable(Session& s, const CompetitionRecord& c, const ResultsTableLayout& layout);

// "Die Ergebnisse des zuletzt durchgeführten Wettbewerbs" with the competition's Prozentfaktor_Zeit.
std::string resultsHeading(const CompetitionRecord& c);

struct CompetitionTotals {
    int score = 0, possible = 0;
    bool brokenOff = false;  // at the announcement of one of its parts
};
// Over all six parts, announced or not.
CompetitionTotals competitionTotals(const CompetitionRecord& c);
// "  Sie haben in diesem Wettbewerb S von M möglichen Punkten erreicht."
std::string totalsLine(const CompetitionTotals& t);

}  // namespace tvx
