// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file or folder could not be used, in the program's own German words: the one table
// every message that names a reason takes its words from, so the same fault reads the same
// everywhere and no English text of the system lands inside a German sentence.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tvx {

// The reason for an errno value: "keine Berechtigung", "der Datenträger ist voll", ...; a value
// without words of its own is named by its number and symbol ("Systemfehler 71, EPROTO").
std::string errnoText(int errnoValue);

// The reason an exception gives, in the same words: a system error and a lack of memory by the
// table (their own texts are the system's English), any other exception by its own text.
std::string exceptionText(const std::exception& e);

// For a name that holds something else than a plain file (a directory, a pipe, a device).
inline constexpr std::string_view kNotARegularFile = "keine gewöhnliche Datei";

}  // namespace tvx
