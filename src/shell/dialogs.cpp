// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/dialogs.h"

#include <string_view>

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Draws the abort question and the abort notice from two tables keyed by a case-sensitive code,
// and writes short exercise labels from a separate switch. abortWanted ties the dialogs together:
// it draws the question, reads the answer, erases the panel and, unless the answer was 'N', shows
// the notice. The tables do not hold the same codes: 'S' has a question but no notice, 'z' a
// notice but no question.
struct DialogLayout {
    char code;
    int x1, y1, x2, y2;
    int panelColour;
    std::string_view heading;
    std::string_view lastLine;
};

// 'S' has the texts of 's', but its panel sits 13 columns further left and 2 rows lower.
constexpr DialogLayout kQuestions[] = {
    {'m', 27, 6, 54, 11, colour::kCyan, "MERKEN und WIEDERGEBEN ", "            J/ N"},
    {'f', 21, 6, 61, 11, colour::kCyan, "MERKEN und WIEDERGEBEN mit Fenstern", "                   J/ N"},
    {'b', 27, 6, 54, 11, colour::kMagenta, "RECHNEN mit BUCHSTABEN ", "            J/ N"},
    {'s', 25, 6, 56, 11, colour::kMagenta, "SPIEL mit GRUNDRECHENARTEN", "              J/ N"},
    {'S', 12, 8, 43, 13, colour::kMagenta, "SPIEL mit GRUNDRECHENARTEN", "              J/ N"},
    {'w', 28, 6, 52, 11, colour::kCyan, "Den WETTBEWERB ", "           J/ N"},
};

constexpr std::string_view kAborted = "   wurde abgebrochen!";
constexpr std::string_view kReturnShort = "        Weiter mit RETURN";
constexpr std::string_view kReturnGame = "            Weiter mit RETURN";

// There is no colour field because showAbortNotice draws every notice in the same colours.
struct NoticeLayout {
    char code;
    int x1, y1, x2, y2;
    std::string_view heading;
    std::string_view message;
    std::string_view returnLine;
};

constexpr NoticeLayout kNotices[] = {
    {'m', 27, 6, 54, 11, "MERKEN und WIEDERGEBEN ", kAborted, kReturnShort},
    {'f', 21, 6, 61, 11, "MERKEN und WIEDERGEBEN mit Fenstern", kAborted,
     "                     Weiter mit RETURN"},
    {'b', 27, 6, 54, 11, "RECHNEN mit BUCHSTABEN ", kAborted, kReturnShort},
    {'s', 25, 6, 56, 11, "SPIEL mit GRUNDRECHENARTEN", kAborted, kReturnGame},
    {'z', 25, 6, 56, 11, "SPIEL mit GRUNDRECHENARTEN", "   nach 2 Fehlern beendet!", kReturnGame},
    {'w', 26, 6, 54, 11, "Der WETTBEWERB ", kAborted, kReturnShort},
};

// Returns a pointer into the table itself, or null for a code it does not hold, which callers must
// check.
template <typename Layout, std::size_t N>
const Layout* find(const Layout (&table)[N], char code) {
    for (const Layout& l : table)
        if (l.code == code) return &l;
    return nullptr;
}

void clearWholeScreenBlue(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
}

}  // namespace

void confirmAbort(Session& s, char code) {
    // 'S' keeps the screen around the panel. For other codes the clearing comes before the lookup,
    // so even an unknown code leaves a blue screen.
    if (code != 'S') clearWholeScreenBlue(s);
    const DialogLayout* d = find(kQuestions, code);
    if (!d) return;
    drawShadowPanel(s, d->x1, d->y1, d->x2, d->y2, d->panelColour, colour::kWhite);
    gotoXY(s, 4, 2);
    if (code == 'S') hideCursor(s);
    writeLine(s, d->heading);
    writeLine(s, "   wirklich abbrechen?");
    writeLine(s);
    writeLine(s, d->lastLine);
    if (code != 'f' && code != 'S') hideCursor(s);
}

void showAbortNotice(Session& s, char code) {
    if (code != 'S') clearWholeScreenBlue(s);
    const NoticeLayout* n = find(kNotices, code);
    if (!n) return;
    drawShadowPanel(s, n->x1, n->y1, n->x2, n->y2, colour::kLightGrey, colour::kRed);
    gotoXY(s, 4, 2);
    writeLine(s, n->heading);
    writeLine(s, n->message);
    writeLine(s);
    writeLine(s, n->returnLine);
    if (code != 'f') hideCursor(s);
    // Any other key is read and dropped, so the notice stays until Return.
    while (readKey(s) != key::kReturn) {
    }
    eraseShadowPanel(s, {n->x1, n->y1, n->x2, n->y2}, colour::kBlue);
}

bool abortWanted(Session& s, char code) {
    confirmAbort(s, code);
    const char answer = readYesNo(s);
    // This happens for either answer. Except for 'S', the earlier screen content is already gone
    // by now, so after 'N' a caller has to draw its screen again.
    if (const DialogLayout* d = find(kQuestions, code)) eraseShadowPanel(s, {d->x1, d->y1, d->x2, d->y2});
    if (answer == 'N') return false;
    // For 'S' this returns at once without waiting for a key, since kNotices has no such entry.
    showAbortNotice(s, code);
    return true;
}

void exerciseLabel(Session& s, char code) {
    std::string_view first, second;
    switch (code) {
        case 'M':
        case 'm': first = "Merken und Wiedergeben"; break;
        case 'F':
        case 'f':
            first = "Merken und Wiedergeben";
            second = "(mit Fenstern)";
            break;
        case 'B':
        case 'b': first = "Rechnen mit Buchstaben"; break;
        case 'G':
        case 'g': first = "Spiel Grundrechenarten"; break;
        case 'A':
        case 'a': first = "Wettbewerb abgebrochen"; break;
        case 'h': first = "Merk. u. Wied. abgebr."; break;
        case 'k':
            first = "Merk. u. Wied. m. Fenst.";
            second = "abgebrochen";
            break;
        case 'i': first = "Rechn. m. Buchst. abgebr."; break;
        case 'l': first = "Spiel Grundr. abgebr."; break;
        // An unknown code writes nothing and leaves the cursor where it was.
        default: return;
    }
    // Saved before the first write moves the cursor: a label begun at column 5, row 3 continues at
    // column 5, row 4.
    int column = s.con.screen.whereX(), row = s.con.screen.whereY();
    write(s, first);
    if (!second.empty()) {
        gotoXY(s, column, row + 1);
        write(s, second);
    }
}

}  // namespace tvx
