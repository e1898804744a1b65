// The motto screens an exercise run starts on: its slogan or verse fills the screen green on
// blue, and the run draws its panels on top.
#pragma once

#include <string_view>

#include "shell/session.h"

namespace tvx {

// The slogan (cut to 120 characters, then written three times and cut again) in 78-column
// slices from column 2, row r starting at character r.
void showBannerScreen(Session& s, int bg, int fg, int rows, std::string_view slogan);
// The verse of the letter-arithmetic exercise; the only selector is "Verse_Kopfr".
void showVerseScreen(Session& s, int bg, int fg, std::string_view selector);

}  // namespace tvx
