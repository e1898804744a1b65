// SPDX-License-Identifier: GPL-3.0-or-later
#include "timing/time_setting.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Lets the player type a new percentage for the waiting times and, on request, demonstrates the
// wait it gives. timeSettingScreen stores the checked entry in s.time, and compareWithStandardWait
// derives the factor from it before it waits. The drawing helpers share the console's current
// window and colours, so each writes into the window selected last and their order matters.
constexpr std::int64_t kStandardNominalMs = 26000;
// The upper bound also keeps the cast to 16 bits in askProzentfaktor within range.
constexpr std::int32_t kLowestPfZ = 1, kHighestPfZ = 9999;
// The 12 rows of kExplanationAbove put the value on row 13 of the text window; adding or removing
// a row there moves it.
constexpr int kCurrentValueRow = 13;

constexpr std::string_view kExplanationAbove[] = {
    "",
    "Nur Ergebnisse, die bei gleichen Wartezeiten erzielt wurden,",
    "sind vergleichbar. Deshalb wurde beim Erst-Start des Programms",
    "automatisch der Prozentfaktor_zeit eingestellt, der die",
    "Wartezeiten denen angleicht, die bei der Ermittlung der",
    "Vergleichsergebnisse verwendet wurden, die in der Datei",
    "HANDBUCH.TXT aufgeführt sind."_cp,
    "Wollen Sie Ihre Ergebnisse nicht mit denen in HANDBUCH.TXT ",
    "vergleichen, so können Sie hier für kürzere Wartezeiten einen"_cp,
    "kleineren und für längere Wartezeiten einen größeren Prozent-"_cp,
    "faktor_Zeit eingeben als den zur Zeit eingestellten.",
    " ",
};

constexpr std::string_view kExplanationBelow[] = {
    " ",
    "Geben Sie bitte hier den Prozentfaktor_Zeit zur Korrektur der",
    "Wartezeiten ein. Wenn Sie den zur Zeit eingestellten Prozent-",
    "faktor_Zeit beibehalten wollen, so geben Sie ihn hier bitte",
    "nochmals ein und drücken dann die RETURN-Taste:"_cp,
};

constexpr std::string_view kComparisonRows[] = {
    "Nach einem nochmaligen Drücken der RETURN-Taste"_cp,
    "erscheint das Wort 'Standardwartezeit' in einem",
    "bestimmten Zeitabstand automatisch 2-mal hintereinander.",
    "Wenn dieser Zeitabstand ca. 10 Sekunden ist, dann haben Sie",
    "das Programm auf die 'Standardwartezeit' eingestellt.",
    "(s. Datei HANDBUCH.TXT!)",
    "Durch ein weiteres RETURN gelangt man in das Hauptmenue",
    "zurück, von wo aus (über die Taste Z) die Zeiteinstellung"_cp,
    "nochmals korrigiert werden kann.",
};

constexpr std::string_view kStandardWord = "Standardwartezeit";

void textWindow(Session& s) { window(s, 10, 2, 75, 20); }
// Screen row 19 is row 18 of the text window, where the last explanation row stands (12 + 1 + 5),
// so the field appears to the right of its colon.
void inputField(Session& s) { window(s, 61, 19, 66, 19); }
void keyWindow(Session& s) { window(s, 10, 20, 75, 25); }

// The row that names the value in force, or the one just typed.
void writeCurrentValueRow(Session& s, std::string_view value) {
    setColours(s, colour::kLightGrey, colour::kRed);
    write(s, "  Der zur Zeit eingestellte Prozentfaktor_Zeit ist ");
    // Four columns hold the largest value, 9999, and the padding wipes old digits: 75 written over
    // 100 leaves nothing of the 100.
    write(s, rightAligned(value, 4));
    writeLine(s, ". ");
}

void drawExplanation(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlack);
    textWindow(s);
    setColours(s, colour::kBlue, colour::kYellow);
    for (std::string_view row : kExplanationAbove) writeLine(s, row);
    writeCurrentValueRow(s, std::to_string(s.time.prozentfaktorZeit));
    setColours(s, colour::kBlue, colour::kYellow);
    for (std::string_view row : kExplanationBelow) writeLine(s, row);
}

// Echoes the entry right-aligned in the field, then goes back to the text window and writes it
// into the value row as typed, before any check. If askProzentfaktor rejects it, the next
// drawExplanation puts the value in force back.
std::string readEntry(Session& s) {
    inputField(s);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    write(s, " ");
    showCursor(s);
    std::string typed = readLine(s, 255);
    writeAt(s, 2, 1, rightAligned(typed, 4));
    textWindow(s);
    gotoXY(s, 1, kCurrentValueRow);
    writeCurrentValueRow(s, typed);
    return typed;
}

