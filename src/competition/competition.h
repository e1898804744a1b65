// SPDX-License-Identifier: GPL-3.0-or-later
// The concentration competition: up to six exercise runs scored together, and the overview of
// the best results since the last save.
#pragma once

#include <cstdint>

#include "shell/session.h"

namespace tvx {

// The explanation screen; Return opens the entry form, any other key goes back.
void competitionSetup(Session& s);
// Resets the parts, reads kind and grade key of parts 1 to 6, then offers the start when at
// least one part is an exercise.
void competitionEntryForm(Session& s);
// Return starts the competition; any other key goes back to the main menu.
void confirmCompetitionStart(Session& s);

// Announces and plays the parts one after the other, then the end panel.
void runCompetition(Session& s);
// The announcement of part `number` among the announced ones, with its grade and kind.
void announcePart(Session& s, int number, int grade, char kind);
// The results table of the competition run last; returns after a line has been entered.
void showCompetitionResults(Session& s);

// The grade a grade key stands for: 1-9, 0 for 10, A-I (either case) for 11-19, K for 20;
// 0 for any other key.
int gradeForKey(char key);
// Whether the entry form accepts this grade key for this kind (either case).
bool gradeKeyAccepted(char kind, char key);
// The points counted as possible for a part broken off inside its exercise.
std::int16_t maximumPoints(char kind, int grade);

// "BESTE ERGEBNISSE seit letztem Speichern": the unsaved bests and the last competition.
void bestResultsOverview(Session& s);

}  // namespace tvx
