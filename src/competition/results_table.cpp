// SPDX-License-Identifier: GPL-3.0-or-later
#include "competition/results_table.h"

#include "shell/dialogs.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// The entry form presets the result to 'a', so a part that has a number but still carries that
// letter was announced and not carried further. The number test keeps parts that were never
// announced from counting as broken off.
bool brokenOffAtAnnouncement(const CompetitionPart& part) {
    return part.partNumber > 0 && (part.partResult == 'a' || part.partResult == 'A');
}

// Takes three rows: with headRow 3 the heads stand in rows 3 and 4 and the rule in row 5. The
// columns must agree with those in writePartRow.
void writeHeads(Session& s, const ResultsTableLayout& l) {
    const int upper = l.headRow, lower = l.headRow + 1;
    const ScreenText heads[] = {
        {3, lower, "Teil"},       {10, lower, "Aufgabenart"}, {36, upper, l.distractionHead},
        {36, lower, "Art"},       {44, upper, "Schwierig-"},  {44, lower, "keitsgrad"},
        {57, upper, "erreichte"}, {57, lower, "Punktzahl"},   {69, upper, "maximale"},
        {69, lower, "Punktzahl"},
    };
    writeTexts(s, heads);
    gotoXY(s, 1, lower + 1);
    write(s, "  ");
    writeRule(s, kSingleRule, l.ruleLength);
}

void writePartRow(Session& s, const CompetitionPart& part, int row, bool hyphens) {
    writeAt(s, 3, row, hyphens ? "  -" : std::to_string(part.partNumber) + ".");
    gotoXY(s, 10, row);
    exerciseLabel(s, part.partResult);
    writeAt(s, 38, row, std::string(1, part.partMark));
    // The label and the mark are written in either case; only the number and the three values give
    // way to hyphens.
    if (hyphens) {
        for (int column : {48, 60, 72}) writeAt(s, column, row, "  -");
        return;
    }
    // Padding to a fixed width lines up the units, so 5 stands below the second digit of 12.
    writeAt(s, 48, row, rightAligned(part.partGrade, 2));
    writeAt(s, 60, row, rightAligned(part.partScore, 3));
    writeAt(s, 72, row, rightAligned(part.partMaximum, 3));
}

}  // namespace

void writeResultsTable(Session& s, const CompetitionRecord& c, const ResultsTableLayout& layout) {
    writeHeads(s, layout);
    for (const CompetitionPart& part : c.parts) {
        if (part.partNumber == 0) continue;
        // The row follows the order of announcement, not the place in the array. With firstPartRow
        // 6, part number 3 goes to row 6 + 2 * 2 = 10.
        const int row = layout.firstPartRow + 2 * (part.partNumber - 1);
        writePartRow(s, part, row, layout.hyphensWhenBrokenOff && brokenOffAtAnnouncement(part));
    }
}

std::string resultsHeading(const CompetitionRecord& c) {
    // The literal is a string_view, which has to become a std::string before operator+ can join it
    // to the rest.
    return std::string("Die Ergebnisse des zuletzt durchgeführten Wettbewerbs"_cp) +
           " (Prozentf._Zeit = " + std::to_string(c.competitionPfZ) + ")";
}

CompetitionTotals competitionTotals(const CompetitionRecord& c) {
    CompetitionTotals t;
    for (const CompetitionPart& part : c.parts) {
        t.score += part.partScore;
        t.possible += part.partMaximum;
        // Once set, the flag stays set: one broken-off part marks the whole competition, whatever
        // the later parts say. Such a part still adds its score and maximum to the sums.
        t.brokenOff = t.brokenOff || brokenOffAtAnnouncement(part);
    }
    return t;
}

std::string totalsLine(const CompetitionTotals& t) {
    return "  Sie haben in diesem Wettbewerb " + std::to_string(t.score) + " von " +
           std::to_string(t.possible) + std::string(" möglichen Punkten erreicht."_cp);
}

}  // namespace tvx
