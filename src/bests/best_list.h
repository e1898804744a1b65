// SPDX-License-Identifier: GPL-3.0-or-later
// Paging through the results stored in a best-values file, 16 to a page, in file order.
#pragma once

#include <cstddef>

#include "bests/best_files.h"
#include "shell/session.h"

namespace tvx {

inline constexpr std::size_t kBestRowsPerPage = 16;

// The kind menu "Gespeicherte BESTWERTE  ZEIGEN"; a kind key opens its list.
void showKindMenuForList(Session& s);
// Reads the kind's file and shows its results page by page; returns after the last Return.
void showBestList(Session& s, ExerciseKind kind);
// Clears the list window (1,7)-(80,25) and writes records first to last (1-based file
// positions, 2 being the first result) at window rows record - offset.
void writeBestRows(Session& s, const BestTable& table, std::size_t first, std::size_t last,
                   std::size_t offset);

}  // namespace tvx
