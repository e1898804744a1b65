// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic game: the menu, its help, the field, a task from first number to sum, every
// note, the end and the results table.
#include "atlas/atlas_drive.h"
#include "shell/screen_kit.h"
#include "support/arithmetic_helpers.h"

namespace tvx::atlas {
namespace {

// Main menu, G and the key: the game waits on its start screen (or the help shows).
void startGrade(test::Driver& d, const char* grade) {
    // Each screen starts the program anew and walks the whole way to its picture, so no capture
    // depends on another having run before it.
    startProgram(d);
    d.type("G");
    d.type(grade);
}

// The macro supplies the driver as d; the body steers it and returns the picture to be kept.
ATLAS_SCREEN(kArithmetic, "game-menu", "main menu, G") {
    startProgram(d);
    d.type("G");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-help-1", "main menu, G, ?: the first page of the help") {
    startGrade(d, "?");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-help-2", "main menu, G, ?, Return: the second page") {
    startGrade(d, "?");
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-help-3", "main menu, G, ?, Return, Return: the third page") {
    startGrade(d, "?");
    d.press(key::kReturn);
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-start", "main menu, G, 1: the banner and the start panel") {
    startGrade(d, "1");
    return shown(d);
}

// Esc only raises the question here. The next screen goes the same way and answers it with J, for
// yes.
ATLAS_SCREEN(kArithmetic, "game-abort-question-at-start", "main menu, G, 1, Esc") {
    startGrade(d, "1");
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-abort-notice-at-start", "main menu, G, 1, Esc, J") {
    startGrade(d, "1");
    d.press(key::kEsc);
    d.type("J");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-field", "main menu, G, 1, Return: the field with the directions' legend") {
    startGrade(d, "1");
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-first-number", "a grade-1 game: the first number of task 1") {
    startGrade(d, "1");
    d.press(key::kReturn);
    // Switched on only once the field is up, so the first stop is the wait of the first number and
    // not some earlier one. The Return that follows starts the task.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    // Without this check a game that ran on to its next input would be captured as if it were the
    // first number.
    expectScreen(d, d.sleeping(), "the first number's wait");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-pause", "a grade-1 game: the pause after the first number of task 1") {
    startGrade(d, "1");
    d.press(key::kReturn);
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    // Goes on from the first number's wait to the next stop, which is the pause.
    d.resume();
    expectScreen(d, d.sleeping(), "the pause");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-abort-question-in-play",
             "a grade-1 game: Esc while the second number of task 1 runs") {
    startGrade(d, "1");
    d.press(key::kReturn);
    // Queued before the Return because that press runs through the game's waits by itself and
    // leaves no moment to send a key in between. The time is in milliseconds on the driver's
    // clock, 12.5 seconds from now, when the second number is running.
    d.queueCodesAt(d.now() + 12500, {key::kEsc});
    d.press(key::kReturn);
    expectScreen(d, test::asksAbort(d.screen()), "the abort question over the game");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-end-after-abort-in-play", "the same game, J: the score panel") {
    startGrade(d, "1");
    d.press(key::kReturn);
    d.queueCodesAt(d.now() + 12500, {key::kEsc});
    d.press(key::kReturn);
    // Answers the abort question, which the screen before this one captures after the same steps.
    d.type("J");
    return shown(d);
}

// A grade-1 game at its first result.
void reachFirstResult(test::Driver& d) {
    startGrade(d, "1");
    test::enterField(d);
    // The callers read the task and type a number right away, so they rely on the input being open
    // here.
    expectScreen(d, test::asksResult(d.screen()), "the result input");
}

ATLAS_SCREEN(kArithmetic, "game-result-input", "a grade-1 game: the result of task 1 asked") {
    reachFirstResult(d);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-sum-input", "a grade-1 game: the sum of task 1 asked after a right result") {
    reachFirstResult(d);
    // The numbers of a task are read from the game and not written down here, so the answer is
    // right whatever task is drawn.
    d.typeLine(std::to_string(test::shownTask(d, 1).result()));
    expectScreen(d, test::asksSum(d.screen()), "the sum input");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-wrong-result", "a grade-1 game: task 1 answered wrong") {
    reachFirstResult(d);
    // One more than the result is wrong for any task.
    d.typeLine(std::to_string(test::shownTask(d, 1).result() + 1));
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-late-result", "a grade-1 game: the right result of task 1 after 13 seconds") {
    reachFirstResult(d);
    // The delay is in milliseconds, 13000 for the 13 seconds of the description. The number itself
    // is right, so lateness is the only thing wrong with the answer.
    test::typeLineAfter(d, std::to_string(test::shownTask(d, 1).result()), 13000);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-wrong-sum", "a grade-1 game: task 1 right, its sum wrong") {
    reachFirstResult(d);
    const int result = test::shownTask(d, 1).result();
    d.typeLine(std::to_string(result));
    // After the first task the running sum is the result itself, so result + 1 is a wrong sum and,
    // in the next screen, result is a right one.
    d.typeLine(std::to_string(result + 1));
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-late-sum", "a grade-1 game: task 1 right, its sum right after 21 seconds") {
    reachFirstResult(d);
    const int result = test::shownTask(d, 1).result();
    d.typeLine(std::to_string(result));
    test::typeLineAfter(d, std::to_string(result), 21000);
    return shown(d);
}

// A grade-1 game whose tasks 1 and 2 are answered wrong.
void endByTwoErrors(test::Driver& d) {
    reachFirstResult(d);
    d.typeLine(std::to_string(test::shownTask(d, 1).result() + 1));
    // The Return closes the note on the first error; only then is task 2 on the screen for
    // shownTask to read. The second note is left standing for the callers.
    d.press(key::kReturn);
    d.typeLine(std::to_string(test::shownTask(d, 2).result() + 1));
}

ATLAS_SCREEN(kArithmetic, "game-second-wrong-result",
             "a grade-1 game: tasks 1 and 2 answered wrong, the second note") {
    endByTwoErrors(d);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-two-errors-notice", "the same game after the second note, Return") {
    endByTwoErrors(d);
    d.press(key::kReturn);
    return shown(d);
}

// A whole grade-2 game: every task right with its sum, except that task 3 is interrupted by
// Esc and N, the sum of task 9 is wrong (no sums after it) and the result of task 11 is wrong.
void playWholeGame(test::Driver& d) {
    startGrade(d, "2");
    test::enterField(d);
    // The running sum, handed to answerTask with every task and needed here for the wrong sum of
    // task 9.
    int total = 0;
    for (int i = 1; i <= 12; ++i) {
        test::Answer a;
        const int result = test::shownTask(d, i).result();
        // With a total of 40 and a result of 12 the right sum is 52, and 53 is entered.
        if (i == 9) a.sum = total + result + 1;
        if (i == 11) a.result = result + 1;
        // The stop has to be set while task 2 is being answered, because its last input leads
        // straight into task 3. N then lets task 3 go on, and the next round answers it like any
        // other.
        if (i == 2) {
            // Stop while task 3 shows its first number; Esc arrives during its second number's run.
            d.stopAtSleeps(true);
            test::answerTask(d, i, total, a);
            d.stopAtSleeps(false);
            d.press({key::kEsc}, 12500);
            expectScreen(d, test::asksAbort(d.screen()), "the abort question in task 3");
            d.type("N");
            continue;
        }
        test::answerTask(d, i, total, a);
        // The note covers the way to the next task, and without the Return the next round would
        // not find its task.
        if (i == 9 || i == 11) d.press(key::kReturn);  // the note
    }
}

ATLAS_SCREEN(kArithmetic, "game-end-score",
             "a whole grade-2 game (task 3 interrupted, sum 9 and result 11 wrong): the score") {
    playWholeGame(d);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-end-question", "the same game, Return") {
    playWholeGame(d);
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-results", "the same game, Return, J: the table of the twelve tasks") {
    playWholeGame(d);
    d.press(key::kReturn);
    // J accepts the offer made by the question of the screen before, and the table appears.
    d.type("J");
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-results-after-two-errors",
             "a grade-1 game ended by its second error, Return, Return, J") {
    endByTwoErrors(d);
    // This first Return leaves the second note for the notice of two errors, where the description
    // begins to count. The next two lead through the score to the question that J answers.
    d.press(key::kReturn);
    d.press(key::kReturn);
    d.press(key::kReturn);
    d.type("J");
    return shown(d);
}

// The fourth step of the first task of the whole game whose second number runs this way.
Snapshot runningNumber(test::Driver& d, char op) {
    // The game is played to its end first and the picture is then looked up among the recorded
    // presents, so the search needs no stop at an exact moment.
    playWholeGame(d);
    for (int i = 1; i <= 12; ++i) {
        if (test::shownTask(d, i).op != op) continue;
        // Counts anew for each task. A task with fewer than four fitting pictures is passed over,
        // and the next one with the same sign is tried.
        int steps = 0;
        for (const VirtualBackend::Present& p : d.presents()) {
            // Leaves out the pictures of other tasks and those with the abort question over the
            // field, as happens in task 3.
            if (!test::showsTaskLine(p.screen, i) || test::asksAbort(p.screen)) continue;
            auto spot = test::numberInPlayArea(p.screen);
            // Only a picture with the number on blue raises the count, as the comparison stands
            // before the increment: the first three are passed and the fourth is returned.
            if (spot && spot->bg == colour::kBlue && ++steps == 4) return snapshotOf(p.screen);
        }
    }
    // The failure marks the capture as missed, so the caller drops the picture returned below, in
    // updating mode too.
    ADD_FAILURE() << "no task of the game runs its second number as " << op;
    return shown(d);
}

ATLAS_SCREEN(kArithmetic, "game-running-up", "a grade-2 game: an addition's second number, four steps up") {
    return runningNumber(d, '+');
}
ATLAS_SCREEN(kArithmetic, "game-running-down",
             "a grade-2 game: a subtraction's second number, four steps down") {
    return runningNumber(d, '-');
}
ATLAS_SCREEN(kArithmetic, "game-running-right",
             "a grade-2 game: a multiplication's second number, four steps right") {
    return runningNumber(d, '*');
}
// The game writes division with a colon, so that is the sign to look for.
ATLAS_SCREEN(kArithmetic, "game-running-left",
             "a grade-2 game: a division's second number, four steps left") {
    return runningNumber(d, ':');
}

}  // namespace
}  // namespace tvx::atlas
