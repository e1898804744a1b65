// SPDX-License-Identifier: GPL-3.0-or-later
// Letter arithmetic: the menu, its help and every stage of a run.
#include "atlas/atlas_drive.h"
#include "support/letters_helpers.h"

namespace tvx::atlas {
namespace {

// Main menu, B and the grade key: the run waits on its start screen.
void startGrade(test::Driver& d, const char* grade) {
    startProgram(d);
    d.type("B");
    d.type(grade);
}

ATLAS_SCREEN(kLetters, "letters-menu", "main menu, B") {
    startProgram(d);
    d.type("B");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-help", "main menu, B, ?") {
    // The question mark goes in where a grade key would, so the helper ends on the help page and
    // no run is started.
    startGrade(d, "?");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-start", "main menu, B, 1: the verse and the start panel") {
    startGrade(d, "1");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-abort-question", "main menu, B, 1, Esc") {
    startGrade(d, "1");
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-abort-notice", "main menu, B, 1, Esc, J") {
    startGrade(d, "1");
    d.press(key::kEsc);
    d.type("J");
    return shown(d);
}

// The letter values while they are shown, in a run of the grade.
Snapshot presentation(test::Driver& d, const char* grade) {
    startGrade(d, grade);
    // Stopping is switched on after the menu keys and right before the Return that leaves the
    // start screen. Without it that Return would carry the run past the display of the values to
    // the first task, as letters-task shows.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    // Sleeping alone would also be true of a wait that shows something else, so the letters must
    // be on the screen too.
    expectScreen(d, d.sleeping() && test::lettersShown(d.screen()).has_value(), "the letter values");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-values-a-b", "a grade-1 run: A and B while they are shown") {
    return presentation(d, "1");
}
ATLAS_SCREEN(kLetters, "letters-values-a-b-c", "a grade-4 run: A, B and C while they are shown") {
    return presentation(d, "4");
}
ATLAS_SCREEN(kLetters, "letters-values-a-b-c-d", "a grade-8 run: A to D while they are shown") {
    return presentation(d, "8");
}

ATLAS_SCREEN(kLetters, "letters-task", "a grade-1 run: the first task waiting for its result") {
    startGrade(d, "1");
    // With no stop at sleeps, this one Return starts the run and passes the display of the values.
    // It comes back when the first task wants its result.
    d.press(key::kReturn);
    expectScreen(d, test::showsTask(d.screen(), 1), "the first task");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-task-typing", "the first task with 12 typed") {
    startGrade(d, "1");
    d.press(key::kReturn);
    // Typed without Return, so the answer stays open in the field and the task is not left.
    d.type("12");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-task-refused",
             "the first task after abc and Return: the line is asked again") {
    startGrade(d, "1");
    d.press(key::kReturn);
    // A line that is no number does not count as an answer: the run stays at task 1, whereas the
    // numeric line in letters-second-task moves it on to task 2.
    d.typeLine("abc");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-second-task", "a grade-1 run: the second task after the first was answered") {
    startGrade(d, "1");
    d.press(key::kReturn);
    // The 1 need not be the right result. It has to be a number the task takes, and the check
    // below asks for task 2 whatever the answer was worth.
    d.typeLine("1");
    expectScreen(d, test::showsTask(d.screen(), 2), "the second task");
    return shown(d);
}

// A run of the grade with tasks 2 and 5 answered wrong.
void playWithTwoWrong(test::Driver& d, const char* grade) {
    startGrade(d, grade);
    // The callback gets the task's number and its right result and returns the text to type. With
    // a result of 12, task 2 is answered "13" and task 3 "12". Adding one makes the answer wrong
    // whatever letters the run has drawn.
    test::playLetterRun(d, [](int task, std::int64_t value) {
        return std::to_string(task == 2 || task == 5 ? value + 1 : value);
    });
}

ATLAS_SCREEN(kLetters, "letters-score", "a grade-1 run with tasks 2 and 5 wrong: the score") {
    playWithTwoWrong(d, "1");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-review-question", "the same run, Return") {
    playWithTwoWrong(d, "1");
    // The helper ends on the score, and this Return leads from there to the question whether to
    // review.
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-review", "the same run, Return, J: each answer beside its solution") {
    playWithTwoWrong(d, "1");
    d.press(key::kReturn);
    d.type("J");
    return shown(d);
}

ATLAS_SCREEN(kLetters, "letters-review-grade-8",
             "a grade-8 run with tasks 2 and 5 wrong: the review with A to D") {
    // The same two wrong answers as in grade 1, so the review has right and wrong rows here as
    // well, now with four letter values.
    playWithTwoWrong(d, "8");
    d.press(key::kReturn);
    d.type("J");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
