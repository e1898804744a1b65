// SPDX-License-Identifier: GPL-3.0-or-later
// Looking for a data file, and the notice for one that cannot be read.
#pragma once

#include <string_view>

#include "shell/session.h"

namespace tvx {

// True when anything of this name is in the data directory. A directory, a pipe or another
// non-file counts as present: it is then reported as unreadable, never replaced.
bool fileExists(const Session& s, std::string_view name);

// "Die Datei <name> im aktuellen Verzeichnis ist nicht lesbar." with its advice; waits for
// Return, then overpaints itself in blue. The name is shown as given (up to 12 characters).
void showUnreadableFileNotice(Session& s, std::string_view shownName);

}  // namespace tvx
