// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorize/memorize_menu.h"

#include <span>
#include <string_view>

#include "memorize/memorize_run.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Draws the memorize menu, turns one key press into a grade or a help request, and hands a grade
// on to runMemorize. memorizeMenu does not loop: it draws, reads a single key, stores it and acts
// on it, so showing the menu again is up to the caller. Drawing works by choosing a window and
// writing at positions counted from its corner, so window, colour and write calls depend on their
// order. The two-column layout takes its heading and lines as arguments and holds nothing specific
// to memorizing.
constexpr std::string_view kLeftColumn[] = {
    "   1                     <1>", "   2                     <2>", "   3                     <3>",
    "   4                     <4>", "   5                     <5>", "   6                     <6>",
    "   7                     <7>", "   8                     <8>", "   9                     <9>",
    "  10                     <0>",
};

// The key beside each grade has to agree with memorizeGradeForKey: <C> stands next to 13, and 11 +
// ('C' - 'A') gives 13.
constexpr std::string_view kRightColumn[] = {
    " 11                     <A>", " 12                     <B>", " 13                     <C>",
    " 14                     <D>", " 15                     <E>",
};

// The lines of a window, each followed by a line end but the last, which would scroll it.
void writeColumn(Session& s, std::span<const std::string_view> lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        write(s, lines[i]);
        if (i + 1 < lines.size()) lineEnd(s);
    }
}

// The rule under the column heads and below the columns, crossed where the divider meets it.
void writeCrossedRule(Session& s, std::string_view cross) {
    // Both callers use a window starting at column 11, so 30 rule characters fill columns 11 to 40
    // and the cross lands on 41, the column of the divider.
    writeRule(s, kSingleRule, 30);
    write(s, cross);
    writeRule(s, kSingleRule, 29);
}

}  // namespace

// The column windows have ten rows, 30 columns wide on the left and 29 on the right, so neither
// list may be longer than ten lines nor its lines wider than that.
void drawTwoColumnMenu(Session& s, int headingColumn, std::string_view heading,
                       std::span<const std::string_view> left, std::span<const std::string_view> right) {
    drawMenuHeading(s, {.screenBg = colour::kBlue,
                        .screenFg = colour::kWhite,
                        .panelBg = colour::kCyan,
                        .panelFg = colour::kWhite,
                        .frameFg = colour::kWhite,
                        .headingFg = colour::kWhite,
                        .column = headingColumn,
                        .text = heading});

    window(s, 11, 8, 72, 9);
    setColours(s, colour::kBlue, colour::kWhite);
    // These 29 characters and the blank before the bar put the bar in the window's 31st column,
    // screen column 41, directly above the cross and the divider.
    write(s, "  Schwierigkeit        Taste ");
    textColour(s, colour::kCyan);
    write(s, " │"_cp);
    textColour(s, colour::kWhite);
    write(s, " Schwierigkeit        Taste");
    lineEnd(s);
    textColour(s, colour::kCyan);
    writeCrossedRule(s, "┼"_cp);

    window(s, 11, 10, 40, 19);
    setColours(s, colour::kBlue, colour::kWhite);
    writeColumn(s, left);
    window(s, 42, 10, 70, 19);
    writeColumn(s, right);

    // The window is one column wide and reaches one row below the ten bars, down to row 20. The
    // foot rule is drawn afterwards and puts its cross in that row.
    window(s, 41, 10, 41, 20);
    setColours(s, colour::kBlue, colour::kCyan);
    for (int row = 1; row <= 10; ++row) writeAt(s, 1, row, "│"_cp);

    // No colour is set before this rule: it takes the cyan left over from the divider, and white
    // is chosen only for the two lines below.
    window(s, 11, 20, 72, 25);
    writeCrossedRule(s, "┴"_cp);
    lineEnd(s);
    textColour(s, colour::kWhite);
    writeLine(s, "  HILFE                                                <?>");
    writeLine(s, "  zurück zum HAUPTMENUE                              <Esc>"_cp);
}

