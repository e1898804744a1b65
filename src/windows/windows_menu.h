// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of the windows exercise and its two-page help.
#pragma once

#include "shell/session.h"

namespace tvx {

// Draws the menu, reads one key into s.menuKeys.windows and passes it to runMemorizeWindows.
void windowsMenu(Session& s);
// "Ablaufplan zu MERKEN und WIEDERGEBEN (mit Fenstern)", two pages, each closed with Return.
void showWindowsHelp(Session& s);

}  // namespace tvx
