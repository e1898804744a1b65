// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting stored results "von hinten": the last n results of a file are cut off.
#pragma once

#include "shell/session.h"

namespace tvx {

// The warning screen, then on Return the kind menu "Gespeicherte BESTWERTE  LÖSCHEN".
void deleteKindMenu(Session& s);
// Shows how many results the kind's file holds, asks n (0 to that count), cuts the last n off.
void deleteLastGroups(Session& s, ExerciseKind kind);

}  // namespace tvx
