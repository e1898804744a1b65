// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <string_view>

#include "competition/competition.h"
#include "shell/dialogs.h"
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

void writeUnsavedBests(Session& s) {
    window(s, 1, 1, 80, 5);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeLine(s, "  Die höchsten Punktzahlen, die seit dem letzten Speichern erreicht wurden:"_cp);
    for (ExerciseKind kind : kAllKinds) {
        const auto i = static_cast<std::size_t>(kind);
        const KindBest& best = s.bests[kind];
        std::string row = std::string(kBestLabels[i]) + rightAligned(best.score, 3) + " (PfZ = " +
                          rightAligned(best.scorePfZ, 4) + std::string(kBestEnds[i]);
        if (kind == ExerciseKind::Memorize) row += s.bests.memorizeMark;
        write(s, row);
        if (kind != ExerciseKind::Arithmetic) lineEnd(s);  // a line end after the last would scroll
    }
}

bool brokenOffAtAnnouncement(const CompetitionPart& part) {
    return part.partNumber > 0 && (part.partResult == 'a' || part.partResult == 'A');
}

void writeCompetitionRow(Session& s, const CompetitionPart& part) {
    const int row = 2 * part.partNumber + 5;
    const std::string mark(1, part.partMark);
    if (brokenOffAtAnnouncement(part)) {
        for (int column : {3, 48, 60, 72}) writeAt(s, column, row, "  -");
        gotoXY(s, 10, row);
        exerciseLabel(s, part.partResult);
        writeAt(s, 38, row, mark);
        return;
    }
    writeAt(s, 3, row, std::to_string(part.partNumber) + ".");
    gotoXY(s, 10, row);
    exerciseLabel(s, part.partResult);
    writeAt(s, 38, row, mark);
    writeAt(s, 48, row, rightAligned(part.partGrade, 2));
    writeAt(s, 60, row, rightAligned(part.partScore, 3));
    writeAt(s, 72, row, rightAligned(part.partMaximum, 3));
}

void writeLastCompetition(Session& s) {
    const CompetitionRecord& c = s.competition;
    window(s, 1, 6, 80, 25);
    clearInColours(s, colour::kBlue, colour::kWhite);
    writeAt(s, 1, 2,
            std::string("  Die Ergebnisse des zuletzt durchgeführten Wettbewerbs"_cp) + " (Prozentf._Zeit = " +
                std::to_string(c.competitionPfZ) + ")");
    writeAt(s, 3, 5, "Teil");
    writeAt(s, 10, 5, "Aufgabenart");
    writeAt(s, 36, 4, "Stör-"_cp);
    writeAt(s, 36, 5, "Art");
    writeAt(s, 44, 4, "Schwierig-");
    writeAt(s, 44, 5, "keitsgrad");
    writeAt(s, 57, 4, "erreichte");
    writeAt(s, 57, 5, "Punktzahl");
    writeAt(s, 69, 4, "maximale");
    writeAt(s, 69, 5, "Punktzahl");
    gotoXY(s, 1, 6);
    write(s, "  ");
    writeRule(s, kSingleRule, 77);

    bool brokenOff = false;
    int total = 0, possible = 0;
    for (const CompetitionPart& part : c.parts) {
        total += part.partScore;
        possible += part.partMaximum;
        brokenOff = brokenOff || brokenOffAtAnnouncement(part);
        if (part.partNumber > 0) writeCompetitionRow(s, part);
    }
    if (brokenOff) {
        writeAt(s, 1, 20, "  Der Wettbewerb wurde abgebrochen.");
    } else {
        writeAt(s, 1, 20,
                "  Sie haben in diesem Wettbewerb " + std::to_string(total) + " von " + std::to_string(possible) +
                    std::string(" möglichen Punkten erreicht."_cp));
    }
}

}  // namespace

void bestResultsOverview(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    writeUnsavedBests(s);
    writeLastCompetition(s);
    hideCursor(s);
    waitForReturn(s);
}

}  // namespace tvx
