// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <string_view>

#include "competition/competition.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// The explanation above the entry form, window (1,4)-(80,25).
constexpr std::string_view kExplanation[] = {
    "",
    "  Mögliche Eingaben für die Aufgabenart:"_cp,
    "     m (MERKEN und WIEDERGEBEN),   f (MERKEN und WIEDERGEBEN (mit Fenstern))",
    "     b (RECHNEN mit BUCHSTABEN),   g (SPIEL mit GRUNDRECHENARTEN)",
    "     a (diesen Teil auslassen)",
    "",
    "  Mögliche Eingaben für den Schwierigkeitsgrad:"_cp,
    "     m: 1-9, 0 (=10), A-E (=11-15)    f: 1-3    b: 1-9    g: 1-8",
    "",
    "",
    "  Nach Drücken der RETURN-Taste bitte die Einstellungen vornehmen!"_cp,
    "",
};

// Both cases are accepted and the letter is kept as typed, so whatever compares a stored kind must
// handle 'm' and 'M' alike. 'a' is a valid answer too: it leaves the part out.
bool isKindLetter(char c) {
    switch (c) {
        case 'm':
        case 'f':
        case 'b':
        case 'g':
        case 'a':
        case 'M':
        case 'F':
        case 'B':
        case 'G':
        case 'A': return true;
        default: return false;
    }
}

// True for the kinds that need a grade. The form asks for a grade only after this test, because
// gradeKeyAccepted refuses every key for 'a' and the field would never be left.
bool isExerciseKind(char c) { return isKindLetter(c) && c != 'a' && c != 'A'; }

// Reads lines in the one-row field until `accept` takes the first character of one; the
// accepted character then stands in the field.
template <typename Accept>
char readFieldCharacter(Session& s, int x1, int row, Accept accept) {
    // The field is two columns wide, so the single character written below leaves the cursor
    // inside the row. This window is still the current one on return, and the caller has to set
    // its own again.
    window(s, x1, row, x1 + 1, row);
    for (;;) {
        std::string line = readLine(s);
        // The empty test comes first because a bare Return gives a line without a first character.
        // Only that first character counts: "m5" is taken as 'm', and a refused line simply starts
        // another read without a message.
        if (!line.empty() && accept(line[0])) {
            gotoXY(s, 1, 1);
            write(s, std::string(1, line[0]));
            return line[0];
        }
    }
}

}  // namespace

// Turns a grade key into its number: '7' gives 7, '0' gives 10, 'A' gives 11, 'E' gives 15, 'I'
// gives 19 and 'K' gives 20. Every other key, 'J' included, gives 0. The range is wider than what
// gradeKeyAccepted lets through in the entry form, where 'E' is the highest.
int gradeForKey(char key) {
    if (key >= '1' && key <= '9') return key - '0';
    if (key == '0') return 10;
    if (key >= 'A' && key <= 'I') return key - 'A' + 11;
    if (key >= 'a' && key <= 'i') return key - 'a' + 11;
    if (key == 'K' || key == 'k') return 20;
    return 0;
}

// The ranges match those the explanation on the setup screen lists, so a change to one needs the
// other. Letters count as grades only for 'm'.
bool gradeKeyAccepted(char kind, char key) {
    switch (kind) {
        case 'm':
        case 'M':
            return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'E') || (key >= 'a' && key <= 'e');
        case 'f':
        case 'F': return key >= '1' && key <= '3';
        case 'b':
        case 'B': return key >= '1' && key <= '9';
        case 'g':
        case 'G': return key >= '1' && key <= '8';
        default: return false;
    }
}

void competitionSetup(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 1, 1, 80, 3);
    setColours(s, colour::kBlue, colour::kWhite);
    gotoXY(s, 1, 2);
    writeLine(s, "  Einstellungen zu einem Konzentrations-Wettbewerb:");
    window(s, 1, 4, 80, 25);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    for (std::string_view row : kExplanation) writeLine(s, row);
    write(s, "  Mit jeder anderen Taste geht's zurück zum Hauptmenue."_cp);
    // Any key but Return falls through to the caller, and the parts entered earlier stay as they
    // were.
    if (readKey(s) == key::kReturn) competitionEntryForm(s);
}

void competitionEntryForm(Session& s) {
    // Everything left from an earlier competition is cleared before the first question. Number 0
    // marks a part as not yet announced, which keeps the results table from showing it, and the
    // zero scores keep it out of the totals.
    for (CompetitionPart& part : s.competition.parts) {
        part.partNumber = 0;
        part.partResult = 'a';
        part.partGradeKey = '0';
        part.partScore = 0;
        part.partMaximum = 0;
    }
    window(s, 1, 14, 80, 25);
    clearInColours(s, colour::kBlue, colour::kWhite);
    writeAt(s, 22, 2, "Aufgabenart");
    writeAt(s, 52, 2, "Schwierigkeitsgrad");
    lineEnd(s);
    writeRule(s, kSingleRule, 80);  // fills row 3 exactly

    bool anyExercise = false;
    for (int i = 1; i <= 6; ++i) {
        CompetitionPart& part = s.competition.parts[static_cast<std::size_t>(i - 1)];
        // Rows here count within the window that starts at screen row 14, while the field windows
        // below use screen rows. Part 1 is labelled in window row 4, which is screen row 17, hence
        // i + 3 here and i + 16 there.
        writeAt(s, 1, i + 3, "  " + std::to_string(i) + ". Teil:");
        showCursor(s);
        part.partKind = readFieldCharacter(s, 27, i + 16, isKindLetter);
        if (isExerciseKind(part.partKind)) {
            anyExercise = true;
            const char kind = part.partKind;
            part.partGradeKey =
                readFieldCharacter(s, 60, i + 16, [kind](char c) { return gradeKeyAccepted(kind, c); });
        } else {
            part.partGradeKey = '0';
        }
        // Back from the one-row field to the form's window, or the next label would be placed
        // relative to the field.
        window(s, 1, 14, 80, 25);
    }
    writeAt(s, 52, 11, " Weiter mit einer Taste");
    hideCursor(s);
    readKey(s);
    // With all six parts left out there is nothing to run, so the question is skipped and control
    // returns to the caller.
    if (anyExercise) confirmCompetitionStart(s);
}

void confirmCompetitionStart(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    drawShadowPanel(s, 15, 5, 67, 13, colour::kGreen, colour::kWhite);
    gotoXY(s, 4, 2);
    writeLine(s, "  Wettbewerb starten              RETURN-Taste");
    writeLine(s);
    writeLine(s);
    writeLine(s, "     zum Hauptmenue                  andere Taste");
    writeLine(s, "     (von dort Möglichkeit"_cp);
    writeLine(s, "      zur Änderung der Wahl"_cp);
    writeLine(s, "      der Wettbewerbsaufgaben)");
    // The key is kept until the panel has been painted over, so the screen is cleared whichever
    // way the answer goes.
    const int k = readKey(s);
    // Two overlapping rectangles, two columns and one row apart, are painted in the background
    // blue to cover the panel together with its offset shadow.
    window(s, 17, 6, 69, 16);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 15, 5, 67, 15);
    clearInColours(s, colour::kBlue, colour::kBlue);
    if (k == key::kReturn) runCompetition(s);
}

}  // namespace tvx
