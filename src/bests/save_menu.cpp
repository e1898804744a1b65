#include "bests/save_menu.h"

#include <exception>
#include <string_view>

#include "bests/best_delete.h"
#include "bests/best_list.h"
#include "bests/best_sort.h"
#include "bests/player_details.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// The menu body, window (13,8)-(70,25).
constexpr MenuRow kMenuRows[] = {
    {colour::kRed, ""},
    {colour::kRed, "ZIEL                                               TASTE"},
    {colour::kBlack, "", kSingleRule},
    {colour::kRed, ""},
    {colour::kRed, "Beste        Ergebnisse SPEICHERN                    <S>"},
    {colour::kRed, "Gespeicherte Ergebnisse ZEIGEN                       <Z>"},
    {colour::kRed, "Gespeicherte Ergebnisse SORTIEREN                    <T>"},
    {colour::kRed, "Gespeicherte Ergebnisse LOESCHEN                     <L>"},
    {colour::kRed, ""},
    {colour::kBlack, "", kSingleRule},
    {colour::kRed, ""},
    {colour::kRed, "Zurück zum HAUPTMENUE                              <Esc>"_cp},
};

void drawSaveMenu(Session& s) {
    drawMenuHeading(s, {.screenBg = colour::kLightGrey, .screenFg = colour::kLightGrey,
                        .panelBg = colour::kLightGrey, .panelFg = colour::kLightGrey,
                        .frameFg = colour::kBlack, .headingFg = colour::kRed,
                        .column = 22, .text = "S P E I C H E R N"});
    window(s, 13, 8, 70, 25);
    writeMenuRows(s, colour::kLightGrey, kMenuRows, 56);
}

void saveAction(Session& s, const BestValues& values) {
    if (!hasPositiveScore(values)) {
        showNothingToSaveNotice(s);
        return;
    }
    saveBestValues(s, values, true);
    showSavedNotice(s);
}

bool saveWasWritten(const UnsavedBests& bests) {
    for (ExerciseKind k : kAllKinds)
        if (bests[k].saveMarker != 0) return false;
    return true;
}

// The save has already taken out every score it wrote; one whose file could not take it stays
// for the next save or the end of the program.
void resetAfterSave(UnsavedBests& bests) {
    for (ExerciseKind k : kAllKinds) bests[k].saveMarker = -1;
}

}  // namespace

void saveMenuLoop(Session& s) {
    do {
        saveMenu(s, unsavedBestValues(s.bests));
        if (saveWasWritten(s.bests)) resetAfterSave(s.bests);
    } while (s.menuKeys.save != key::kEsc);
}

void saveMenu(Session& s, const BestValues& values) {
    drawSaveMenu(s);
    int k = readKey(s);
    s.menuKeys.save = k;
    switch (k) {
        case 'S':
        case 's': saveAction(s, values); break;
        case 'Z':
        case 'z': showKindMenuForList(s); break;
        case 'T':
        case 't': sortKindMenu(s); break;
        case 'L':
        case 'l': deleteKindMenu(s); break;
        default: break;  // Esc and every other key: the main menu decides
    }
}

void showNothingToSaveNotice(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawShadowPanel(s, 18, 7, 62, 12, colour::kLightGrey, colour::kRed);
    writeLine(s);
    writeLine(s, "   Da keine positiven Bestwerte vorliegen,");
    writeLine(s, "   kann nicht gespeichert werden!");
    writeLine(s);
    writeLine(s, "                        Weiter mit RETURN");
    hideCursor(s);
    waitForReturn(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
}

void showSavedNotice(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawShadowPanel(s, 21, 7, 59, 11, colour::kLightGrey, colour::kRed);
    hideCursor(s);
    writeLine(s);
    writeLine(s, "   Die Bestwerte wurden gespeichert.");
    writeLine(s);
    write(s, "                  Weiter mit RETURN");
    waitForReturn(s);
    window(s, 23, 8, 61, 12);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 21, 7, 59, 11);
    clearInColours(s, colour::kBlue, colour::kWhite);
}

void saveBestValues(Session& s, const BestValues& values, bool interactive) {
    char memorizeMark = s.bests.memorizeMark;
    takeTimeStamp(s);
    enterPlayerDetails(s, interactive);
    // One file that cannot be written must not cost the others or the log their entries: the
    // failure ends the program once everything else has been written.
    std::exception_ptr failure;
    for (ExerciseKind k : kAllKinds) {
        KindBest& best = s.bests[k];
        best.includedInSave = values.scoreOf(k) > 0;
        if (!best.includedInSave) continue;
        bool written = false;
        try {
            written = appendBestRecord(s, k, values.scoreOf(k), values.pfzOf(k), interactive);
        } catch (const RuntimeError&) {
            if (!failure) failure = std::current_exception();
        }
        if (!written) continue;
        best.score = 0;
        best.scorePfZ = 100;
    }
    appendResultsLogEntry(s, values, memorizeMark, interactive);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tvx
