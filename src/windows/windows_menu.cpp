// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_menu.h"

#include <string_view>

#include "memorize/memorize_menu.h"
#include "shell/screen_kit.h"
#include "windows/windows_run.h"

namespace tvx {

namespace {

// Offers the three grades of the windows exercise and holds the text of its help. windowsMenu
// draws the menu, takes a single key and hands it on unchecked; runMemorizeWindows decides what
// the key means. For a help key that method calls back into showWindowsHelp, so control passes
// between the two files in both directions. There is no loop here: after a run, the help or an
// unknown key, windowsMenu returns to its caller.
constexpr std::string_view kGradeLines[] = {
    "   1                     <1>",
    "   2                     <2>",
    "   3                     <3>",
};

// The grade lines are only text. The keys they name must agree with the cases '1', '2' and '3' in
// runMemorizeWindows.
void drawMenu(Session& s) {
    drawTwoColumnMenu(s, 5, "M E R K E N und W I E D E R G E B E N (mit Fenstern)", kGradeLines, {});
}

// In both help tables the lines with umlauts, ß or line-drawing characters carry _cp and the plain
// ASCII ones do not; an edited line has to follow suit.
void showHelpPage1(Session& s) {
    static constexpr std::string_view kLines[] = {
        " (1)   Im HAUPTMENUE bitte die Taste F drücken."_cp,
        " (2)   Im Menue MERKEN und WIEDERGEBEN (mit Fenstern) den",
        "       Schwierigkeitsgrad wählen."_cp,
        " (3)   Nach Drücken der RETURN-Taste geht's los."_cp,
        " (4)   Die Ankündigung 'Aufgabe 1' erscheint für eine bestimmte Zeitdauer."_cp,
        " (5)   4 bzw. 9 Fenster werden nacheinander einzeln (in 'richtiger' oder",
        "       vertauschter Reihenfolge) geöffnet."_cp,
        "       In jedem Falle sind 4 dieser Fenster mit Ziffern oder ",
        "       Buchstaben belegt, während die anderen leer sind."_cp,
        "       Merken Sie sich bitte, welches Fenster welchen Inhalt hatte.",
        "",
        " (6)   Eine Aufforderung zum Wiederholen erscheint für kurze Zeit."_cp,
        " (7)   Das erste der vorher gezeigten Fenster erscheint leer.",
        "       Geben Sie bitte dessen vorher gezeigten Inhalt ein,",
        "       und drücken Sie dann die RETURN-Taste."_cp,
        "       Wurde dieses Fenster vorher leer gezeigt (s.(5)!),",
        "       drücken Sie bitte nur die RETURN-Taste."_cp,
        "",
    };
    openHelpPage(s, 3, "       Ablaufplan zu MERKEN und WIEDERGEBEN (mit Fenstern)");
    for (std::string_view line : kLines) writeLine(s, line);
    write(s, "                                                    Weiter mit RETURN");
    waitForReturn(s);
}

void showHelpPage2(Session& s) {
    static constexpr std::string_view kLines[] = {
        " (8)   Ebenso werden die Inhalte der weiteren Fenster abgefragt",
        "       bzw. eingegeben.",
        " (9)   Dieser Ablauf [ab (4)] wiederholt sich nun für die 2. und 3. Aufgabe."_cp,
        "(10)   Nach Bearbeitung der 3 Aufgaben erscheint ein Ergebnis-Fenster,",
        "       in dem man die Vorgaben mit den eigenen Eingaben zur 1. Aufgabe ",
        "       vergleichen kann. Jeweils mit RETURN blättert man zu den "_cp,
        "       Ergebnisfenstern der 2. u. 3. Aufgabe.",
        "───────────────────────────────────────────────────────────────────────────"_cp,
        "       Beachten Sie bitte:",
        "",
        "     - Es spielt keine Rolle, ob große oder kleine Buchstaben "_cp,
        "       eingegeben werden.",
        "     - Bei den Vorgaben erscheinen Leerstellen zwischen den Zeichen.",
        "       Diese braucht man bei der Wiederholung nicht einzugeben.",
        "     - Falls Sie einen Fenster-Inhalt nicht wiederholen können,"_cp,
        "       drücken Sie bitte die RETURN-Taste."_cp,
        "     - Ein Abbruch der Übungen (durch Esc) ist möglich während das Fenster"_cp,
        "       'Mit RETURN geht's los' und während die Fenster-Inhalte"_cp,
        "       gezeigt werden.",
    };
    // Page 1 was written in a help window of its own. The full screen is restored first so that
    // the clearing covers all of it and not just that window.
    wholeScreen(s);
    clearWindow(s);
    // The 19 lines of text start on screen row 2 and end on row 20, which keeps them above the bar
    // row 22 given to closeHelpPage. Added lines have to respect that limit.
    window(s, 4, 2, 80, 25);
    setColours(s, colour::kBlue, colour::kWhite);
    for (std::string_view line : kLines) writeLine(s, line);
    closeHelpPage(s, {.barRow = 22, .barIndent = 10, .x = 4, .y = 24});
}

}  // namespace

// Page 1 waits for Return before page 2 is drawn, and page 2 sets up its own window and colours,
// so it does not depend on the state page 1 leaves.
void showWindowsHelp(Session& s) {
    showHelpPage1(s);
    showHelpPage2(s);
}

void windowsMenu(Session& s) {
    drawMenu(s);
    int k = readKey(s);
    // Stored before the call, since runMemorizeWindows comes back only when the whole exercise or
    // the help is over.
    s.menuKeys.windows = k;
    runMemorizeWindows(s, k);
}

}  // namespace tvx
