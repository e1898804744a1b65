// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/start_screens.h"

#include <algorithm>
#include <string>

#include "shell/dialogs.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Fills the window with a motto cut out of one text, lays a start panel over it and waits for a
// key. Both motto screens take their rows from slice, whose positions count from 1. The motto has
// to be drawn before drawStartPanel, which covers part of it, and passStartPanel then decides
// whether the run goes on.
constexpr std::string_view kVerse =
    "* Also lautet ein Beschluß, daß der Mensch was lernen muß. Nicht allein das ABC bringt den "
    "Menschen in die Höh'; nicht allein im Schreiben, Lesen übt sich ein vernünftig Wesen. Auch in "
    "allen Rechnungssachen soll der Mensch sich Mühe machen **"_cp;

// Characters `from` to `to` (1-based, inclusive) of a text, cut where the text ends.
std::string_view slice(std::string_view text, std::size_t from, std::size_t to) {
    // Past the end, the subtraction below would wrap and substr could throw, so such a row comes
    // out empty.
    if (from > text.size()) return {};
    return text.substr(from - 1, std::min(to, text.size()) - from + 1);
}

}  // namespace

void showBannerScreen(Session& s, int bg, int fg, int rows, std::string_view slogan) {
    std::string t(slogan.substr(0, 120));
    // Three copies fill the 120 characters once the slogan has 40. One of 30 gives 90, so row 20
    // holds characters 20 to 90.
    t = (t + t + t).substr(0, 120);
    setColours(s, bg, fg);
    clearWindow(s);
    for (int r = 1; r <= rows; ++r) {
        const auto from = static_cast<std::size_t>(r);
        writeAt(s, 2, r, slice(t, from, from + 77));
    }
}

void showVerseScreen(Session& s, int bg, int fg, std::string_view selector) {
    // Another selector names no verse: the screen is cleared and stays empty.
    std::string_view v = selector == "Verse_Kopfr" ? kVerse : std::string_view{};
    setColours(s, bg, fg);
    clearWindow(s);
    if (v.empty()) return;
    for (int block = 0; block < 6; ++block) {
        int row = block * 4 + 1;
        writeAt(s, 2, row, slice(v, 1, 78));
        writeAt(s, 2, row + 1, slice(v, 79, 156));
        writeAt(s, 2, row + 2, slice(v, 157, 234));
        // The verse's last 8 characters leave the cursor in mid-row; the write that follows adds
        // its first 70, making 78 again.
        writeAt(s, 2, row + 3, slice(v, 235, 242));
        write(s, slice(v, 1, 70));
    }
    writeAt(s, 2, 25, slice(v, 1, 78));
}

void drawStartPanel(Session& s, int panelColour, std::span<const ScreenText> underShadow) {
    // The shadow lies two columns right and one row down, and is drawn first so that the panel
    // covers the rest.
    window(s, 29, 10, 56, 12);
    clearInColours(s, colour::kBlack, colour::kDarkGrey);
    writeTexts(s, underShadow);
    window(s, 27, 9, 54, 11);
    clearInColours(s, panelColour, colour::kWhite);
    writeAt(s, 4, 2, "Mit RETURN geht's los!");
}

bool passStartPanel(Session& s, char code) {
    for (;;) {
        const int k = readKey(s);
        if (k == key::kReturn) return true;
        if (k == key::kEsc) break;
    }
    eraseShadowPanel(s, {27, 9, 54, 11});
    // A declined abort returns true: the run goes on without a Return.
    return !abortWanted(s, code);
}

}  // namespace tvx
