// SPDX-License-Identifier: GPL-3.0-or-later
// Memorising strings: the menu, its help, and every stage of a run.
#include "atlas/atlas_drive.h"
#include "support/memorize_helpers.h"

namespace tvx::atlas {
namespace {

// Main menu, M, grade 1: the run waits on its start screen.
void startGradeOne(test::Driver& d) {
    startProgram(d);
    d.type("M");
    d.type("1");
}

ATLAS_SCREEN(kMemorize, "memorize-menu", "main menu, M") {
    startProgram(d);
    d.type("M");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-help-1", "main menu, M, ?: the first page of the help") {
    startProgram(d);
    d.type("M");
    // The question mark stands in for the grade, so startGradeOne cannot be used here.
    d.type("?");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-help-2", "main menu, M, ?, Return: the second page of the help") {
    startProgram(d);
    d.type("M");
    d.type("?");
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-start", "main menu, M, 1: the banner and the start panel") {
    startGradeOne(d);
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-abort-question", "main menu, M, 1, Esc") {
    startGradeOne(d);
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-abort-notice", "main menu, M, 1, Esc, J") {
    startGradeOne(d);
    d.press(key::kEsc);
    d.type("J");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-presentation", "a grade-1 run: the first string while it is shown") {
    startGradeOne(d);
    // Has to come before the Return: the display is a timed wait, and with stopping off the run
    // would go through it and the pause to the input, as in memorize-input.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    expectScreen(d, d.sleeping(), "the display of the first string");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-pause", "a grade-1 run: the pause after the first string") {
    startGradeOne(d);
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    // Ends the wait of the display. Stopping is still on, so the run is held again at its next
    // wait, which is the pause.
    d.resume();
    expectScreen(d, d.sleeping(), "the pause");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-early-key", "a grade-1 run: a key typed while the first string was shown") {
    startGradeOne(d);
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    d.type("x");  // read at the end of the pause
    d.resume();
    // The display and the pause are sleeps as well, so the notice's own text has to be found to
    // tell this wait from them.
    expectScreen(d, d.sleeping() && test::screenContains(d.screen(), "Zu früh gezuckt"),
                 "the early-key notice");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-input", "a grade-1 run: the first string asked back") {
    startGradeOne(d);
    // Display and pause pass within this call because stopping is off. The run comes to rest when
    // it needs a key, with the input open.
    d.press(key::kReturn);
    expectScreen(d, test::showsInput(d.screen()), "the input");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-input-typing",
             "a grade-1 run: the first string being typed back, 3 4 so far") {
    startGradeOne(d);
    d.press(key::kReturn);
    // The text is fixed and need not match the string that was shown. Without Return nothing is
    // judged yet.
    d.type("3 4");
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-abort-question-after-pause",
             "a grade-1 run: Esc while the first string was shown") {
    startGradeOne(d);
    // Queued before the Return, because that Return plays through the display without handing
    // control back, and a key sent after it would be too late. The time counts from the driver's
    // present clock, so the Esc falls into the display of the first string. The question appears
    // once the pause is over.
    d.queueCodesAt(d.now() + 100, {key::kEsc});
    d.press(key::kReturn);
    expectScreen(d, test::screenContains(d.screen(), "wirklich abbrechen?"), "the abort question");
    return shown(d);
}

// A grade-1 run with an early key in the first presentation, the fourth answer wrong in its
// last symbol and the fifth left empty: every kind of row of the review.
void playMixedRun(test::Driver& d) {
    startGradeOne(d);
    // Queued ahead for the same reason as the Esc above: playRun starts the run itself and leaves
    // no gap for a key during the first display.
    d.queueCodesAt(d.now() + 100, {'x'});
    // The callback gets the string that was shown and its number in the run, and returns the line
    // to type. Strings other than the fourth and fifth are typed back unchanged.
    test::playRun(d, [](const std::string& shown, int p) {
        // Keeps all but the last character and puts a different one in its place: a string ending
        // in 7 is sent back ending in 1, one ending in 1 is sent back ending in 2. The string must
        // not be empty, since both substr and back() rely on a last character.
        if (p == 4) return shown.substr(0, shown.size() - 1) + (shown.back() == '1' ? "2" : "1");
        // Written as std::string() and not as "", because the returns of this lambda must all have
        // the same type.
        if (p == 5) return std::string();
        return shown;
    });
}

ATLAS_SCREEN(kMemorize, "memorize-result",
             "a grade-1 run played with one early key, one wrong symbol and one empty answer") {
    playMixedRun(d);
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-review-question", "the same run after the result, Return") {
    playMixedRun(d);
    d.press(key::kReturn);
    return shown(d);
}

ATLAS_SCREEN(kMemorize, "memorize-review", "the same run, Return, J: the answers beside the strings") {
    playMixedRun(d);
    d.press(key::kReturn);
    d.type("J");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
