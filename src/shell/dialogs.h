// SPDX-License-Identifier: GPL-3.0-or-later
// The abort question and notice every exercise shares, and the short exercise labels.
//
// Codes: m memorize, f memorize with windows, b letter arithmetic, s arithmetic game on its
// start screen, S arithmetic game during play, z the game ended by two errors, w competition.
#pragma once

#include "shell/session.h"

namespace tvx {

// Draws the question and returns at once; the caller reads J/N (readYesNo).
void confirmAbort(Session& s, char code);
// Draws the notice, waits for Return, overpaints it in blue.
void showAbortNotice(Session& s, char code);
// The whole abort question of an exercise after Esc: asks, reads J or N, paints the question
// and its shadow blue again, and on J shows the notice. True when the user broke off.
bool abortWanted(Session& s, char code);
// Writes the label of a kind (M F B G A, either case) or an aborted part (h k i l) at the cursor.
void exerciseLabel(Session& s, char code);

}  // namespace tvx
