// SPDX-License-Identifier: GPL-3.0-or-later
// Sorting the results of a best-values file by one key, written back in the new order.
#pragma once

#include "bests/best_files.h"
#include "shell/session.h"

namespace tvx {

// D date, N name, G sex (descending), A age, S distraction mark (descending, memorize only),
// P points (descending), Z Prozentfaktor_Zeit.
enum class SortKey : char {
    Date = 'D',
    Name = 'N',
    Sex = 'G',
    Age = 'A',
    Mark = 'S',
    Score = 'P',
    Pfz = 'Z'
};

// The kind menu "Gespeicherte BESTWERTE  SORTIEREN" with M, F, B, G and A (all kinds).
void sortKindMenu(Session& s);
// The key menu for kind-menu letter M, F, B, G or A; a key sorts the file or all four.
void sortKeyMenu(Session& s, char kindLetter);

// Whether `a` must come after `b` by the key; equal keys never do.
bool mustFollow(const BestRecord& a, const BestRecord& b, SortKey key);
// The exchange sort over the whole table, the spare record (index 0) as its buffer.
void sortBestTable(BestTable& table, SortKey key);
// Reads the kind's file, sorts it and writes it back whole; a file without results, or one
// that cannot be read, stays untouched.
void sortBestValuesFile(Session& s, ExerciseKind kind, SortKey key);

}  // namespace tvx
