// SPDX-License-Identifier: GPL-3.0-or-later
// One letter-arithmetic exercise: the letter values shown for a while, six tasks solved from
// memory of them, the score and, on request, the review.
#pragma once

#include "shell/session.h"

namespace tvx {

// A complete run of grade 1 to 9. The outcome is left in s.letterRun (aborted, score,
// possible points, the tasks and answers) and the letter-arithmetic entry of s.bests.
void runLetterArithmetic(Session& s, int grade);
// The review of the run just finished; it returns as soon as it is drawn.
void showLetterReview(Session& s, int grade);

}  // namespace tvx
