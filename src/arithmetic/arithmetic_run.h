// SPDX-License-Identifier: GPL-3.0-or-later
// One arithmetic game: a first number, then a second one running off in the direction of its
// operation; the result and, while nothing went wrong, the running sum are typed in.
#pragma once

#include <cstdint>

#include "shell/session.h"

namespace tvx {

// A game of grade 1 to 8. Every wait is scaled by `percentage` (a Prozentfaktor_Zeit); the
// answer limits of 12 s and 20 s are not. The game leaves its tasks and outcome in s.gameRun
// and raises `best` (score and scorePfZ := percentage) after every task and at its end.
void runArithmeticGame(Session& s, int grade, KindBest& best, std::int16_t& percentage);

}  // namespace tvx
