// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu, its about box, and the start and end of the program.
#pragma once

#include "shell/session.h"

namespace tvx {

// The program: start-up, the main-menu loop, the end. Returns the process exit code:
// 0 after the farewell, 128 + signal when a signal ended it.
int runProgram(Session& s);

// Draws the main menu, reads one key into s.menuKeys.main and carries out its action.
void mainMenu(Session& s);
void aboutBox(Session& s);

}  // namespace tvx
