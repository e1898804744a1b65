// SPDX-License-Identifier: GPL-3.0-or-later
// talvorex --export: the stored best values of the four best-values files as CSV.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "bests/best_files.h"

namespace tvx {

inline constexpr std::string_view kExportHeader =
    "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit";

// One CSV line of a stored result, texts converted from CP437 to UTF-8, without its line end.
std::string exportLine(ExerciseKind kind, const BestRecord& record);

// A best-values file holds at most 100 records of 39 bytes; one larger than this is not read.
inline constexpr std::size_t kMaxExportBytes = 1u << 20;

// Whether the export takes in the archives that the capacity rule kept beside each file.
enum class ExportArchives { Leave, Include };

// Every result of the files in `dataDir`, kinds in the order M, F, B, G, each file in its
// own order; the spare records are left out. With the archives, each kind's archives come
// first, oldest first, and every line begins with the name of its file (column "Datei"). A
// damaged or unreadable file is named on `err` and skipped, as is one larger than
// kMaxExportBytes; a missing one holds nothing. Reads only. Returns the exit code: 0, or 1
// when a file was skipped or the output failed.
int exportBestValues(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err,
                     ExportArchives archives = ExportArchives::Leave);

}  // namespace tvx
