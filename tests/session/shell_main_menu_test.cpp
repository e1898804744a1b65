// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Session body for the tests that need the full start-up. The driver runs it until the main menu
// waits for a key, and each key then carries it on to its next wait, so a test can read the screen
// or change d.session() in between. The status line test calls mainMenu directly instead, because
// it sets the distraction before the menu is first drawn.
constexpr auto program = test::runCalibratedProgram;

TEST(MainMenu, TitleAndMenuRowsStandWhereTheyBelong) {
    Driver d;
    d.start(program);
    const TextScreen& s = d.screen();
    expectText(s, 32, 4, "H A U P T M E N U E", 2, 15);
    expectText(s, 12, 3, "┌────", 2, 15);
    expectText(s, 69, 5, "┘", 2, 15);
    expectArea(s, 72, 4, 72, 6, 0);  // the title's shadow
    // The lower shadow lies in row 6, right under the frame's last row, and meets the right-hand
    // strip at column 72.
    expectArea(s, 13, 6, 72, 6, 0);
    expectText(s, 11, 8, "  ZIEL                                               TASTE", 1, 15);
    // Rows 15 and 20 are missing here because they hold rules, and row 19 because its text depends
    // on the distraction setting; both are checked apart from this table.
    const std::pair<int, const char*> rows[] = {
        {10, "  MERKEN und WIEDERGEBEN                               <M>"},
        {11, "  MERKEN und WIEDERGEBEN (Mit Fenstern)                <F>"},
        {12, "  mit BUCHSTABEN RECHNEN                               <B>"},
        {13, "  SPIEL mit GRUNDRECHENARTEN                           <G>"},
        {14, "  WETTBEWERB                                           <W>"},
        {16, "  ZEITEINSTELLUNG                                      <Z>"},
        {17, "  BESTE ERGEBNISSE seit letztem Speichern ZEIGEN       <E>"},
        {18, "  ERGEBNISSE SPEICHERN/ SORTIEREN/ ZEIGEN/ LÖSCHEN     <S>"},
        {21, "  INFO                                                 <I>"},
        {22, "  PROGRAMM BEENDEN                                   <Esc>"},
    };
    for (auto [row, text] : rows) expectText(s, 11, row, text, 1, 15);
    for (int row : {15, 20}) {
        expectText(s, 11, row, "────────────────────────────────────────────────────────────", 1, 2);
    }
    expectText(s, 11, 9, "════════════════════════════════════════════════════════════", 1, 2);
}

// The source is named only while distraction is on: the third case has Europe set, yet the line
// says no more than "aus".
TEST(MainMenu, StatusLineShowsTheDistractionSetting) {
    struct Case {
        bool enabled;
        DistractionSource source;
        const char* green;
    };
    const Case cases[] = {
        {true, DistractionSource::Texts, " Jetzt: ein/ Texte "},
        {true, DistractionSource::Oceania, " Jetzt: ein/ Hauptst. Austral. "},
        {false, DistractionSource::Europe, " Jetzt: aus "},
    };
    for (const Case& c : cases) {
        Driver d;
        d.start([&](Session& s) {
            s.distraction = {c.enabled, c.source};
            mainMenu(s);
            return 0;
        });
        const TextScreen& s = d.screen();
        expectText(s, 11, 19, "  STÖREN ein/ aus  ", 1, 15);
        expectText(s, 30, 19, c.green, 2, 15);
        expectText(s, 66, 19, "<R>", 1, 15);
        // " Jetzt: aus " is 12 characters long, so it ends in column 41. From 42 on the line must
        // be blue blanks up to the <R> in column 66, with nothing left of a source name.
        if (!c.enabled) expectText(s, 42, 19, "                        <R> ", 1, 15);
    }
}

TEST(MainMenu, StartsWithDistractionOnAndTexts) {
    Driver d;
    d.start(program);
    expectText(d.screen(), 30, 19, " Jetzt: ein/ Texte ", 2, 15);
}

TEST(MainMenu, InfoShowsTheAboutBoxUntilAnyKey) {
    Driver d;
    d.start(program);
    d.type("i");
    expectText(d.screen(), 27, 5, "      TALVOREX 1.0", 3, 15);
    expectArea(d.screen(), 27, 4, 52, 16, 3);
    // The shadow is two columns wide and one row lower than the box, which ends at column 52 and
    // row 16.
    expectArea(d.screen(), 53, 5, 54, 17, 0);
    d.type("x");
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
}

TEST(MainMenu, AnExtendedKeyIsTwoKeysRedrawThenItsSecondCode) {
    Driver d;
    d.start(program);
    // A changed setting shows only if the menu is drawn anew: the 0 alone must do that.
    d.session().distraction.enabled = false;
    d.press(0);
    EXPECT_EQ(d.session().menuKeys.main, 0);
    expectText(d.screen(), 30, 19, " Jetzt: aus ", 2, 15);
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
    // Then the second code is a key of its own: 73 is "I".
    d.press(key::kPgUp);
    expectText(d.screen(), 27, 5, "      TALVOREX 1.0");
}

