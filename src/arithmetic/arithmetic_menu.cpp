// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_menu.h"

#include <string_view>

#include "arithmetic/arithmetic_run.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Runs the menu of the arithmetic game for one key press. arithmeticMenu stores the percentage in
// the session, draws the grade choice and turns the key into a game, the help or a plain return;
// it does not loop, so showing the menu again is up to the caller. The help is three fixed pages
// shown in order. Their text describes rules that the game code carries out, so the two have to be
// changed together.
void drawMenu(Session& s) { drawGradeMenu(s, 9, "S P I E L mit G R U N D R E C H E N A R T E N", 8); }

// After the page's last line an empty row, then the way on.
void waitToContinue(Session& s) {
    lineEnd(s);
    write(s, "                                       Zur Fortsetzung weiter mit RETURN");
    hideCursor(s);
    waitForReturn(s);
}

// The pages after the first: the whole screen blue, their text from the third row.
void openFollowingPage(Session& s) {
    clearScreenBlue(s);
    lineEnd(s);
    lineEnd(s);
}

// The entries are written one below the other and the prompt follows them, so an added line pushes
// the prompt further down. Strings with umlauts carry _cp, the plain ASCII ones do not.
void showHelpPage1(Session& s) {
    static constexpr std::string_view kLines[] = {
        "(1)    Im HAUPTMENUE bitte die Taste G drücken."_cp,
        "(2)    Im Menue SPIEL mit GRUNDRECHENARTEN den Schwierigkeitsgrad wählen."_cp,
        "(3)    Nach Drücken der RETURN-Taste geht's los."_cp,
        "(4)    Der Spielrahmen mit den Angaben für die Rechenarten erscheint."_cp,
        "(5)    Nach einem weiteren RETURN wird (für eine bestimmte Zeit) die"_cp,
        "       1.Zahl gezeigt.",
        "(6)    Nachdem die 1.Zahl ausgeblendet wurde, erscheint die 2.Zahl,",
        "       die dann in eine bestimmte Richtung läuft."_cp,
        "       Läuft sie nach oben, dann soll die 2.Zahl zur ersten"_cp,
        "       addiert werden.",
        "       Läuft sie nach unten, dann soll die 2.Zahl von der ersten "_cp,
        "       subtrahiert werden.",
        "       Läuft sie nach rechts, dann soll die 2.Zahl mit der ersten"_cp,
        "       multipliziert werden.",
        "       Läuft sie nach links, dann soll die 1.Zahl durch die zweite"_cp,
        "       dividiert werden.",
        "       Die Geschwindigkeit, mit der die 2.Zahl sich bewegt, hängt von"_cp,
        "       dem gewählten Schwierigkeitsgrad (je höher dieser ist, desto"_cp,
        "       länger ist die Laufzeit der 2.Zahl) und von dem eingestellten"_cp,
        "       Prozentfaktor_Zeit (Einstell. über die Taste Z im Hauptmenue) ab."_cp,
    };
    openHelpPage(s, 2, "       Ablaufplan zu SPIEL mit GRUNDRECHENARTEN");
    for (std::string_view line : kLines) writeLine(s, line);
    waitToContinue(s);
}

// The rule told here for the sum window is the test in takeResult: no errors so far and
// sumsAllowed still true. One wrong or late answer, result or sum, therefore keeps the window shut
// for the rest of the game.
void showHelpPage2(Session& s) {
    static constexpr std::string_view kLines[] = {
        "   (7)    Nach dem Verschwinden der 2.Zahl geben Sie bitte das Ergebnis der",
        "          Aufgabe ein und drücken dann die RETURN-Taste."_cp,
        "          Danach k a n n sich das Fenster zur Eingabe der jeweiligen",
        "          (Zwischen-) Summe öffnen. Diese ergibt sich durch Addition"_cp,
        "          aller bisherigen (Einzel-) Ergebnisse.",
        "          Das Fenster zur Eingabe der (Zwischen-) Summe erscheint",
        "          nicht, wenn vorher eines der (Einzel-) Ergebnisse oder eine",
        "          (Zwischen-) Summe falsch war.",
        "          Nach der Eingabe der (Zwischen-) Summe drücken Sie bitte"_cp,
        "          wieder RETURN.",
        "          Es erscheint die 1.Zahl für die nächste Aufgabe, und der oben"_cp,
        "          beschriebene Ablauf wiederholt sich bis höchstens zur 12 Aufgabe."_cp,
    };
    // Only results count towards the second error: takeResult raises run.errors, takeSum does not,
    // so a wrong sum does not end the game.
    static constexpr std::string_view kNotes[] = {
        "          Beachten Sie bitte:",
        "          - Das Spiel kann jeweils über Esc abgebrochen werden, während"_cp,
        "            die 1.Zahl oder die 2.Zahl sichtbar ist.",
        "          - Ein automatischer Abbruch erfolgt nach dem 2.Fehler bei den",
        "            (Einzel-) Ergebnissen.",
    };
    openFollowingPage(s);
    for (std::string_view line : kLines) writeLine(s, line);
    writeRuleLine(s, kSingleRule, 75);
    for (std::string_view line : kNotes) writeLine(s, line);
    waitToContinue(s);
}

void showHelpPage3(Session& s) {
    // The 12 and 20 seconds are kResultLimitMs and kSumLimitMs written out as text, so changing a
    // limit there leaves this page as it is. Results outlast a break-off because continueAfterEsc
    // calls endGame.
    static constexpr std::string_view kLines[] = {
        "          - Im Gegensatz zu den anderen Aufgabenarten",
        "            (Merken u. Wiederg., ...) entfallen hier die erzielten",
        "            Ergebnisse nicht nach einem Abbruch.",
        "          - Für die Eingabe eines (Einzel-) Ergebnisses haben Sie ca."_cp,
        "            12 Sek., für die einer (Zwischen-) Summe ca 20 Sek. Zeit."_cp,
        "            Später eigegebene Antworten werden als falsch gewertet."_cp,
    };
    openFollowingPage(s);
    for (std::string_view line : kLines) writeLine(s, line);
    // The last page ends with closeHelpPage in place of the prompt to continue, as no page
    // follows.
    closeHelpPage(s, {.barRow = 10, .barIndent = 10, .x = 4, .y = 12});
}

}  // namespace

void showGameHelp(Session& s) {
    showHelpPage1(s);
    showHelpPage2(s);
    showHelpPage3(s);
}

void arithmeticMenu(Session& s, KindBest& best, std::int16_t percentage) {
    // Must be set before a game starts: the game is handed this field, not the parameter.
    s.arithmeticPfZ = percentage;
    drawMenu(s);
    int k = readKey(s);
    // Stored before it is acted on, so even a key that does nothing here is kept.
    s.menuKeys.arithmetic = k;
    // '5' - '0' gives grade 5. The bounds matter beyond the menu, since the grade indexes kGrades
    // without a check and that table ends at 8.
    if (k >= '1' && k <= '8') {
        runArithmeticGame(s, k - '0', best, s.arithmeticPfZ);
    } else if (k == '?' || k == key::kSharpS) {
        showGameHelp(s);
    }
}

}  // namespace tvx
