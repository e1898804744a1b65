// SPDX-License-Identifier: GPL-3.0-or-later
// The distraction: its settings, the text task and the capital questions inside a memorize run.
#include "atlas/atlas_drive.h"
#include "support/memorize_helpers.h"

namespace tvx::atlas {
namespace {

ATLAS_SCREEN(kDistraction, "distraction-question", "main menu, R") {
    startProgram(d);
    d.type("R");
    return shown(d);
}

ATLAS_SCREEN(kDistraction, "distraction-source-menu", "main menu, R, J") {
    startProgram(d);
    d.type("R");
    d.type("J");
    return shown(d);
}

// Types each string back until the run stops at a distraction.
void playToDistraction(test::Driver& d) {
    for (int p = 1; p <= 6 && test::showsInput(d.screen()); ++p) d.typeLine(test::shownString(d, p)->text);
}

// A grade-1 run with the distraction's start setting, at its first text task.
void reachTextTask(test::Driver& d) {
    startProgram(d);
    d.type("M");
    d.type("1");
    d.press(key::kReturn);
    playToDistraction(d);
    expectScreen(d, test::showsTextQuestion(d.screen()), "the text task");
}

ATLAS_SCREEN(kDistraction, "text-distraction", "a grade-1 run with texts: the first text task") {
    reachTextTask(d);
    return shown(d);
}

ATLAS_SCREEN(kDistraction, "text-distraction-wrong-answer",
             "the same text task after a wrong character and Return: it waits for the next line") {
    reachTextTask(d);
    const std::string right = test::textDistractionAnswer(d.screen());
    d.typeLine(right == "#" ? "+" : "#");
    return shown(d);
}

// A grade-1 run with the capitals of Europe (R, J, E), on the screen of its three countries.
void startCapitalsRun(test::Driver& d) {
    startProgram(d);
    d.typeEach("RJEM1\r");
    expectScreen(d, test::showsCapitalsToLearn(d.screen()), "the countries to learn");
}

ATLAS_SCREEN(kDistraction, "capitals-to-learn",
             "a grade-1 run with the capitals of Europe: the three countries") {
    startCapitalsRun(d);
    return shown(d);
}

void reachCapitalQuestion(test::Driver& d) {
    startCapitalsRun(d);
    d.press(key::kReturn);
    playToDistraction(d);
    expectScreen(d, test::showsCapitalQuestion(d.screen()), "the capital question");
}

ATLAS_SCREEN(kDistraction, "capital-question", "the same run: the first capital question") {
    reachCapitalQuestion(d);
    return shown(d);
}

ATLAS_SCREEN(kDistraction, "capital-question-typing", "the same question with an answer being typed") {
    reachCapitalQuestion(d);
    d.type("Atlantis");
    return shown(d);
}

ATLAS_SCREEN(kDistraction, "capital-wrong-answer", "the same question answered with a wrong capital") {
    reachCapitalQuestion(d);
    d.typeLine("Atlantis");
    return shown(d);
}

ATLAS_SCREEN(kDistraction, "capital-question-of-the-world",
             "a grade-1 run with the capitals of all continents (R, J, L): the first capital question") {
    startProgram(d);
    d.type("R");
    d.type("J");
    d.type("L");
    d.type("M");
    d.type("1");
    d.press(key::kReturn);
    d.press(key::kReturn);
    playToDistraction(d);
    expectScreen(d, test::showsCapitalQuestion(d.screen()), "the capital question");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
