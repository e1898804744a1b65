// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/save_menu.h"

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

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
    drawMenuHeading(s, {.screenBg = colour::kLightGrey,
                        .screenFg = colour::kLightGrey,
                        .panelBg = colour::kLightGrey,
                        .panelFg = colour::kLightGrey,
                        .frameFg = colour::kBlack,
                        .headingFg = colour::kRed,
                        .column = 22,
                        .text = "S P E I C H E R N"});
    window(s, 13, 8, 70, 25);
    writeMenuRows(s, colour::kLightGrey, kMenuRows, 56);
}

// Checks for a positive score first, so the player is not asked for details when there is nothing
// to write. A RuntimeError from saveBestValues passes through, and then neither of the two result
// notices appears.
void saveAction(Session& s, const BestValues& values) {
    if (!hasPositiveScore(values)) {
        showNothingToSaveNotice(s);
        return;
    }
    const std::vector<ExerciseKind> notSaved = saveBestValues(s, values, true);
    if (notSaved.empty())
        showSavedNotice(s);
    else
        showNotSavedNotice(s, values, notSaved);
}

// One marker other than 0 is enough to deny it. saveMenuLoop asks after every menu call, whatever
// key was pressed.
bool saveWasWritten(const UnsavedBests& bests) {
    for (ExerciseKind k : kAllKinds)
        if (bests[k].saveMarker != 0) return false;
    return true;
}

// The save has already taken out every score it wrote; one whose file could not take it stays
// for the next save or the end of the program.
void resetAfterSave(UnsavedBests& bests) {
    // With the markers at -1, saveWasWritten is false again, and the next turn of the loop does
    // not take the old save for a new one.
    for (ExerciseKind k : kAllKinds) bests[k].saveMarker = -1;
}

}  // namespace

void saveMenuLoop(Session& s) {
    do {
        // The bests are gathered anew on each turn, so the menu works with what the last save left
        // behind.
        saveMenu(s, unsavedBestValues(s.bests));
        if (saveWasWritten(s.bests)) resetAfterSave(s.bests);
    } while (s.menuKeys.save != key::kEsc);
}

void saveMenu(Session& s, const BestValues& values) {
    drawSaveMenu(s);
    int k = readKey(s);
    // Stored before the action runs, because saveMenuLoop reads it afterwards to decide whether to
    // leave.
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
    // The shadow lies two columns right of the panel and one row below it, so it is cleared
    // through a window of its own. The panel's window comes last and stays active.
    window(s, 23, 8, 61, 12);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 21, 7, 59, 11);
    clearInColours(s, colour::kBlue, colour::kWhite);
}

// Collects the text first, because the panel's height depends on it. With one kind refused and
// another saved there are ten rows, so y2 is 7 + 10 - 1 = 16; with a single refused kind and no
// other there are eight, and y2 is 14.
void showNotSavedNotice(Session& s, const BestValues& values, const std::vector<ExerciseKind>& notSaved) {
    std::vector<std::string> rows{"", "   Diese Bestwerte konnten nicht gespeichert werden:"};
    for (ExerciseKind k : notSaved)
        rows.push_back("     " + std::string(kindTitle(k)) + ": " + std::to_string(values.scoreOf(k)) +
                       " Punkte");
    rows.emplace_back();
    const auto included = std::count_if(kAllKinds.begin(), kAllKinds.end(),
                                        [&](ExerciseKind k) { return values.scoreOf(k) > 0; });
    // More kinds with a positive score than refused ones means that at least one was saved, for
    // example 2 against 1.
    if (static_cast<std::size_t>(included) > notSaved.size()) {
        rows.emplace_back("   Die übrigen Bestwerte wurden gespeichert."_cp);
        rows.emplace_back();
    }
    rows.emplace_back("   Sie bleiben vorgemerkt; beim nächsten Speichern"_cp);
    rows.emplace_back("   und am Programmende wird es erneut versucht."_cp);
    rows.emplace_back();
    rows.push_back("                                   Weiter mit RETURN");

    constexpr int x1 = 12, y1 = 7, x2 = 68;
    const int y2 = y1 + static_cast<int>(rows.size()) - 1;
    clearScreenBlue(s);
    drawShadowPanel(s, x1, y1, x2, y2, colour::kLightGrey, colour::kRed);
    hideCursor(s);
    for (std::size_t i = 0; i < rows.size(); ++i) writeAt(s, 1, static_cast<int>(i) + 1, rows[i]);
    waitForReturn(s);
    window(s, x1 + 2, y1 + 1, x2 + 2, y2 + 1);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, x1, y1, x2, y2);
    clearInColours(s, colour::kBlue, colour::kWhite);
}

// Runs in a fixed order: close a block left open, take the stamp, get the details, write record
// and log line kind by kind, close the block. The stamp is taken once and before the questions, so
// the time the player spends answering does not shift it.
std::vector<ExerciseKind> saveBestValues(Session& s, const BestValues& values, bool interactive) {
    // One file that cannot be written must not cost the others or the log their entries: the
    // first failure ends the program once everything else has been written.
    std::exception_ptr failure;
    // Only RuntimeError is held back, and only the first one is kept; any other exception leaves
    // the save at once.
    auto attempt = [&failure](auto&& step) {
        try {
            step();
        } catch (const RuntimeError&) {
            if (!failure) failure = std::current_exception();
        }
    };
    // A save that a signal cut short closes its block before the end of the program adds its own.
    if (s.resultsLogBlockOpen) attempt([&] { closeResultsLogBlock(s); });
    char memorizeMark = s.bests.memorizeMark;
    takeTimeStamp(s);
    enterPlayerDetails(s, interactive);
    std::vector<ExerciseKind> notSaved;
    for (ExerciseKind k : kAllKinds) {
        KindBest& best = s.bests[k];
        // Set for kinds without a positive score too, so no flag from an earlier save survives.
        best.includedInSave = values.scoreOf(k) > 0;
        if (!best.includedInSave) continue;
        // Stays false when the step throws, so a kind whose record failed with an exception keeps
        // its score like one that was refused.
        bool written = false;
        attempt([&] { written = appendBestRecord(s, k, values.scoreOf(k), values.pfzOf(k), interactive); });
        // The record and its line go out together, before anything else can wait: a notice,
        // a warning or the next kind may be where a signal or a closed terminal ends the program.
        if (written) {
            best.score = 0;
            best.scorePfZ = 100;
        } else {
            notSaved.push_back(k);
        }
        // Tried for a refused record as well. It is given values, since the fields of best may
        // already be cleared.
        attempt([&] { appendResultsLogLine(s, k, values, memorizeMark); });
    }
    attempt([&] { closeResultsLogBlock(s); });
    // Once an error was held back the caller gets no list, so a list that is returned names kinds
    // refused without a RuntimeError.
    if (failure) std::rethrow_exception(failure);
    return notSaved;
}

// Gives an empty text when nothing was lost; otherwise each line ends with its own newline.
std::string lostBestsMessage(const Session& s) {
    std::string text;
    for (const LostBest& b : s.lostBests)
        text += "talvorex: nicht gespeichert: " + std::string(kindTitle(b.kind)) + ", " +
                std::to_string(b.score) + " Punkte, Prozentfaktor_Zeit " + std::to_string(b.scorePfZ) + "\n";
    return text;
}

}  // namespace tvx
