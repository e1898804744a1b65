// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_evaluation.h"

#include <string>
#include <string_view>

#include "history/run_history.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Turns a finished windows run into points and shows the result page by page.
// showWindowsEvaluation first lets scoreWindowsRun fill the points and totals in s.windowsRun,
// then raises the best and records the run, and only then opens screens that wait for Return. The
// task screens and the summary read those stored values, so none of them may be drawn before
// scoring. Scoring and the head lines both take the value of a symbol from pointsPerSymbol, which
// keeps the printed rate and the awarded points in step.
constexpr int kWindowWidth = 17;

// The numeric values of the enum are part of the scoring: renumbering WindowsVariant would change
// the points of a run.
int compareOffset(WindowsVariant v) { return static_cast<int>(v); }

// k runs from 1 to 9. After window() the positions count from the corner of that cell, so the same
// columns and rows serve all cells.
void writeComparedWindow(Session& s, WindowsVariant variant, const WindowContents& w, int k) {
    const WindowRect& r = EvaluationGrid[static_cast<std::size_t>(k - 1)];
    window(s, r.x1, r.y1, r.x2, r.y2);
    // The four-window form wipes the previous task's text cell by cell here; the nine-window form
    // instead clears the whole screen after Return in showTask.
    if (variant == WindowsVariant::Four) clearWindow(s);
    drawFrame(s, 1, 1, kWindowWidth, 5);
    writeAt(s, 9, 2, w.shown);
    // Centres the typed line: four characters give (17 - 4) / 2 + 1 = 7, so they fill columns 7 to
    // 10.
    writeAt(s, (kWindowWidth - static_cast<int>(w.typed.size())) / 2 + 1, 4, w.typed);
    writeAt(s, 12, 3, w.marks);
}

void showTask(Session& s, WindowsVariant variant, const EvaluationSetup& setup, int task) {
    showTaskEvaluationHead(s, variant, setup, task);
    setColours(s, colour::kBlue, colour::kWhite);
    hideCursor(s);
    const WindowsRun& run = s.windowsRun;
    if (variant == WindowsVariant::Four) {
        for (int k : {2, 4, 6, 8}) writeComparedWindow(s, variant, run.at(task, k), k);
    } else {
        for (int k = 1; k <= 9; ++k) writeComparedWindow(s, variant, run.at(task, k), k);
    }
    waitForReturn(s);
    if (variant == WindowsVariant::Nine) {
        wholeScreen(s);
        clearWindow(s);
    }
}

void showSummary(Session& s, WindowsVariant variant, const EvaluationSetup& setup) {
    const WindowsRun& run = s.windowsRun;
    const bool four = variant == WindowsVariant::Four;
    // The last compared cell may still be the active window, so the full screen is restored before
    // clearing; otherwise only that cell would turn blue.
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    window(s, 8, 3, 78, 18);
    writeAt(s, 1, 1,
            four ? " MERKEN UND WIEDERGEBEN (mit Fenstern) " : " MERKEN UND WIEDERGEBEN (mit Fenstern)");
    writeAt(s, 1, 2, " Schwierigkeit " + std::to_string(setup.grade) + (four ? " " : ""));
    writeAt(s, 1, 4, " Prozentfaktor_Zeit = " + std::to_string(setup.prozentfaktorZeit));
    setColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, 1, 7,
            " Von " + std::to_string(run.maximum) + " Punkten haben Sie " + std::to_string(run.score) +
                (four ? " Punkte erreicht. " : " Punkte erreicht."));
    writeAt(s, 1, 11, " Die höchste Punktzahl, "_cp);
    setColours(s, colour::kBlue, colour::kWhite);
    write(s, " die seit dem letzten ");
    writeAt(s, 1, 13, " Speichern im Aufgabenbereich 'MERKEN und WIEDERGEBEN m. Fenstern'");
    writeAt(s, 1, 15, " erzielt wurde, ");
    setColours(s, colour::kLightGrey, colour::kRed);
    // The best has already been raised by showWindowsEvaluation, so a new record shows its own
    // score here.
    write(s, " ist " + std::to_string(s.bests[ExerciseKind::Windows].score) + " ");
    setColours(s, colour::kBlue, colour::kWhite);
    write(s, ".");
    waitForReturn(s);
}

}  // namespace

