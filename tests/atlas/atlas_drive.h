// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the screens of the atlas down: one capture per screen.
//
//   ATLAS_SCREEN(kShell, "about-box", "main menu, key I") {
//       startProgram(d);
//       d.type("I");
//       return shown(d);
//   }
//
// A capture gets a fresh driver (its own directory, the virtual clock at 0, the fixed seed),
// drives the program to the screen and returns it. Captures stop where the program waits for
// a key, or with stopAtSleeps() at the start of a timed wait; they never sleep.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "atlas/atlas.h"
#include "console/cp437.h"
#include "shell/main_menu.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx::atlas {

// The page shows the groups in this order.
enum Group {
    kStart = 10,
    kShell = 20,
    kTiming = 30,
    kMemorize = 40,
    kDistraction = 50,
    kWindows = 60,
    kLetters = 70,
    kArithmetic = 80,
    kCompetition = 90,
    kBests = 100,
    kTitle = 110,
};

inline Snapshot shown(const test::Driver& d) { return snapshotOf(d.screen()); }

// The whole program in a calibrated directory, waiting in the main menu.
inline void startProgram(test::Driver& d) { d.start(test::runCalibratedProgram); }

// A capture that finds the program elsewhere than it expects fails its screen with the screen
// it found.
inline void expectScreen(const test::Driver& d, bool there, const char* what) {
    if (!there)
        ADD_FAILURE() << "the capture did not reach " << what << "; the screen is\n"
                      << test::dump(d.screen());
}

// The last screen drawn before `predicate` stopped holding, or the last on which it holds.
template <typename Predicate>
Snapshot lastShownWhere(const test::Driver& d, Predicate predicate, const char* what) {
    const auto& presents = d.presents();
    for (std::size_t i = presents.size(); i-- > 0;)
        if (predicate(presents[i].screen)) return snapshotOf(presents[i].screen);
    ADD_FAILURE() << "no screen drawn so far shows " << what << "; the last is\n" << test::dump(d.screen());
    return shown(d);
}

// The first screen drawn on which `predicate` holds.
template <typename Predicate>
Snapshot firstShownWhere(const test::Driver& d, Predicate predicate, const char* what) {
    for (const auto& p : d.presents())
        if (predicate(p.screen)) return snapshotOf(p.screen);
    ADD_FAILURE() << "no screen drawn so far shows " << what << "; the last is\n" << test::dump(d.screen());
    return shown(d);
}

}  // namespace tvx::atlas

#define ATLAS_CONCAT_(a, b) a##b
#define ATLAS_CONCAT(a, b) ATLAS_CONCAT_(a, b)
#define ATLAS_SCREEN(group, name, what)                                                          \
    static ::tvx::atlas::Snapshot ATLAS_CONCAT(atlasCapture, __LINE__)(::tvx::test::Driver & d); \
    static const ::tvx::atlas::Registration ATLAS_CONCAT(atlasRegistration, __LINE__)(           \
        group, name, what, ATLAS_CONCAT(atlasCapture, __LINE__));                                \
    static ::tvx::atlas::Snapshot ATLAS_CONCAT(atlasCapture,                                     \
                                               __LINE__)([[maybe_unused]] ::tvx::test::Driver & d)
