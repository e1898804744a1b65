// SPDX-License-Identifier: GPL-3.0-or-later
// The menu of the arithmetic game and its three help pages.
#pragma once

#include <cstdint>

#include "shell/session.h"

namespace tvx {

// Takes `percentage` as the game's working Prozentfaktor_Zeit (s.arithmeticPfZ), draws the
// menu, reads one key into s.menuKeys.arithmetic and acts on it: 1 to 8 start a game that
// raises `best`, ? or ß opens the help, every other key returns.
void arithmeticMenu(Session& s, KindBest& best, std::int16_t percentage);
// "Ablaufplan zu SPIEL mit GRUNDRECHENARTEN", three pages, each closed with Return.
void showGameHelp(Session& s);

}  // namespace tvx
