// SPDX-License-Identifier: GPL-3.0-or-later
// One memorize exercise: six strings shown, held through a pause, typed back.
#pragma once

#include <string>

#include "shell/session.h"

namespace tvx {

// A complete run of grade 1 to 15. The outcome is left in s.memorizeRun and the memorize
// entry of s.bests.
void runMemorize(Session& s, int grade);

// Deletes every blank; the other characters keep their order.
void removeBlanks(std::string& text);
// Turns a to z into A to Z; everything else, umlauts included, stays as it is.
void upperCaseText(std::string& text);

}  // namespace tvx
