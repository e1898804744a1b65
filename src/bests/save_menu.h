// SPDX-License-Identifier: GPL-3.0-or-later
// The save menu behind main-menu key S, its notices, and the save itself.
#pragma once

#include <string>
#include <vector>

#include "bests/best_files.h"
#include "shell/session.h"

namespace tvx {

// Draws the menu, reads one key into s.menuKeys.save and carries out its action.
void saveMenu(Session& s, const BestValues& values);
// Main-menu key S: the save menu with the current unsaved bests until its key was Esc; after a
// call that wrote a save (every saveMarker 0) the unsaved bests start afresh, but for a score
// whose file could not take it.
void saveMenuLoop(Session& s);

void showNothingToSaveNotice(Session& s);
void showSavedNotice(Session& s);
// In place of the saved notice when some kinds could not be written: names them with the
// scores they keep, and whether the others were saved.
void showNotSavedNotice(Session& s, const BestValues& values, const std::vector<ExerciseKind>& notSaved);

// Time stamp, player details, one record per kind with a positive score (M, F, B, G), one
// results-log block. Not interactive at program end: placeholders, no warning, no clearing.
// Each kind is taken out of UnsavedBests once its record and its log line are written, so a
// signal in the middle of a save never writes a result twice nor leaves one without its line,
// and a result its file could not take stays.
// A file that fails to be written does not stop the others or the log; its RuntimeError is
// thrown at the end. Returns the kinds whose record could not be written.
std::vector<ExerciseKind> saveBestValues(Session& s, const BestValues& values, bool interactive);

// One stderr line per best in s.lostBests: kind, score and Prozentfaktor_Zeit.
std::string lostBestsMessage(const Session& s);

}  // namespace tvx
