// SPDX-License-Identifier: GPL-3.0-or-later
// The motto screens an exercise run starts on: its slogan or verse fills the screen green on
// blue, and the run draws its panels on top.
#pragma once

#include <span>
#include <string_view>

#include "shell/screen_kit.h"
#include "shell/session.h"

namespace tvx {

// The slogan (cut to 120 characters, then written three times and cut again) in 78-column
// slices from column 2, row r starting at character r.
void showBannerScreen(Session& s, int bg, int fg, int rows, std::string_view slogan);
// The verse of the letter-arithmetic exercise; the only selector is "Verse_Kopfr".
void showVerseScreen(Session& s, int bg, int fg, std::string_view selector);

// The start panel (27,9)-(54,11) in `panelColour` over the motto screen just drawn. Its shadow
// (29,10)-(56,12) shows the motto's own characters beneath it in dark grey on black, so it looks
// like a darkened view of the motto; the panel says "Mit RETURN geht's los!".
void drawStartPanel(Session& s, int panelColour, std::span<const ScreenText> underShadow);
// Waits on the start panel for Return or Esc; other keys do nothing. Esc takes the panel away
// and asks the abort question of `code`. True when the run goes on.
bool passStartPanel(Session& s, char code);

}  // namespace tvx
