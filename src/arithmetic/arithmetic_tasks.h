// SPDX-License-Identifier: GPL-3.0-or-later
// The tasks of the arithmetic game: the numbers each grade draws and the divisor search.
#pragma once

#include <cstdint>

#include "arithmetic/arithmetic_records.h"
#include "shell/session.h"

namespace tvx {

// Every right and timely result or sum earns grade + 1 points; twelve tasks with a result
// and a sum each make the possible points.
inline int pointsPerAnswer(int grade) { return grade + 1; }
inline int possiblePoints(int grade) { return 24 * (grade + 1); }

// The divisors of a division are drawn from 2 to limit + 1.
int divisorLimit(int grade);

struct DivisorSearch {
    std::int16_t divisor;
    int tries;
};
// Reseeds, then draws divisors until one divides `first` or `first` tries are used up; after
// the last try the task becomes first : first for a multiple of 5, else first : 1.
DivisorSearch findDivisor(Session& s, std::int16_t first, int limit);

// Reseeds and draws the operation and numbers of one task of grade 1 to 8: odd grades add and
// subtract only, even grades use all four operations.
GameTask drawGameTask(Session& s, int grade);

// The run of the second number, in play-area positions (39 columns, 17 rows, the middle at
// (20, 9)): at step s it stands s cells from the middle in the direction of its operation.
struct PlayAreaPosition {
    int x, y;
};
PlayAreaPosition runPosition(Operation operation, int step);
// Whether the run ends with the number of `length` digits at `p`: the cursor behind it has
// reached the top or bottom row or the last column, or the number stands at the left edge.
bool runEnds(PlayAreaPosition p, int length);

}  // namespace tvx
