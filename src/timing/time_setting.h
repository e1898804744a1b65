// SPDX-License-Identifier: GPL-3.0-or-later
// The time-setting screen of main-menu key Z and its comparison with the standard wait.
#pragma once

#include "shell/session.h"

namespace tvx {

// Asks for a new Prozentfaktor_Zeit until one from 1 to 9999 is typed; it holds for the rest
// of this run only. Key S then offers compareWithStandardWait.
void timeSettingScreen(Session& s);

// Writes "Standardwartezeit" twice, 26000 nominal ms apart at the Prozentfaktor_Zeit in
// force, and shows the seconds that passed. Sets TimeFactor from Prozentfaktor_Zeit first.
void compareWithStandardWait(Session& s);

}  // namespace tvx
