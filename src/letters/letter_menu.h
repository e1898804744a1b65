// SPDX-License-Identifier: GPL-3.0-or-later
// The letter-arithmetic menu and its help.
#pragma once

#include "shell/session.h"

namespace tvx {

// Draws the menu, reads one key into s.menuKeys.letters and acts on it: 1-9 start a run of
// that grade, ? or ß open the help, every other key returns.
void letterMenu(Session& s);
// "Ablaufplan zu RECHNEN mit BUCHSTABEN", closed with Return.
void showLetterHelp(Session& s);

}  // namespace tvx