namespace {

void drawMenu(Session& s) {
    drawTwoColumnMenu(s, 13, "M E R K E N und W I E D E R G E B E N", kLeftColumn, kRightColumn);
}

void showHelpPage1(Session& s) {
    static constexpr std::string_view kLines[] = {
        "(1)    Im HAUPTMENUE bitte die Taste M drücken."_cp,
        "(2)    Im Menue MERKEN und WIEDERGEBEN den Schwierigkeitsgrad wählen."_cp,
        "(3)    Nach Drücken der RETURN-Taste geht's los."_cp,
        "(4)    Die 1. Vorgabe (eine Zeichenkette) erscheint für eine "_cp,
        "       bestimmte Zeitdauer.",
        "(5)    Eine Aufforderung zum Warten erscheint für eine best. Zeitdauer."_cp,
        "(6)    Falls STOEREN (im HAUPTMENUE) auf 'ein' steht, wird eine ",
        "       Zwischen-Aufgabe gestellt. Erst nach deren Lösung geht's weiter!"_cp,
        "       Sehen Sie dazu bitte unter 'Stoeren' im Handbuch nach.",
        "(7)    Eine Aufforderung zum Wiederholen erscheint.",
        "       !!! Bitte erst jetzt etwas eingeben, sonst gibt es Punktabzüge !!!"_cp,
        "(8)    Nun bitte die Zeichenkette wiederholen u. RETURN drücken!"_cp,
        "(9)    Der Ablauf zu den weiteren Vorgaben (bis zur 6.) ist derselbe",
        "       wie der zur 1.Vorgabe (s. ab (4)!);",
        "",
        "                                                 Weiter mit RETURN",
    };
    openHelpPage(s, 3, "        Ablaufplan zu MERKEN und Wiedergeben");
    for (std::string_view line : kLines) writeLine(s, line);
    waitForReturn(s);
}

void showHelpPage2(Session& s) {
    // These promises are kept by the run itself: removeBlanks and upperCaseText are applied to the
    // presented string and to the answer. Changing the comparison there means changing this text.
    static constexpr std::string_view kLines[] = {
        "",
        "",
        "       Beachten Sie bitte:",
        "",
        "     - Es spielt keine Rolle, ob große oder kleine Buchstaben "_cp,
        "       eingegeben werden.",
        "     - Bei den Vorgaben erscheinen Leerstellen zwischen den Zeichen.",
        "       Diese braucht man bei der Wiederholung nicht einzugeben.",
        "     - Falls Sie eine Vorgabe nicht wiederholen können, drücken Sie bitte"_cp,
        "       die RETURN-Taste (aber erst nach der Aufford. zur Wiederholung!!!).",
        "     - Ein Abbruch der Übungen (durch Esc) ist möglich während das Fenster"_cp,
        "       'Mit RETURN gehts' los' und während die Vorgaben gezeigt werden."_cp,
    };
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    for (std::string_view line : kLines) writeLine(s, line);
    // The twelve lines above fill rows 1 to 12, so the bar in row 14 stays clear of them; a longer
    // text needs a larger barRow.
    closeHelpPage(s, {.barRow = 14, .barIndent = 7, .x = 1, .y = 16, .emptyRowFirst = true});
}

}  // namespace

// 0 can stand for "no grade" because the key '0' yields 10; memorizeMenu relies on this when it
// uses the result as a condition.
int memorizeGradeForKey(int k) {
    if (k >= '1' && k <= '9') return k - '0';
    if (k == '0') return 10;
    if (k >= 'a' && k <= 'e') return 11 + (k - 'a');
    if (k >= 'A' && k <= 'E') return 11 + (k - 'A');
    return 0;
}

void showMemorizeHelp(Session& s) {
    showHelpPage1(s);
    showHelpPage2(s);
}

void memorizeMenu(Session& s) {
    drawMenu(s);
    int k = readKey(s);
    // Stored before it is interpreted, so keys that only leave the menu are kept as well.
    s.menuKeys.memorize = k;
    if (int grade = memorizeGradeForKey(k)) {
        runMemorize(s, grade);
    } else if (k == '?' || k == key::kSharpS) {
        showMemorizeHelp(s);
    }
}

}  // namespace tvx
