// SPDX-License-Identifier: GPL-3.0-or-later
#include "letters/letter_menu.h"

#include <string_view>

#include "letters/letter_run.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

void drawMenu(Session& s) { drawGradeMenu(s, 13, "R E C H N E N mit B U C H S T A B E N", 9); }

// Screen rows 4 to 15, above the divider.
constexpr std::string_view kHelpCourse[] = {
    "(1)    Im HAUPTMENUE bitte die Taste B drücken."_cp,
    "(2)    Im Menue RECHNEN mit BUCHSTABEN den Schwierigkeitsgrad wählen."_cp,
    "(3)    Nach Drücken der RETURN-Taste geht's los."_cp,
    "(4)    Die Vorgaben (A = ..., ...) erscheinen für eine bestimmte Zeitdauer."_cp,
    "(5)    Aufgabe 1 erscheint mit einem Ergebnisfenster.",
    "       In dieses geben Sie bitte das Ergebnis ein und drücken RETURN."_cp,
    "(6)    (5) wiederholt sich für die Aufgaben 2 - 6."_cp,
    "(7)    In einem neuen Fenster wird die Anzahl der erreichten Punkte ",
    "       angezeigt. Verlassen wird dieses Fenster mit RETURN.",
    "(8)    Mit der Taste J können Sie nun Ihre Antworten mit den"_cp,
    "       Lösungen vergleichen oder mit der Taste N direkt"_cp,
    "       in das Menue 'RECHNEN mit BUCHSTABEN' zurückkehren."_cp,
};

// Screen rows 17 to 23; row 24 ends the screen without a line end.
constexpr std::string_view kHelpNotes[] = {
    "       Beachten Sie bitte:",
    "     - Die Eingaben in das Ergebnis-Fenster müssen jeweils"_cp,
    "       Natürliche Zahlen sein. Andere Zeichen oder ein einfaches"_cp,
    "       RETURN werden hier nicht akzeptiert.",
    "     - Ein Abbruch der Übungen (durch Esc) ist möglich nach dem Fenster"_cp,
    "       'Mit RETURN geht's los' und während die Vorgaben 'A = ...,"_cp,
    "       B = ...' gezeigt werden.",
};

}  // namespace

// The rows are written from top to bottom and rely on the line counts of both tables: twelve lines
// of course, the rule, then seven lines of notes fill rows 4 to 23. A line added to either table
// pushes the prompt off row 24.
void showLetterHelp(Session& s) {
    openHelpPage(s, 2, "       Ablaufplan zu RECHNEN mit BUCHSTABEN");
    for (std::string_view line : kHelpCourse) writeLine(s, line);
    hideCursor(s);
    writeRuleLine(s, kSingleRule, 75);
    for (std::string_view line : kHelpNotes) writeLine(s, line);
    // Written without a line end, since one in the last row would scroll the top of the page away.
    write(s, "                                                      Weiter mit RETURN");
    waitForReturn(s);
}

// Handles a single key and returns; the menu is drawn again only by another call.
void letterMenu(Session& s) {
    drawMenu(s);
    int k = readKey(s);
    // Stored before it is acted on, so a key that starts nothing can be read there as well.
    s.menuKeys.letters = k;
    if (k >= '1' && k <= '9') {
        // The digit's distance from '0' is the grade: '7' gives 7.
        runLetterArithmetic(s, k - '0');
    } else if (k == '?' || k == key::kSharpS) {
        showLetterHelp(s);
    }
}

}  // namespace tvx
