// SPDX-License-Identifier: GPL-3.0-or-later
// The time factor: read from ZEIT.TVX, or calibrated against the clock on the first start.
#pragma once

#include <cstdint>

#include "console/record_file.h"
#include "shell/session.h"
#include "timing/time_records.h"

namespace tvx {

inline constexpr const char* kTimeFileName = "ZEIT.TVX";
inline constexpr std::size_t kTimeRecordSize = 4;

// Tag as a length-prefixed text of one character, then the value little-endian.
Bytes encodeTimeRecord(const TimeRecord& record);
TimeRecord decodeTimeRecord(const Bytes& bytes);  // bytes holds at least 4

// The Prozentfaktor_Zeit that makes `elapsedSeconds` of a wait of P / 100 x 26000 ms last
// 10 s: P / E x 10, rounded, kept within 1..9999 so the value is always usable.
std::int16_t calibratedProzentfaktor(std::int16_t prozentfaktorZeit, std::int64_t elapsedSeconds);

// Fills s.timeRecord from ZEIT.TVX; when the file is missing, calibrates with `prozentfaktorZeit`
// as the current value and writes the result. An unreadable file, or one whose value is below
// 1, shows its notice and leaves s.timeRecord as it was.
void loadOrCalibrateTimeFactor(Session& s, std::int16_t prozentfaktorZeit);

// The explanation shown while the calibration waits.
void calibrationNotice(Session& s);

}  // namespace tvx
