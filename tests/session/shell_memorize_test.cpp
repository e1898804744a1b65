// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Plays the memorize exercise from the main menu with scripted keys, and checks the distraction
// setting that the exercise uses. Every test takes a fresh Driver, so each case begins in the
// start state and no setting leaks into the next. The program is started first, then keys are
// typed one at a time, and the screen, the session's bests or the result files are read between
// them. Signals are sent while the program waits for a key, so the save on the way out can be read
// back from the driver's directory.
constexpr auto program = test::runCalibratedProgram;

// The menu is recognised by its title alone, at column 23 of row 4; coordinates here are column
// first, then row.
bool showsMemorizeMenu(const Driver& d) {
    return test::textIs(d.screen(), 23, 4, "M E R K E N und W I E D E R G E B E N");
}

TEST(MainMenuMemorize, MOpensTheMenuUntilEsc) {
    for (const char* m : {"M", "m"}) {
        Driver d;
        d.start(program);
        d.type(m);
        ASSERT_TRUE(showsMemorizeMenu(d));
        d.type("x");  // not a key of the menu: it is drawn again
        ASSERT_TRUE(showsMemorizeMenu(d));
        // What the two Returns pass through is not looked at, just that the menu stands there
        // again afterwards.
        d.type("?");
        d.press(key::kReturn);
        d.press(key::kReturn);
        ASSERT_TRUE(showsMemorizeMenu(d));
        d.press(key::kEsc);
        EXPECT_TRUE(showsMainMenu(d));
    }
}

TEST(MainMenuMemorize, AWholeRunEndsBackInTheMemorizeMenu) {
    Driver d;
    d.start(program);
    // Distraction is on with texts after the start, so it has to be switched off first. The next
    // test plays the same run with it on and expects the same 82 points.
    d.type("R");
    d.type("N");  // without distraction
    d.type("M");
    d.type("1");
    test::playRun(d);
    EXPECT_EQ(test::resultLine(d), "   Sie haben  82 von  82 Punkten erreicht.");
    d.press(key::kReturn);
    // The Return before left the result box for the review question; N declines the review and
    // leads straight back to the menu.
    d.type("N");
    ASSERT_TRUE(showsMemorizeMenu(d));
    d.press(key::kEsc);
    ASSERT_TRUE(showsMainMenu(d));
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 82);
}

// A score is final once the result box shows it: a signal on that box, on the review question
// or on the review itself still saves it.
TEST(MainMenuMemorize, AShownScoreIsSavedWhenASignalEndsTheProgramAfterIt) {
    struct Case {
        const char* where;
        const char* keysAfterTheResult;  // R is Return
        int signal;
    };
    // Each case goes one step further than the one before: no key stays on the result box, R leads
    // to the review question, and RJ accepts it and stands in the review.
    const Case cases[] = {
        {"result box", "", 2},
        {"review question", "R", 1},
        {"review", "RJ", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Driver d;
        d.start(program);
        d.type("M");
        d.type("1");
        test::playRun(d);  // distraction on with texts, as after the start
        ASSERT_EQ(test::resultLine(d), "   Sie haben  82 von  82 Punkten erreicht.");
        for (const char* k = c.keysAfterTheResult; *k; ++k) {
            if (*k == 'R') {
                d.press(key::kReturn);
            } else {
                d.type(std::string(1, *k));
            }
        }
        // The signal has to arrive while the program waits for a key, or the case would test
        // another moment than the one it names.
        ASSERT_TRUE(d.waitingForKey());
        d.signal(c.signal);
        ASSERT_TRUE(d.finished());
        // The exit code is 128 plus the signal number: 130 for signal 2, 129 for signal 1 and 143
        // for signal 15.
        EXPECT_EQ(d.exitCode(), 128 + c.signal);
        auto saved = test::readResults(d.dir(), ExerciseKind::Memorize);
        // Exactly one record: the score must be neither lost nor saved twice when the signal comes
        // after the result.
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].score, 82);
        EXPECT_EQ(saved[0].distractionMark, "T");
        EXPECT_NE(test::fileText(d.dir() / "ERGEBNIS.TXT").find("MERK    :      82/ 100/ T\r\n"),
                  std::string::npos);
    }
}

TEST(MainMenuDistraction, RSetsTheDistractionAndTheStatusLineShowsIt) {
    struct Case {
        const char* keys;  // after R
        const char* green;
        const char* blue;  // what follows in white on blue, from column 42
    };
    // Capital and small letters are mixed on purpose, so that both are tried as answers after R.
    const Case cases[] = {
        {"JT", " Jetzt: ein/ Texte ", nullptr},
        {"je", " Jetzt: ein/ Hauptst. Europa ", nullptr},
        {"JA", " Jetzt: ein/ Hauptst. Asien ", nullptr},
        {"Jf", " Jetzt: ein/ Hauptst. Afrika ", nullptr},
        {"JM", " Jetzt: ein/ Hauptst. Amerika ", nullptr},
        {"Js", " Jetzt: ein/ Hauptst. Austral. ", nullptr},
        {"JL", " Jetzt: ein/ Hauptst. Erde ", nullptr},
        {"n", " Jetzt: aus ", "                        <R> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Driver d;
        d.start(program);
        d.type("r");
        for (const char* k = c.keys; *k; ++k) d.type(std::string(1, *k));
        ASSERT_TRUE(showsMainMenu(d));
        const TextScreen& s = d.screen();
        expectText(s, 11, 19, "  STÖREN ein/ aus  ", 1, 15);
        expectText(s, 30, 19, c.green, 2, 15);
        // The length is taken in CP437, where each character is one byte and so one column. "
        // Jetzt: ein/ Texte " has 19 characters and ends before column 49; " Jetzt: aus " has 12
        // and ends before column 42.
        int end = 30 + static_cast<int>(utf8ToCp437(c.green).size());
        // With distraction on, the rest up to column 65 must be plain blue. When it is off, the
        // expected text is 24 blanks from column 42 and then <R>, which puts <R> at column 66, as
        // the last check wants for every case.
        if (c.blue)
            expectText(s, end, 19, c.blue, 1, 15);
        else
            expectArea(s, end, 19, 65, 19, 1);
        expectText(s, 66, 19, "<R>", 1, 15);
    }
}

// The test puts no capitals file into the driver's directory, so a filled page has to come from
// the program's own list. Which countries appear is left open; each one shown needs a name and a
// capital.
TEST(MainMenuDistraction, ACapitalSourceWithoutAFileUsesTheBuiltInCapitals) {
    Driver d;
    d.start(program);
    d.type("R");
    d.type("J");
    d.type("E");
    d.type("M");
    d.type("1");
    d.press(key::kReturn);
    ASSERT_TRUE(test::showsCapitalsToLearn(d.screen())) << test::dump(d.screen());
    for (const auto& c : test::countriesShown(d.screen())) {
        EXPECT_FALSE(c.country.empty());
        EXPECT_FALSE(c.capital.empty());
    }
    EXPECT_FALSE(d.finished());
}

}  // namespace
}  // namespace tvx
