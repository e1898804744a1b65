// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing a data directory before the whole program starts in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "console/text_screen.h"
#include "shell/main_menu.h"
#include "support/driver.h"

namespace tvx::test {

// Writes ZEIT.TVX holding this Prozentfaktor_Zeit, so that a program started in `dir` takes it
// over and skips the first-start calibration (26 s of virtual time and a screen of its own).
void writeTimeFile(const std::filesystem::path& dir, std::int16_t prozentfaktorZeit = 100);

// Writes a capitals file of 220 records "Prüfland <n>" / "Prüfstadt <n>", so that a screen shows
// which table the program read.
void writeMarkedCapitals(const std::filesystem::path& file);

// The whole program in a directory that has been calibrated already (Prozentfaktor_Zeit 100),
// so that it starts straight in the main menu.
inline int runCalibratedProgram(Session& s) {
    writeTimeFile(s.dataDir, 100);
    return runProgram(s);
}

// Whether the screen is the main menu: its title stands in its panel.
bool showsMainMenu(const TextScreen& screen);
// The same for what the driven program shows now, with the whole screen when it is not.
::testing::AssertionResult showsMainMenu(const Driver& d);

}  // namespace tvx::test
