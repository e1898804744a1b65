// SPDX-License-Identifier: GPL-3.0-or-later
// The distraction settings: switched on or off, and the source that interrupts a presentation.
#pragma once

#include "shell/session.h"

namespace tvx {

// Asks whether distraction is allowed; on yes the source menu follows.
void distractionMenu(Session& s);
// Waits for one of the source keys; there is no way back without a choice.
void distractionSourceMenu(Session& s);

}  // namespace tvx
