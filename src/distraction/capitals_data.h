// SPDX-License-Identifier: GPL-3.0-or-later
// The capitals table the program ships: the same 220 records as the file Hauptst.TVX,
// generated at build time from data/capitals.tsv.
#pragma once

#include <array>

#include "distraction/distraction_records.h"

namespace tvx {

const std::array<CapitalRecord, kCapitalRecords>& builtInCapitals();

}  // namespace tvx
