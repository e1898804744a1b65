// SPDX-License-Identifier: GPL-3.0-or-later
// The screens at the end of an arithmetic game: the score, the question whether to compare,
// and the table of all twelve tasks. They read s.gameRun and change nothing.
#pragma once

#include "shell/session.h"

namespace tvx {

void showGameEnd(Session& s, int grade);
void showGameResults(Session& s, int grade);

}  // namespace tvx
