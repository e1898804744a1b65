// SPDX-License-Identifier: GPL-3.0-or-later
// The first start's calibration, the time file's notice and the time-setting screen.
#include <fstream>

#include "atlas/atlas_drive.h"

namespace tvx::atlas {
namespace {

ATLAS_SCREEN(kTiming, "calibration-notice",
             "the first start in an empty folder, during the calibration's wait") {
    // Set before the start, because the calibration waits without any key being pressed first.
    // After start() it would be too late to hold that wait.
    d.stopAtSleeps(true);
    d.start(runProgram);
    expectScreen(d, d.sleeping(), "the calibration's wait");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "calibration-done",
             "the first start in an empty folder, after the calibration's wait") {
    // The same start without stopping: the calibration's wait passes within this call, and the
    // program rests at the Return it asks for afterwards.
    d.start(runProgram);
    expectScreen(d, d.waitingForKey(), "the calibration's Return");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "notice-unreadable-time-file", "a start with a ZEIT.TVX of two bytes") {
    // The file must be there before the program starts. The stream is a temporary, so it is
    // flushed and closed at the end of this statement. The hex escape ends before the s, which is
    // no hex digit, so exactly two bytes are written.
    std::ofstream(d.dir() / "ZEIT.TVX", std::ios::binary) << "\x01s";
    d.start(runProgram);
    return shown(d);
}

void openTimeSetting(test::Driver& d) {
    startProgram(d);
    d.type("Z");
}

ATLAS_SCREEN(kTiming, "time-setting",
             "main menu, Z: the value in force and the field waiting for a new one") {
    openTimeSetting(d);
    return shown(d);
}

ATLAS_SCREEN(kTiming, "time-setting-typing", "main menu, Z, 85 typed and not yet ended by Return") {
    openTimeSetting(d);
    // No Return yet, so the value is not taken over. The screens below use typeLine, which ends
    // the line.
    d.type("85");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "time-setting-accepted",
             "main menu, Z, 85 and Return: the way back and the comparison offered") {
    openTimeSetting(d);
    d.typeLine("85");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "time-setting-refused",
             "main menu, Z, abc and Return: the screen drawn again for a new value") {
    openTimeSetting(d);
    d.typeLine("abc");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "standard-wait-comparison",
             "main menu, Z, 85, Return, S: the explanation before the comparison") {
    openTimeSetting(d);
    d.typeLine("85");
    d.type("S");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "standard-wait-comparison-running",
             "main menu, Z, 85, Return, S, Return: during the standard wait") {
    openTimeSetting(d);
    d.typeLine("85");
    d.type("S");
    // Comes after the S, so that the explanation is passed first and the Return below stops in the
    // standard wait.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    expectScreen(d, d.sleeping(), "the standard wait");
    return shown(d);
}

ATLAS_SCREEN(kTiming, "standard-wait-comparison-result",
             "main menu, Z, 85, Return, S, Return: the seconds measured") {
    openTimeSetting(d);
    d.typeLine("85");
    d.type("S");
    // The same keys without stopping: the wait runs to its end and the measured seconds are on
    // screen.
    d.press(key::kReturn);
    return shown(d);
}

}  // namespace
}  // namespace tvx::atlas
