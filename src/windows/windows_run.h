// SPDX-License-Identifier: GPL-3.0-or-later
// The windows exercise: digits shown one by one in framed windows, then typed back into them.
#pragma once

#include <cstdint>

#include "shell/session.h"

namespace tvx {

// Clears the screen in blue, then: '1' to '3' run that grade, '?' or 225 ("ß") show the
// help, every other key nothing more. The outcome is left in s.windowsRun and the windows
// entry of s.bests.
void runMemorizeWindows(Session& s, int gradeKey);

struct WindowsSetup {
    std::int32_t timeFactorPercent;  // TimeFactor x 100
    std::int16_t prozentfaktorZeit;
    int grade;
    std::uint8_t symbolsPerWindow, range, base;  // the alphabet as in makeSymbolString
    bool randomOrder;
};

// Three tasks of the four windows of the cross, then their evaluation.
void runFourWindows(Session& s, const WindowsSetup& setup);
// Three tasks of all nine windows, four of them with symbols, then their evaluation.
void runNineWindows(Session& s, const WindowsSetup& setup);

}  // namespace tvx