std::int16_t askProzentfaktor(Session& s) {
    for (;;) {
        drawExplanation(s);
        ParsedInteger entry = parseInteger(readEntry(s));
        // Text that is no number, 0 and 10000 all lead to another round with the screen redrawn;
        // s.time stays untouched until an entry passes.
        if (entry.ok() && entry.value >= kLowestPfZ && entry.value <= kHighestPfZ)
            return static_cast<std::int16_t>(entry.value);
    }
}

void drawKeyChoices(Session& s) {
    keyWindow(s);
    setColours(s, colour::kBlue, colour::kYellow);
    writeRuleLine(s, kSingleRule, 59);
    write(s, "Zurück in das Hauptmenü:                   "_cp);
    setColours(s, colour::kLightGrey, colour::kRed);
    writeLine(s, " RETURN-Taste ");
    lineEnd(s);
    setColours(s, colour::kBlue, colour::kYellow);
    hideCursor(s);
    write(s, "Vergleich mit der Standardwartezeit:            ");
    setColours(s, colour::kLightGrey, colour::kRed);
    writeLine(s, " Taste S ");
}

void clearTimeSettingScreen(Session& s) {
    // The three helpers have the same signature, so the list holds plain function pointers; a
    // further area needs that signature too.
    for (auto area : {textWindow, inputField, keyWindow}) {
        area(s);
        clearInColours(s, colour::kBlue, colour::kWhite);
    }
    wholeScreen(s);
    clearWindow(s);
}

void drawComparisonBoxes(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    window(s, 3, 2, 78, 4);
    clearInColours(s, colour::kBlue, colour::kWhite);
    // The line end scrolls the box up by one, which puts the heading on its middle row.
    writeAt(s, 21, 3, "Vergleich mit der Standardwartezeit");
    lineEnd(s);
    window(s, 3, 6, 78, 16);
    clearInColours(s, colour::kBlue, colour::kWhite);
    // The inner window has nine rows, 7 to 15, exactly as many as kComparisonRows.
    window(s, 12, 7, 71, 15);
    setColours(s, colour::kBlue, colour::kWhite);
    for (std::size_t i = 0; i < std::size(kComparisonRows); ++i) {
        write(s, kComparisonRows[i]);
        // A line end after the ninth row would scroll the first one out of the window.
        if (i + 1 < std::size(kComparisonRows)) lineEnd(s);
    }
    window(s, 3, 18, 78, 24);
    clearInColours(s, colour::kBlue, colour::kWhite);
    // These five rows are what compareWithStandardWait fills: the two words, a blank row, the
    // seconds, a blank row and the prompt. The prompt therefore ends without a line end.
    window(s, 12, 19, 71, 23);
    setColours(s, colour::kBlue, colour::kWhite);
    gotoXY(s, 1, 1);
}

// Seconds with two decimals in at least 5 columns.
std::string secondsText(double seconds) {
    char text[32];
    // 9.98 becomes " 9.98" and 10.004 becomes "10.00", so the sentence after it starts in the same
    // column.
    std::snprintf(text, sizeof text, "%5.2f", seconds);
    return text;
}

}  // namespace

void timeSettingScreen(Session& s) {
    s.time.prozentfaktorZeit = askProzentfaktor(s);
    drawKeyChoices(s);
    int k = readKey(s);
    // Any key other than S goes back, not just the Return named on the screen.
    if (k == 'S' || k == 's') compareWithStandardWait(s);
    clearTimeSettingScreen(s);
}

void compareWithStandardWait(Session& s) {
    drawComparisonBoxes(s);
    waitForReturn(s);
    // The entry has so far changed only prozentfaktorZeit; without this step the wait would still
    // use the earlier factor.
    s.time.recomputeTimeFactor();
    std::int64_t waitMs = scaledMs(s, kStandardNominalMs);
    hideCursor(s);
    // Read before the first word and again after the second, so the seconds shown cover the wait
    // and the writing of both words.
    double t0 = secondsSinceMidnight(s);
    write(s, kStandardWord);
    write(s, "               ");
    s.con.waitMs(waitMs);
    writeLine(s, kStandardWord);
    double t1 = secondsSinceMidnight(s);
    lineEnd(s);
    write(s, secondsText(t1 - t0));
    writeLine(s, " Sek. ist die zur Zeit eingestellte Wartezeit.");
    lineEnd(s);
    write(s, "                                          weiter mit RETURN");
    waitForReturn(s);
    showCursor(s);
}

}  // namespace tvx