// Every answer gets a fresh program, since a yes ends it. The refused keys are pressed before the
// yes, which shows that they neither close the dialog nor spoil the later answer.
TEST(QuitConfirmation, NoReturnsYesQuitsOtherKeysKeepTheDialog) {
    for (const char* no : {"N", "n"}) {
        Driver d;
        d.start(program);
        d.press(key::kEsc);
        expectText(d.screen(), 28, 9, "Programm wirklich beenden?", 7, 4);
        expectText(d.screen(), 38, 11, " J/ N", 7, 4);
        d.type(no);
        expectText(d.screen(), 32, 4, "H A U P T M E N U E");
        EXPECT_FALSE(d.finished());
    }
    for (const char* yes : {"J", "j"}) {
        Driver d;
        d.start(program);
        d.press(key::kEsc);
        // The Esc that opened the dialog does not also cancel it; only N leads back to the menu.
        d.press(key::kEsc);  // ignored
        d.type("x");         // ignored
        EXPECT_FALSE(d.finished());
        expectText(d.screen(), 28, 9, "Programm wirklich beenden?", 7, 4);
        d.type(yes);
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(d.exitCode(), 0);
    }
}

// The wait is the percentage times 60 ms: 6000 ms at 100, 3000 ms at 50 and 2280 ms at 38.
TEST(QuitConfirmation, FarewellLastsTimeFactorTimesSixSeconds) {
    for (int pfz : {100, 50, 38}) {
        Driver d;
        d.start(program);
        // The start-up has set the time settings; change them while the menu waits.
        d.session().time.prozentfaktorZeit = static_cast<std::int16_t>(pfz);
        // The time factor is derived from the percentage, so it has to be computed anew after the
        // field is changed by hand.
        d.session().time.recomputeTimeFactor();
        d.press(key::kEsc);
        d.type("J");
        ASSERT_TRUE(d.finished());
        const auto& p = d.presents();
        // The farewell screen, then the restored console drawn after the wait.
        ASSERT_GE(p.size(), 2u);
        // The last present is the restored console, so the farewell is the one before it. The gap
        // between their times is the length of the wait.
        const auto& farewell = p[p.size() - 2];
        expectText(farewell.screen, 30, 9, "Bis dann mal wieder!", 1, 15);
        EXPECT_EQ(p.back().atMs - farewell.atMs, pfz * 60);
        const TextScreen& last = p.back().screen;
        expectArea(last, 1, 1, 80, 25, 0);
        // A blank black screen does not show its text colour, so one cell is checked for white.
        // The cursor must be back on and NumLock off when the program has ended.
        EXPECT_EQ(last.cell(40, 12).fg, 15);
        EXPECT_TRUE(last.cursorVisible());
        EXPECT_FALSE(d.backend().numLock());
    }
}

TEST(Program, SwitchesNumLockOnAtStart) {
    Driver d;
    d.start(program);
    EXPECT_TRUE(d.backend().numLock());
}

// SIGTERM is 15, so the exit code is 143. The signal path must also switch NumLock off again, as
// the normal end does.
TEST(Program, ASignalEndsTheProgramWithItsExitCode) {
    Driver d;
    d.start(program);
    d.signal(15);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 128 + 15);
    EXPECT_FALSE(d.backend().numLock());
}

// After R the first key answers yes or no in either case, and only a yes is followed by a letter
// for the source; "n" alone returns to the menu.
TEST(MainMenuDistraction, RSetsTheDistractionAndTheStatusLineShowsIt) {
    struct Case {
        const char* keys;  // after R
        const char* green;
        const char* blue;  // what follows in white on blue, from column 42
    };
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
        d.typeEach(c.keys);
        ASSERT_TRUE(showsMainMenu(d));
        const TextScreen& s = d.screen();
        expectText(s, 11, 19, "  STÖREN ein/ aus  ", 1, 15);
        expectText(s, 30, 19, c.green, 2, 15);
        // In CP437 one byte is one column, so the size gives the first column after the green
        // part: " Jetzt: ein/ Texte " has 19 characters and ends before column 49.
        int end = 30 + static_cast<int>(utf8ToCp437(c.green).size());
        // With distraction off the text up to <R> is compared as well; with it on, only the blue
        // background from there to column 65.
        if (c.blue)
            expectText(s, end, 19, c.blue, 1, 15);
        else
            expectArea(s, end, 19, 65, 19, 1);
        expectText(s, 66, 19, "<R>", 1, 15);
    }
}

TEST(MainMenuDistraction, ACapitalSourceWithoutAFileUsesTheBuiltInCapitals) {
    Driver d;
    d.start(program);
    // The keys run through three screens: R, J and E choose Europe's capitals, M opens the
    // memorize menu, and 1 with Return leads to the first list to learn. The test itself puts no
    // capitals file in place.
    d.typeEach("RJEM1\r");
    ASSERT_TRUE(test::showsCapitalsToLearn(d.screen())) << test::dump(d.screen());
    // Each country must come with its capital; an empty half would mean that the built-in list was
    // not filled in properly.
    for (const auto& c : test::countriesShown(d.screen())) {
        EXPECT_FALSE(c.country.empty());
        EXPECT_FALSE(c.capital.empty());
    }
    EXPECT_FALSE(d.finished());
}

}  // namespace
}  // namespace tvx
