// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu, the about box and the way out.
#include "atlas/atlas_drive.h"

namespace tvx::atlas {
namespace {

ATLAS_SCREEN(kShell, "main-menu", "the main menu right after the start: distraction on, with texts") {
    startProgram(d);
    return shown(d);
}

ATLAS_SCREEN(kShell, "main-menu-distraction-off",
             "the main menu after the distraction was switched off (R, N)") {
    startProgram(d);
    d.type("R");
    // N answers the question that R brings up and leads back to the main menu, which now shows the
    // distraction as off.
    d.type("N");
    return shown(d);
}

ATLAS_SCREEN(kShell, "main-menu-capitals-of-the-world",
             "the main menu after the distraction was set to the capitals of all continents (R, J, L)") {
    startProgram(d);
    d.type("R");
    d.type("J");
    // R asks about the distraction, J opens the menu of sources and L picks the capitals of all
    // continents. The main menu is on screen again after the last key.
    d.type("L");
    return shown(d);
}

ATLAS_SCREEN(kShell, "about-box", "main menu, key I") {
    startProgram(d);
    d.type("I");
    return shown(d);
}

ATLAS_SCREEN(kShell, "quit-question", "main menu, Esc") {
    startProgram(d);
    d.press(key::kEsc);
    return shown(d);
}

ATLAS_SCREEN(kShell, "farewell", "main menu, Esc, J: the six seconds of the farewell") {
    startProgram(d);
    d.press(key::kEsc);
    // Switched on before the J, which starts the farewell. Otherwise the six seconds would pass
    // within that key press and the program would be over, as in program-end.
    d.stopAtSleeps(true);
    d.type("J");
    expectScreen(d, d.sleeping(), "the farewell's wait");
    return shown(d);
}

ATLAS_SCREEN(kShell, "program-end", "what the program leaves behind when it ends: main menu, Esc, J") {
    startProgram(d);
    d.press(key::kEsc);
    d.type("J");
    // Stopping is off here, so the J runs through the farewell's wait to the end. The check makes
    // sure that the program has really returned before its last screen is taken.
    expectScreen(d, d.finished(), "the end of the program");
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