// Ranges from 3 to 6: four windows with digits in fixed order give 3, nine windows with letters in
// random order give 3 + 1 + 1 + 1 = 6.
int pointsPerSymbol(WindowsVariant variant, bool digits, bool randomOrder) {
    return 3 + compareOffset(variant) + (digits ? 0 : 1) + (randomOrder ? 1 : 0);
}

void scoreWindowsRun(WindowsRun& run, WindowsVariant variant, const EvaluationSetup& setup) {
    const int p = pointsPerSymbol(variant, setup.digits, setup.randomOrder);
    int score = 0;
    for (WindowsTask& task : run.tasks) {
        // Assigned, not added, so scoring the same run twice changes nothing. The product must fit
        // into eight bits: at 6 points a symbol that allows 42 correct symbols in a task.
        task.points = static_cast<std::uint8_t>(task.correct * p);
        score += task.points;
    }
    run.score = static_cast<std::int16_t>(score);
    // Three tasks with four filled windows each make the 12. One symbol per window at 3 points
    // gives a maximum of 36.
    run.maximum = static_cast<std::int16_t>(12 * setup.symbolsPerWindow * p);
}

void showTaskEvaluationHead(Session& s, WindowsVariant variant, const EvaluationSetup& setup, int task) {
    const int p = pointsPerSymbol(variant, setup.digits, setup.randomOrder);
    const WindowsTask& t = s.windowsRun.tasks[static_cast<std::size_t>(task - 1)];
    clearWindow(s);
    window(s, 1, 1, 80, 5);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, 1, 1, " AUSWERTUNG zu 'MERKEN und WIEDERGEBEN (m. Fenstern)'");
    writeAt(s, 63, 1, " Schwierigkeit " + std::to_string(setup.grade) + " ");
    writeAt(s, 1, 3, " AUFGABE " + std::to_string(task) + " ");
    if (setup.digits) {
        writeAt(s, 36, 3, " " + std::to_string(p) + " Punkt(e) pro richtig wiederholter Ziffer ");
    } else {
        writeAt(s, 33, 3, " " + std::to_string(p) + " Punkt(e) pro richtig wiederholtem Buchstaben ");
    }
    // The most one task can bring, four filled windows, and so a third of the run's maximum.
    writeAt(s, 1, 5,
            " Von " + rightAligned(4LL * setup.symbolsPerWindow * p, 3) + " " +
                std::string("Punkten für richtige Wiederholungen haben Sie "_cp) + rightAligned(t.points, 3) +
                " Punkte erreicht.");
    window(s, 1, 25, 80, 25);
    write(s, " Oben stehen die Vorgaben, unten Ihre Eingaben; w = wahr, f = falsch          ");
    // The foot line was written in a one-row window; full-screen coordinates are needed again
    // before the caller places the cells.
    wholeScreen(s);
    setColours(s, colour::kBlack, colour::kWhite);
}

void showWindowsEvaluation(Session& s, WindowsVariant variant, const EvaluationSetup& setup) {
    WindowsRun& run = s.windowsRun;
    scoreWindowsRun(run, variant, setup);
    // The run is complete and its score can no longer change: a signal or a closed terminal
    // while the tasks are looked through must not lose it.
    KindBest& best = s.bests[ExerciseKind::Windows];
    // Strictly greater, so a tie keeps the earlier best together with the prozentfaktorZeit it was
    // reached with.
    if (run.score > best.score) {
        best.score = run.score;
        best.scorePfZ = setup.prozentfaktorZeit;
    }
    recordRun(s, {ExerciseKind::Windows, setup.grade, run.score, run.maximum, setup.prozentfaktorZeit, ' '});
    for (int task = 1; task <= 3; ++task) showTask(s, variant, setup, task);
    showSummary(s, variant, setup);
}

}  // namespace tvx
