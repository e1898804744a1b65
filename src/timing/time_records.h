// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the time-calibration file.
#pragma once

#include <cstdint>

namespace tvx {

struct TimeRecord {
    char tag = 's';
    std::int16_t prozentfaktor = 100;
    bool operator==(const TimeRecord&) const = default;
};

}  // namespace tvx
