// SPDX-License-Identifier: GPL-3.0-or-later
// The best values: the save menu and its notices, the player details, the free-slot warnings,
// the unreadable-file notices, and the screens that list, sort and delete stored results.
#include "atlas/atlas_drive.h"
#include "support/arithmetic_helpers.h"
#include "support/bests_test_files.h"
#include "support/letters_helpers.h"
#include "support/memorize_helpers.h"
#include "support/windows_helpers.h"

namespace tvx::atlas {
namespace {

using test::result;

// Runs that leave a positive unsaved best, each from the main menu back to it.
void earnMemorize(test::Driver& d) {
    // The program is not started here, so that several runs can follow one another in one session
    // and their bests pile up unsaved.
    d.type("M");
    d.type("1");
    test::playRun(d);
    d.press(key::kReturn);
    d.type("N");
    d.press(key::kEsc);
}

void earnWindows(test::Driver& d) {
    d.type("F");
    d.type("1");
    test::playWindowsRun(d, false);
    // A windows run ends with four screens to leave and no question, so there is no N before the
    // Esc, unlike the other three kinds.
    for (int screen = 0; screen < 4; ++screen) d.press(key::kReturn);  // three evaluations, the summary
    d.press(key::kEsc);
}

void earnLetters(test::Driver& d) {
    d.type("B");
    d.type("1");
    test::playLetterRun(d);
    d.press(key::kReturn);
    d.type("N");
    d.press(key::kEsc);
}

// The first task right with its sum, then Esc and J while the second one runs.
void earnGame(test::Driver& d) {
    d.type("G");
    d.type("1");
    test::enterField(d);
    int total = 0;
    // One right task is enough for a positive score. The Esc goes along with the answer because
    // the second task starts at once, and the J below confirms the abort.
    test::answerTaskThenPress(d, 1, total, {key::kEsc});
    d.type("J");
    d.press(key::kReturn);  // the score
    // Declines the results table, which J would open.
    d.type("N");
    d.press(key::kEsc);
}

void earnAll(test::Driver& d) {
    earnMemorize(d);
    earnWindows(d);
    earnLetters(d);
    earnGame(d);
    // The four runs leave by different keys. If one of them stopped short, the keys of the save
    // would land in the wrong screen, and this check names the place.
    expectScreen(d, test::screenContains(d.screen(), "H A U P T M E N U E"), "the main menu after four runs");
}

ATLAS_SCREEN(kBests, "save-menu", "main menu, S") {
    startProgram(d);
    d.type("S");
    return shown(d);
}

ATLAS_SCREEN(kBests, "save-nothing-to-save", "main menu, S, S right after the start") {
    startProgram(d);
    d.type("S");
    // The first S opens the save menu and the second asks for the save. Without a best earned in
    // this session it ends in a notice instead of the player details.
    d.type("S");
    return shown(d);
}

// A letters run for a best, then main menu, S, S: the player details begin.
void startSaving(test::Driver& d) {
    startProgram(d);
    // The letters run gives the save something to store; without it the two S would lead to the
    // notice of nothing to save.
    earnLetters(d);
    d.type("S");
    d.type("S");
}

ATLAS_SCREEN(kBests, "player-details-name", "a letters best, main menu, S, S: the name asked") {
    startSaving(d);
    return shown(d);
}

ATLAS_SCREEN(kBests, "player-details-sex", "the same, the name Überlang-Name entered: the sex asked") {
    startSaving(d);
    d.typeLine("Überlang-Name");
    return shown(d);
}

ATLAS_SCREEN(kBests, "player-details-age", "the same, x ignored and W given: the age asked") {
    startSaving(d);
    d.typeLine("Überlang-Name");
    // Not one of the answers, so the question must stay open; only the W moves on to the age.
    d.type("x");
    d.type("W");
    return shown(d);
}

ATLAS_SCREEN(kBests, "player-details-age-refused", "the same, the age 121 refused: its row asked again") {
    startSaving(d);
    d.typeLine("Überlang-Name");
    d.type("W");
    // Just above 120, the highest age among the stored results that the lists further down use.
    d.typeLine("121");
    return shown(d);
}

ATLAS_SCREEN(kBests, "save-done", "the same, the age 42: the save is written") {
    startSaving(d);
    d.typeLine("Überlang-Name");
    d.type("W");
    d.typeLine("42");
    return shown(d);
}

// Files nearly full, bests in all four kinds, main menu, S, S and the details: the warnings
// come one after the other, M, F, B, G.
void saveIntoFullFiles(test::Driver& d) {
    // The save adds one result to each file before the free places are counted: 95 + 1 leaves 3,
    // 94 + 1 leaves 4, 97 + 1 leaves 1 and 90 + 1 leaves 8, each time out of 99. The four numbers
    // differ, so a warning that took its count from another kind would show.
    test::writeNumberedResults(d.dir(), ExerciseKind::Memorize, 95);
    test::writeNumberedResults(d.dir(), ExerciseKind::Windows, 94);
    test::writeNumberedResults(d.dir(), ExerciseKind::Letters, 97);
    test::writeNumberedResults(d.dir(), ExerciseKind::Arithmetic, 90);
    // The files have to lie there before the start, since the program already looks at them then,
    // as the notices of unreadable files show.
    startProgram(d);
    earnAll(d);
    d.type("S");
    d.type("S");
    d.typeLine("Ida");
    // A small letter here and a capital in the player details above: both are accepted.
    d.type("w");
    d.typeLine("33");
}

ATLAS_SCREEN(kBests, "free-slot-warning-memorize", "95 memorize results stored, a save: 3 free") {
    saveIntoFullFiles(d);
    return shown(d);
}

ATLAS_SCREEN(kBests, "free-slot-warning-windows", "94 windows results stored, a save: 4 free") {
    saveIntoFullFiles(d);
    // Each Return closes one warning and brings up the next, so a kind's place in the order M, F,
    // B, G gives the number of presses: none, one, two, three.
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kBests, "free-slot-warning-letters", "97 letter-arithmetic results stored, a save: 1 free") {
    saveIntoFullFiles(d);
    d.press(key::kReturn);
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kBests, "free-slot-warning-game", "90 game results stored, a save: 8 free") {
    saveIntoFullFiles(d);
    for (int k = 0; k < 3; ++k) d.press(key::kReturn);
    return shown(d);
}

// A best-values file of no bytes is unreadable from the start on.
void breakFile(test::Driver& d, ExerciseKind kind) { test::writeBytes(test::bestPath(d.dir(), kind), {}); }

Snapshot startupNotice(test::Driver& d, ExerciseKind kind) {
    // Broken before the start, because this notice belongs to the start itself.
    breakFile(d, kind);
    startProgram(d);
    // A start that took the empty file for a good one would show the usual first screen, and this
    // check would fail.
    expectScreen(d, test::screenContains(d.screen(), "nicht lesbar"), "the notice");
    return shown(d);
}

ATLAS_SCREEN(kBests, "notice-unreadable-memorize-file", "a start with an empty BEST_Mer.ERG") {
    return startupNotice(d, ExerciseKind::Memorize);
}
ATLAS_SCREEN(kBests, "notice-unreadable-windows-file", "a start with an empty BEST_M_F.ERG") {
    return startupNotice(d, ExerciseKind::Windows);
}
ATLAS_SCREEN(kBests, "notice-unreadable-letters-file", "a start with an empty BEST_bu.ERG") {
    return startupNotice(d, ExerciseKind::Letters);
}
ATLAS_SCREEN(kBests, "notice-unreadable-game-file", "a start with an empty BEST_Sp.ERG") {
    return startupNotice(d, ExerciseKind::Arithmetic);
}

ATLAS_SCREEN(kBests, "notice-unreadable-letters-file-at-save",
             "an empty BEST_bu.ERG, a letters best, S, S and the details: the save's notice") {
    breakFile(d, ExerciseKind::Letters);
    startProgram(d);
    // The notice has to be closed first, or it would swallow the first key of the letters run.
    d.press(key::kReturn);  // the start's notice
    earnLetters(d);
    d.type("S");
    d.type("S");
    d.typeLine("Ida");
    d.type("w");
    d.typeLine("33");
    // The file is still empty when the save reaches it, so the same fault is reported a second
    // time, now from the save.
    return shown(d);
}

ATLAS_SCREEN(kBests, "notice-unreadable-game-file-at-sort",
             "an empty BEST_Sp.ERG, main menu, S, T, G, P: the sort's notice") {
    breakFile(d, ExerciseKind::Arithmetic);
    startProgram(d);
    // No run is needed here: the sort reads the stored file itself and meets the empty one without
    // any new best.
    d.press(key::kReturn);  // the start's notice
    d.type("S");
    d.type("T");
    d.type("G");
    d.type("P");
    return shown(d);
}

// Stored results of every kind: different stamps, names, sexes, ages (0 for a save at the end
// of the program), scores, Prozentfaktor_Zeit values and, for memorize, marks.
void writeStoredResults(const std::filesystem::path& dir) {
    using K = ExerciseKind;
    // Picked for the edges of the columns: the first and the last minute of a year, scores from
    // one to four digits, ages 0 and 120, and a result with neither name nor sex. The name with
    // the umlaut is converted because the file holds code page 437, where that letter is one byte.
    test::writeBestFile(dir, K::Memorize,
                        {result("05.03./09:07", "ANNA", 82, 100, "w", 34, "T"),
                         result("12.11./18:45", "---", 75, 38, "-", 0, " "),
                         result("31.12./23:59", utf8ToCp437("JÖRG-8"), 237, 9999, "M", 120, "L"),
                         result("01.01./00:00", "BEN", 4, 1, "m", 7, "E")});
    test::writeBestFile(
        dir, K::Windows,
        {result("05.03./09:07", "ANNA", 36, 100, "W", 34), result("06.03./10:00", "---", 12, 55, "-", 0)});
    // Four, two, one and two results are stored, so a list that opened the wrong file would mostly
    // show by its length alone.
    test::writeBestFile(dir, K::Letters, {result("07.04./11:11", "CARLO", 138, 250, "m", 61)});
    test::writeBestFile(dir, K::Arithmetic,
                        {result("08.05./12:00", "DORA", 216, 100, "w", 15),
                         result("09.05./13:30", "EMIL", 48, 1234, "M", 99)});
}

void openList(test::Driver& d, const char* kind) {
    writeStoredResults(d.dir());
    startProgram(d);
    d.type("S");
    d.type("Z");
    // An empty kind stops at the kind menu. The pointer is read without a check, so pass an empty
    // string and not null.
    if (*kind) d.type(kind);
}

ATLAS_SCREEN(kBests, "list-kind-menu", "main menu, S, Z") {
    openList(d, "");
    return shown(d);
}
ATLAS_SCREEN(kBests, "list-memorize", "four memorize results stored, S, Z, M") {
    openList(d, "M");
    return shown(d);
}
ATLAS_SCREEN(kBests, "list-windows", "two windows results stored, S, Z, F") {
    openList(d, "F");
    return shown(d);
}
ATLAS_SCREEN(kBests, "list-letters", "one letter-arithmetic result stored, S, Z, B") {
    openList(d, "B");
    return shown(d);
}
ATLAS_SCREEN(kBests, "list-game", "two game results stored, S, Z, G") {
    openList(d, "G");
    return shown(d);
}

ATLAS_SCREEN(kBests, "list-empty", "no result stored, S, Z, B") {
    // Nothing is written beforehand, so the list finds no results of this kind.
    startProgram(d);
    d.type("S");
    d.type("Z");
    d.type("B");
    return shown(d);
}

void openLongList(test::Driver& d) {
    // Enough for a second page but not for a third: 17 fills two pages as long as one page holds
    // between 9 and 16 results.
    test::writeNumberedResults(d.dir(), ExerciseKind::Letters, 17);
    startProgram(d);
    d.type("S");
    d.type("Z");
    d.type("B");
}

ATLAS_SCREEN(kBests, "list-first-of-two-pages",
             "17 letter-arithmetic results stored, S, Z, B: the first page") {
    openLongList(d);
    return shown(d);
}

ATLAS_SCREEN(kBests, "list-second-of-two-pages", "the same, Return: the second page") {
    openLongList(d);
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kBests, "sort-kind-menu", "main menu, S, T") {
    startProgram(d);
    d.type("S");
    d.type("T");
    return shown(d);
}

ATLAS_SCREEN(kBests, "sort-key-menu-memorize", "main menu, S, T, M: the keys with the distraction's") {
    startProgram(d);
    d.type("S");
    d.type("T");
    // The memorize results alone carry a mark for the distraction, so this menu has a key more
    // than the one for all kinds, which comes next.
    d.type("M");
    return shown(d);
}

ATLAS_SCREEN(kBests, "sort-key-menu-all", "main menu, S, T, A: the keys for all kinds") {
    startProgram(d);
    d.type("S");
    d.type("T");
    d.type("A");
    return shown(d);
}

ATLAS_SCREEN(kBests, "list-memorize-sorted-by-points",
             "the four memorize results, S, T, M, P, then S, Z, M") {
    // The four scores are stored in neither rising nor falling order, so a sort that did nothing
    // would show in the list.
    writeStoredResults(d.dir());
    startProgram(d);
    d.type("S");
    d.type("T");
    d.type("M");
    d.type("P");
    d.type("Z");
    // The sort is judged by its effect: the list is opened afterwards in the same session and
    // captured.
    d.type("M");
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-warning", "main menu, S, L") {
    startProgram(d);
    d.type("S");
    d.type("L");
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-kind-menu", "main menu, S, L, Return") {
    startProgram(d);
    d.type("S");
    d.type("L");
    // The warning stands before the choice of a kind, so every way to a deletion passes it and
    // needs this Return.
    d.press(key::kReturn);
    return shown(d);
}

void openDelete(test::Driver& d) {
    // The results are written anew for each capture, so a deletion in one screen does not change
    // the count that another starts from.
    writeStoredResults(d.dir());
    startProgram(d);
    d.type("S");
    d.type("L");
    d.press(key::kReturn);
    d.type("M");
}

ATLAS_SCREEN(kBests, "delete-count", "four memorize results stored, S, L, Return, M: n asked") {
    openDelete(d);
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-count-refused", "the same, 5 refused: n asked again") {
    openDelete(d);
    // One more than the four results stored, so it is the smallest number that must be refused.
    d.typeLine("5");
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-none", "the same, 0") {
    openDelete(d);
    // Zero is a valid answer and not a refused one: the program goes on and deletes nothing.
    d.typeLine("0");
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-one", "the same, 1") {
    openDelete(d);
    d.typeLine("1");
    return shown(d);
}

ATLAS_SCREEN(kBests, "delete-several", "the same, 3") {
    openDelete(d);
    // Fewer than the four stored, so one result remains.
    d.typeLine("3");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
