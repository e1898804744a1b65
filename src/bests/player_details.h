// SPDX-License-Identifier: GPL-3.0-or-later
// The player's details and the time stamp that label every save.
#pragma once

#include <string>

#include "bests/best_records.h"
#include "shell/session.h"

namespace tvx {

// Reads the date and time of day into s.stamp.
void takeTimeStamp(Session& s);
// "dd.mm./hh:mm", the form every record and the results log carry.
std::string timeStamp(const TimeStampParts& parts);

// Clears the screen white on blue and shows the cursor; then asks name, sex and age
// (interactive) or fills the placeholders "---", "-" and age 0 of a save at program end.
void enterPlayerDetails(Session& s, bool interactive);

}  // namespace tvx
