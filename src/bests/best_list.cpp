// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/best_list.h"

#include <algorithm>
#include <string_view>

#include "bests/kind_menu.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Columns of the list and of its captions: the memorize list is narrower per column to make
// room for the distraction mark.
struct ListLayout {
    int stamp, name, sex, age, score, pfz, mark;  // mark 0: no such column
    // The caption of a narrow value starts a little to its left: in the memorize list "Punkte"
    // starts at 51 and the score at 53. The name has no entry here because its caption uses the
    // value's own column.
    int sexCaption, ageCaption, scoreCaption, pfzCaption;
};

constexpr ListLayout kMemorizeLayout{8, 23, 36, 44, 53, 62, 75, 34, 43, 51, 60};
constexpr ListLayout kOtherLayout{8, 24, 38, 47, 57, 67, 0, 36, 46, 55, 65};

const ListLayout& layoutOf(ExerciseKind kind) {
    return kind == ExerciseKind::Memorize ? kMemorizeLayout : kOtherLayout;
}

std::string_view listTitle(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return "       Gespeicherte Bestwerte zu MERKEN und WIEDERGEBEN";
        case ExerciseKind::Windows:
            return "       Gespeicherte Bestwerte zu MERKEN und WIEDERGEBEN (mit Fenstern)";
        case ExerciseKind::Letters: return "       Gespeicherte Bestwerte zu RECHNEN mit BUCHSTABEN";
        case ExerciseKind::Arithmetic: return "       Gespeicherte Bestwerte zu SPIEL mit GRUNDRECHENARTEN";
    }
    return {};
}

// Writes to the current window, which showBestList has set to screen rows 5 and 6, so rows 1 and 2
// here are the two caption lines.
void writeCaptions(Session& s, ExerciseKind kind) {
    const ListLayout& l = layoutOf(kind);
    writeAt(s, 8, 2, "Datum /Zeit");
    writeAt(s, l.name, 2, "Name");
    writeAt(s, l.sexCaption, 1, "weibl.");
    writeAt(s, l.sexCaption, 2, "männl."_cp);
    writeAt(s, l.ageCaption, 1, "Alter");
    writeAt(s, l.scoreCaption, 1, "Punkte");
    writeAt(s, l.pfzCaption, 1, "Prozentf._");
    writeAt(s, l.pfzCaption, 2, "Zeit");
    if (l.mark != 0) {
        writeAt(s, 73, 1, "Stör-"_cp);
        writeAt(s, 73, 2, "Art");
    }
}

void writeBestRow(Session& s, ExerciseKind kind, const BestRecord& r, std::size_t number, int row) {
    const ListLayout& l = layoutOf(kind);
    // Two places are enough, as a file gives at most 99 results to number.
    writeAt(s, 2, row, rightAligned(static_cast<long long>(number), 2) + ".");
    writeAt(s, l.stamp, row, r.stamp);
    writeAt(s, l.name, row, r.name);
    writeAt(s, l.sex, row, r.sex);
    // An age of 0 is shown as a dash, padded to three places so that it stands under the last
    // digit of the other ages.
    writeAt(s, l.age, row, r.age == 0 ? rightAligned("-", 3) : rightAligned(r.age, 3));
    writeAt(s, l.score, row, rightAligned(r.score, 3));
    writeAt(s, l.pfz, row, rightAligned(r.scorePfZ, 4));
    if (l.mark != 0) writeAt(s, l.mark, row, r.distractionMark);
}

// The prompt stands two rows below the page's last row.
void pagePrompt(Session& s, int column, std::string_view text) {
    lineEnd(s);
    // A full page ends on window row 17; lineEnd moves to 18 and this to 19, the last row of the
    // window. A seventeenth result per page would leave no room for the prompt.
    gotoXY(s, column, s.con.screen.whereY() + 1);
    write(s, text);
    waitForReturn(s);
}

}  // namespace

void showKindMenuForList(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    hideCursor(s);
    drawKindMenu(s, " ZEIGEN ", 43, false);
    if (std::optional<char> k = readKindMenuKey(s, false)) showBestList(s, kindOfMenuKey(*k));
}

void showBestList(Session& s, ExerciseKind kind) {
    std::optional<BestTable> table = readBestTable(s, kind, NoticeForm::File);
    if (!table) return;
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 1, 2, kScreenColumns, 2);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    write(s, listTitle(kind));
    window(s, 1, 5, kScreenColumns, 6);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeCaptions(s, kind);

    std::size_t n = table->count();
    std::size_t results = n - 1;
    // Rounds up, so 16 results give one page and 17 give two. The minimum of 1 makes a file
    // without results still show its empty list and wait for Return.
    std::size_t pages = std::max<std::size_t>(1, (results + kBestRowsPerPage - 1) / kBestRowsPerPage);
    for (std::size_t p = 0; p < pages; ++p) {
        std::size_t offset = kBestRowsPerPage * p;
        // With 40 results, n is 41 and the pages cover records 2 to 17, 18 to 33 and 34 to 41;
        // min() ends the last one at the table's end.
        writeBestRows(s, *table, offset + 2, std::min(offset + kBestRowsPerPage + 1, n), offset);
        if (p + 1 < pages) {
            pagePrompt(s, 47, "Weitere Ergebnisse mit RETURN");
        } else {
            pagePrompt(s, 38, " Zurück zum MENUE SPEICHERN mit RETURN"_cp);
        }
    }
}

void writeBestRows(Session& s, const BestTable& table, std::size_t first, std::size_t last,
                   std::size_t offset) {
    window(s, 1, 7, kScreenColumns, kScreenRows);
    clearInColours(s, colour::kBlue, colour::kBlue);
    // Needed after the clearing in blue on blue, or the rows would be written in the colour of
    // their background.
    setColours(s, colour::kBlue, colour::kWhite);
    for (std::size_t r = first; r <= last && r <= table.count(); ++r)
        writeBestRow(s, table.kind, table.record(r - 1), r - 1, static_cast<int>(r - offset));
}

}  // namespace tvx
