// SPDX-License-Identifier: GPL-3.0-or-later
// The competition: its set-up, the entry form, the announcements, the end and the results,
// and the overview of the best results since the last save.
#include "atlas/atlas_drive.h"
#include "support/letters_helpers.h"
#include "support/memorize_helpers.h"

namespace tvx::atlas {
namespace {

// Main menu, W, Return: the empty entry form.
void openForm(test::Driver& d) {
    startProgram(d);
    d.type("W");
    d.press(key::kReturn);
}

// The form filled in with these lines (kind, then grade unless the kind is a), up to " Weiter
// mit einer Taste".
void fillForm(test::Driver& d, std::initializer_list<const char*> lines) {
    openForm(d);
    for (const char* line : lines) d.typeLine(line);
}

// Parts: memorize 1, windows 1, skipped, letters 1, the game (as G) 2, skipped.
constexpr std::initializer_list<const char*> kParts = {"m", "1", "f", "1", "a", "b", "1", "G", "2", "a"};

ATLAS_SCREEN(kCompetition, "competition-setup", "main menu, W: what the entry form takes") {
    startProgram(d);
    d.type("W");
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-form", "main menu, W, Return: the empty entry form") {
    openForm(d);
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-form-grade",
             "the entry form after the kind m of part 1: its grade asked") {
    openForm(d);
    d.typeLine("m");
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-form-filled",
             "the entry form with all six parts: m 1, f 1, a, b 1, G 2, a") {
    fillForm(d, kParts);
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-start-question", "the same form and a key: start or back") {
    fillForm(d, kParts);
    d.type(" ");
    return shown(d);
}

// The competition of kParts started: the first announcement on screen.
void startCompetition(test::Driver& d) {
    fillForm(d, kParts);
    d.type(" ");
    d.press(key::kReturn);
}

ATLAS_SCREEN(kCompetition, "competition-announcement",
             "the competition started: part 1, memorize grade 1, announced") {
    startCompetition(d);
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-abort-question", "the first announcement, Esc") {
    startCompetition(d);
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-abort-notice", "the first announcement, Esc, J") {
    startCompetition(d);
    d.press(key::kEsc);
    d.type("J");
    return shown(d);
}

// Plays the competition: the memorize part typed back, the windows part broken off on its start
// screen, the letters part with every answer one too high, the game broken off on its start
// screen. Stops at the end panel.
void playCompetition(test::Driver& d) {
    startCompetition(d);
    d.press(key::kReturn);  // announcement 1
    test::playRun(d);
    d.press(key::kReturn);  // result box
    d.type("N");            // no review
    expectScreen(d, test::screenContains(d.screen(), "2. Teil des Wettbewerbs"), "the second announcement");
}

void breakOffAtStartScreen(test::Driver& d) {
    d.press(key::kReturn);  // announcement
    d.press(key::kEsc);
    d.type("J");
    d.press(key::kReturn);  // the exercise's abort notice
}

ATLAS_SCREEN(kCompetition, "competition-announcement-windows",
             "the competition after part 1: part 2, windows grade 1, announced") {
    playCompetition(d);
    return shown(d);
}

void playToTheEnd(test::Driver& d) {
    playCompetition(d);
    breakOffAtStartScreen(d);  // windows
    d.press(key::kReturn);     // announcement 3: letters
    test::playLetterRun(d, [](int, std::int64_t value) { return std::to_string(value + 1); });
    d.press(key::kReturn);     // score
    d.type("N");               // no review
    breakOffAtStartScreen(d);  // the game
}

ATLAS_SCREEN(kCompetition, "competition-end", "the competition played to its end") {
    playToTheEnd(d);
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "competition-results", "the competition played to its end, E: the results") {
    playToTheEnd(d);
    d.type("E");
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "overview", "main menu, E right after the start: nothing reached yet") {
    startProgram(d);
    d.type("E");
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "overview-after-a-competition", "the competition played to its end, back, E") {
    playToTheEnd(d);
    d.type("x");
    d.type("E");
    return shown(d);
}

ATLAS_SCREEN(kCompetition, "overview-after-an-aborted-competition",
             "part 1 of the competition played, Esc and J at the second announcement, E") {
    playCompetition(d);
    d.press(key::kEsc);
    d.type("J");
    d.press(key::kReturn);
    d.type("E");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
