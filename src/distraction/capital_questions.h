// SPDX-License-Identifier: GPL-3.0-or-later
// The capital-city questions: three countries learnt at the start of a memorize run, asked
// again at its two interrupted presentations.
#pragma once

#include <string>

#include "console/record_file.h"
#include "shell/session.h"

namespace tvx {

inline constexpr std::size_t kCapitalRecordSize = 50;
inline constexpr std::size_t kCountryRoom = 28;
inline constexpr std::size_t kCapitalRoom = 20;

// One 50-byte record of Hauptst.TVX: length byte, 28 bytes country, length byte, 20 bytes
// capital. A length byte beyond its field's room is taken as the room.
CapitalRecord decodeCapitalRecord(const Bytes& record);

// Reads Hauptst.TVX into s.capitals.table, from the data directory or else the installed
// data, or takes the built-in table when neither has it; a file that is there but cannot be
// read as 220 records throws RuntimeError. Then draws the three run countries for the current
// source.
void prepareCapitals(Session& s);

void showCapitalsToMemorize(Session& s);
// The first question of a run; remembers which of the three countries it asked.
void askFirstCapital(Session& s);
// The second question: another of the three countries.
void askSecondCapital(Session& s);
void showWrongCapitalNotice(Session& s);

}  // namespace tvx
