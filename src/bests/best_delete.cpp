// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/best_delete.h"

#include <string>
#include <string_view>

#include "bests/best_files.h"
#include "bests/kind_menu.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Cuts the last results off one kind's file, after a warning that only the tail can go and that
// sorting first may help. Control runs from deleteKindMenu through the warning and the kind menu
// to deleteLastGroups, which reads the file, asks for a number, truncates and reports. The number
// offered leaves out the spare record at the front, so that record stays whatever the user enters.
// Esc at the warning ends the run before a file is read.
constexpr std::string_view kWarningRows[] = {
    "Achtung!!!",
    "",
    "Die Datensätze werden 'von hinten' gelöscht (nur der letzte,"_cp,
    "die letzten drei, ...). Deshalb ist es oft sinnvoll, die Datensätze"_cp,
    "vor dem Löschen durch Sortieren in eine geeignete Reihenfolge zu"_cp,
    "bringen!",
    "",
    "Wenn Sie zunächst sortieren wollen, drücken Sie bitte <Esc>,"_cp,
    "sonst die RETURN-Taste.",
};

std::string_view deleteTitle(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return "LÖSCHEN gespeicherter Bestwerte zu MERKEN und WIEDERGEBEN"_cp;
        case ExerciseKind::Windows:
            return "LÖSCHEN gespeicherter Bestwerte zu MERKEN und WIEDERGEBEN (m. F.)"_cp;
        case ExerciseKind::Letters: return "LÖSCHEN gespeicherter Bestwerte zu RECHNEN mit BUCHSTABEN"_cp;
        case ExerciseKind::Arithmetic:
            return "LÖSCHEN gespeicherter Bestwerte zu SPIEL mit GRUNDRECHENARTEN"_cp;
    }
    return {};
}

// True on Return, false on Esc; other keys are ignored.
bool warningAccepted(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    hideCursor(s);
    window(s, 8, 3, 76, 21);
    for (std::string_view row : kWarningRows) writeLine(s, row);
    for (;;) {
        int k = readKey(s);
        if (k == key::kReturn) return true;
        if (k == key::kEsc) return false;
    }
}

void writeCountRows(Session& s, std::size_t results) {
    std::string r = std::to_string(results);
    writeLine(s);
    writeLine(s, "Zur Zeit ist (sind) " + r + " Ergebnis-Gruppe(n) gespeichert.");
    writeLine(s);
    std::string offer = std::string("Sie können die letzten n (0 <= n <= "_cp) + r;
    offer += ") davon löschen."_cp;
    writeLine(s, offer);
    writeLine(s, "Bei Eingabe von n = 0 wird keine Ergebnis-Gruppe gelöscht."_cp);
    writeLine(s);
    // The prompt is the seventh row of a window that starts at screen row 5, so it stands on row
    // 11, where readDeleteCount opens its input window. A row added or removed above means moving
    // that window too.
    write(s, "Geben Sie jetzt bitte n ein: ");
}

// Asked again in the same input window until a whole number from 0 to `results`.
std::size_t readDeleteCount(Session& s, std::size_t results) {
    window(s, 43, 11, 45, 11);
    textColour(s, colour::kWhite);
    for (;;) {
        ParsedInteger d = parseInteger(readLine(s));
        // The sign is tested before the cast because -1 would become a huge size_t. With 11
        // results, 0 to 11 are taken, while 12, -1 or text that is no number lead to another
        // readLine.
        if (d.ok() && d.value >= 0 && static_cast<std::size_t>(d.value) <= results)
            return static_cast<std::size_t>(d.value);
    }
}

std::string deletedMessage(std::size_t d) {
    if (d == 0) return std::string("Es wurde keine Ergebnis-Gruppe gelöscht."_cp);
    if (d == 1) return std::string("Es wurde 1 Ergebnis-Gruppe gelöscht."_cp);
    return "Die letzten " + std::to_string(d) + std::string(" Ergebnis-Gruppen wurden gelöscht."_cp);
}

}  // namespace

void deleteKindMenu(Session& s) {
    if (!warningAccepted(s)) return;
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawKindMenu(s, " LÖSCHEN "_cp, 42, false);
    if (std::optional<char> k = readKindMenuKey(s, false)) deleteLastGroups(s, kindOfMenuKey(*k));
}

void deleteLastGroups(Session& s, ExerciseKind kind) {
    std::optional<BestTable> table = readBestTable(s, kind, NoticeForm::File);
    // readBestTable has already shown its notice when it returns nothing, so no second message is
    // needed.
    if (!table) return;
    std::size_t records = table->count();
    // The spare record is in records but not in results. With 12 records the user may enter 0 to
    // 11: entering 3 keeps 12 - 3 = 9 records, and entering 11 still keeps the spare one.
    std::size_t results = records - 1;
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    window(s, 1, 3, kScreenColumns, 3);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, 12, 1, deleteTitle(kind));
    window(s, 12, 5, 70, 12);
    setColours(s, colour::kBlue, colour::kWhite);
    showCursor(s);
    writeCountRows(s, results);
    std::size_t d = readDeleteCount(s, results);
    write(s, rightAligned(static_cast<long long>(d), 2));
    // Nothing to cut leaves the file alone, also one that has gone since it was read.
    if (d > 0) truncateBestValuesFile(s, kind, records - d);
    hideCursor(s);
    window(s, 12, 14, 70, 25);
    writeLine(s, deletedMessage(d));
    writeLine(s);
    write(s, "                                        Weiter mit RETURN");
    waitForReturn(s);
}

}  // namespace tvx
