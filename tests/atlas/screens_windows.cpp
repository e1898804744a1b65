// SPDX-License-Identifier: GPL-3.0-or-later
// Memorising with windows: the menu, its help, both variants of a run and their evaluation.
#include "atlas/atlas_drive.h"
#include "support/windows_helpers.h"

namespace tvx::atlas {
namespace {

// Main menu, F and the grade key: the run waits on its start screen.
void startGrade(test::Driver& d, const char* grade) {
    startProgram(d);
    d.type("F");
    d.type(grade);
}

ATLAS_SCREEN(kWindows, "windows-menu", "main menu, F") {
    startProgram(d);
    d.type("F");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-help-1", "main menu, F, ?: the first page of the help") {
    // The helper sends the question mark as it would a grade, which opens the help and starts no
    // run.
    startGrade(d, "?");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-help-2", "main menu, F, ?, Return: the second page of the help") {
    startGrade(d, "?");
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-start", "main menu, F, 1: the banner and the start panel") {
    startGrade(d, "1");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-abort-question", "main menu, F, 1, Esc") {
    startGrade(d, "1");
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-abort-notice", "main menu, F, 1, Esc, J") {
    startGrade(d, "1");
    d.press(key::kEsc);
    d.type("J");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-task-announcement", "a grade-1 run: the announcement of the first task") {
    startGrade(d, "1");
    // Needed before the Return, since the announcement is a timed wait. With stopping off, the run
    // would go on to the first question, as in windows-four-input.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    expectScreen(d, d.sleeping(), "the announcement's wait");
    return shown(d);
}

// Grade 1 with the first task's window 4 answered wrong and window 6 left empty.
void playFourWindows(test::Driver& d) {
    startGrade(d, "1");
    // The callback gets the task, the window and the digit shown there, and returns the answer. In
    // tasks 2 and 3 everything is typed back as shown, so the errors all fall into the first
    // evaluation.
    test::playWindowsRun(d, false, [](int task, int window, const std::string& shown) {
        // Picks a digit that differs from the one shown: a 1 is answered with 2, anything else
        // with 1. The explicit std::string keeps this return of the same type as the others.
        if (task == 1 && window == 4) return std::string(shown == "1" ? "2" : "1");
        if (task == 1 && window == 6) return std::string();
        return shown;
    });
}

ATLAS_SCREEN(kWindows, "windows-four-shown", "a grade-1 run: window 2 of the cross showing its digit") {
    playFourWindows(d);
    // The run has already been played to its first evaluation at this point. The wanted screen
    // went by earlier, so it is looked up among those shown, and the first one with window 2 open
    // is taken.
    return firstShownWhere(
        d, [](const TextScreen& s) { return test::openWindow(s) == 2; }, "window 2 open");
}

ATLAS_SCREEN(kWindows, "windows-four-request", "a grade-1 run: the request after the four windows") {
    playFourWindows(d);
    // The request also passes while the answers are being played, so it is found afterwards by its
    // content.
    return firstShownWhere(d, test::showsRequest, "the request");
}

ATLAS_SCREEN(kWindows, "windows-four-input", "a grade-1 run: window 2 asked back") {
    startGrade(d, "1");
    // Announcement, windows and request pass within this Return, as nothing stops at sleeps. The
    // run halts where the first answer is wanted, at window 2.
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-four-input-typing", "a grade-1 run: window 2 asked back, 7 typed") {
    startGrade(d, "1");
    d.press(key::kReturn);
    d.type("7");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-four-evaluation",
             "a grade-1 run, one answer wrong and one empty: the first task's evaluation") {
    playFourWindows(d);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-four-summary", "the same run after the three evaluations") {
    playFourWindows(d);
    // The helper stops at the first task's evaluation. Each Return leaves one of the three
    // evaluations, and the third leads to the summary.
    for (int t = 0; t < 3; ++t) d.press(key::kReturn);
    expectScreen(d, test::showsSummary(d.screen()), "the summary");
    return shown(d);
}

// Grade 2 with something typed into an empty window of the first task and a digit window of
// it answered wrong.
void playNineWindows(test::Driver& d) {
    startGrade(d, "2");
    // Which windows hold a digit is not known here, so no window number can be named as in
    // playFourWindows. The two flags are captured by reference and outlive each call, which limits
    // the errors to one of each kind.
    bool typedIntoEmpty = false, wrong = false;
    test::playWindowsRun(d, true, [&](int task, int, const std::string& shown) {
        // An empty string means that the window showed nothing. The first such window of task 1 is
        // answered with 5, and later ones are left empty.
        if (task == 1 && shown.empty() && !typedIntoEmpty) {
            typedIntoEmpty = true;
            return std::string("5");
        }
        // The first window of task 1 with a digit gets a wrong one: a shown 7 is answered with 1,
        // a shown 1 with 2.
        if (task == 1 && !shown.empty() && !wrong) {
            wrong = true;
            return std::string(shown == "1" ? "2" : "1");
        }
        // Right answers, and for an empty window that is the empty line.
        return shown;
    });
}

// True for a screen with an open window that has a digit in it. The test of k comes first, so that
// windowLine is not asked for a line when no window is open.
bool showsDigit(const TextScreen& s) {
    int k = test::openWindow(s);
    return k > 0 && !test::trimmed(test::windowLine(s, k)).empty();
}

// The counterpart of showsDigit for an open window whose line holds nothing but blanks. With no
// window open both are false, so the screens between two windows match neither.
bool showsEmptyWindow(const TextScreen& s) {
    int k = test::openWindow(s);
    return k > 0 && test::trimmed(test::windowLine(s, k)).empty();
}

ATLAS_SCREEN(kWindows, "windows-nine-shown-digit",
             "a grade-2 run: the first window of the grid that shows a digit") {
    playNineWindows(d);
    return firstShownWhere(d, showsDigit, "a window with a digit");
}

ATLAS_SCREEN(kWindows, "windows-nine-shown-empty",
             "a grade-2 run: the first window of the grid shown empty") {
    playNineWindows(d);
    // Relies on the played run having shown an empty window. The search covers the screens already
    // passed, up to the first evaluation.
    return firstShownWhere(d, showsEmptyWindow, "an empty window");
}

ATLAS_SCREEN(kWindows, "windows-nine-request", "a grade-2 run: the request after the nine windows") {
    playNineWindows(d);
    return firstShownWhere(d, test::showsRequest, "the request");
}

ATLAS_SCREEN(kWindows, "windows-nine-input", "a grade-2 run: window 1 asked back") {
    startGrade(d, "2");
    // One Return takes the run through the nine windows to the first question, which here is
    // window 1 and not window 2 as in grade 1.
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-nine-evaluation",
             "a grade-2 run, a digit window wrong and an empty one typed into: the first task's evaluation") {
    playNineWindows(d);
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-nine-summary", "the same run after the three evaluations") {
    playNineWindows(d);
    // As in grade 1, three evaluations have to be left before the summary appears.
    for (int t = 0; t < 3; ++t) d.press(key::kReturn);
    expectScreen(d, test::showsSummary(d.screen()), "the summary");
    return shown(d);
}

ATLAS_SCREEN(kWindows, "windows-random-order-evaluation",
             "a grade-3 run typed back: the first task's evaluation") {
    startGrade(d, "3");
    // Given no callback, the helper types the digits back as they were shown, so this evaluation
    // has no planned errors. It ends there like the runs above.
    test::playWindowsRun(d, false);
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
