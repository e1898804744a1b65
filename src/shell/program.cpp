// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <string_view>
#include <vector>

#include "bests/best_files.h"
#include "bests/save_menu.h"
#include "console/record_file.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "timing/time_factor.h"
#include "title/title_screen.h"

namespace tvx {

namespace {

void resetUnsavedBests(Session& s) {
    for (ExerciseKind k : kAllKinds) {
        KindBest& b = s.bests[k];
        b.score = 0;
        b.scorePfZ = 100;
        b.saveMarker = -1;
    }
}

// The files the program writes as a whole, whose temporary files a killed run may have left.
std::vector<std::string> dataFileNames() {
    std::vector<std::string> names{kTimeFileName};
    for (ExerciseKind k : kAllKinds) names.emplace_back(bestFileName(k));
    return names;
}

void startUp(Session& s) {
    // A terminal too small at the start shows its notice first; the title follows once it fits.
    s.con.waitForPictureRoom();
    if (titleScreen(s)) {
        waitForReturn(s);
        leaveGraphics(s);
    }
    setNumLock(s, true);
    s.time.prozentfaktorZeit = 100;
    s.time.recomputeTimeFactor();
    s.competition = CompetitionRecord{};
    resetUnsavedBests(s);
    s.memorizeRun = MemorizeRun{};
    s.letterRun = LetterRun{};
    s.windowsRun = WindowsRun{};
    s.arithmeticPfZ = 100;
    removeStaleTemporaries(s.dataDir, dataFileNames());
    for (ExerciseKind k : kAllKinds) prepareBestValuesFile(s, k);
    clearResultsLog(s);
    loadOrCalibrateTimeFactor(s, s.time.prozentfaktorZeit);
    s.time.prozentfaktorZeit = s.timeRecord.prozentfaktor;
    s.time.recomputeTimeFactor();
    s.distraction = DistractionSettings{};
    s.bests.memorizeMark = ' ';
    s.distractionMark = ' ';
    for (ExerciseKind k : kAllKinds) s.bests[k].saveMarker = -1;
}

void writeQuitTexts(Session& s) {
    writeAt(s, 4, 2, "Programm wirklich beenden?");
    writeAt(s, 14, 4, " J/ N");
}

// The quit confirmation: true when the user confirmed with J.
bool confirmQuit(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    drawShadowPanel(s, 25, 8, 56, 12, colour::kLightGrey, colour::kLightGrey);
    setColours(s, colour::kLightGrey, colour::kRed);
    for (;;) {
        writeQuitTexts(s);
        int k = readKey(s);
        if (k == 'N' || k == 'n') return false;
        if (k == 'J' || k == 'j') return true;
    }
}

// Whatever the save at the end could not write is kept for stderr; then nothing is left to
// save twice, whichever way out follows.
void settleExitSave(Session& s) {
    for (ExerciseKind k : kAllKinds)
        if (s.bests[k].score > 0) s.lostBests.push_back({k, s.bests[k].score, s.bests[k].scorePfZ});
    resetUnsavedBests(s);
}

// Appends every positive unsaved best without asking anything. Runs at the normal end and
// when a signal or a run-time error ends the program.
void saveAtExit(Session& s) {
    BestValues values = unsavedBestValues(s.bests);
    try {
        if (hasPositiveScore(values))
            saveBestValues(s, values, false);
        else if (s.resultsLogBlockOpen)
            closeResultsLogBlock(s);
    } catch (...) {
        settleExitSave(s);
        throw;
    }
    settleExitSave(s);
}

void farewell(Session& s) {
    window(s, 27, 9, 58, 13);
    clearInColours(s, colour::kBlue, colour::kBlue);
    window(s, 25, 8, 56, 12);
    clearInColours(s, colour::kBlue, colour::kBlue);
    wholeScreen(s);
    setColours(s, colour::kBlue, colour::kWhite);
    writeAt(s, 30, 9, "Bis dann mal wieder!");
    waitNominal(s, 6000);
}

void restoreConsole(Session& s) {
    clearWindow(s);
    clearInColours(s, colour::kBlack, colour::kWhite);
    showCursor(s);
    setNumLock(s, false);
    clearWindow(s);
    setColours(s, colour::kBlack, colour::kWhite);
    s.con.present();
}

}  // namespace

int runProgram(Session& s) {
    try {
        startUp(s);
        for (;;) {
            mainMenu(s);
            if (s.menuKeys.main == key::kEsc && confirmQuit(s)) break;
        }
        saveAtExit(s);
        farewell(s);
        restoreConsole(s);
        return 0;
    } catch (const Interrupted& interrupted) {
        s.con.detach();
        saveAtExit(s);
        setNumLock(s, false);
        return 128 + interrupted.signal;
    } catch (const RuntimeError&) {
        // A failure ends the program, but the bests not yet saved go to their files first, as
        // far as those can still be written; the failure itself is what gets reported.
        s.con.detach();
        try {
            saveAtExit(s);
        } catch (const RuntimeError&) {
        }
        setNumLock(s, false);
        throw;
    }
}

}  // namespace tvx
