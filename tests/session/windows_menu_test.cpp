// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "support/driver.h"
#include "support/menu_checks.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::repeated;

// Runs the menu of the windows exercise on a test driver and compares the screens it leaves with
// the expected text, position and colours. startMenu is the common entry: it runs windowsMenu and
// hands back the key stored in the session, so a test can look at the stored key as well as at the
// screen. From there a key takes one of three ways: a grade key leads into a run, a help key into
// two pages of text, and another key straight out of the menu.
void startMenu(Driver& d) {
    d.start([](Session& s) {
        windowsMenu(s);
        return s.menuKeys.windows;
    });
}

// Looks at the menu before a key is pressed. The grades stand left of the divider in column 41;
// the right half has to stay blank.
TEST(WindowsMenu, TheScreenRowByRow) {
    Driver d;
    startMenu(d);
    const TextScreen& s = d.screen();
    test::expectMenuTitle(s, 3, 15, "M E R K E N und W I E D E R G E B E N (mit Fenstern)");
    test::expectTwoGradeColumns(s);
    expectText(s, 11, 10, "   1                     <1>", 1, 15);
    expectText(s, 11, 11, "   2                     <2>", 1, 15);
    expectText(s, 11, 12, "   3                     <3>", 1, 15);
    // Below the three grades the left half is blank from column 11 to 40, right up to the divider.
    for (int row = 13; row <= 19; ++row) EXPECT_EQ(test::textAt(s, 11, row, 30), std::string(30, ' ')) << row;
    for (int row = 10; row <= 19; ++row) {
        expectText(s, 41, row, "│", 1, 3);
        EXPECT_EQ(test::textAt(s, 42, row, 31), std::string(31, ' ')) << row;
    }
    // The rule spans 30 + 1 + 29 = 60 columns from column 11 on, so the joint falls on column 41,
    // exactly under the divider checked above.
    expectText(s, 11, 20, repeated("─", 30) + "┴" + repeated("─", 29), 1, 3);
    expectText(s, 11, 21, "  HILFE                                                <?>", 1, 15);
    expectText(s, 11, 22, "  zurück zum HAUPTMENUE                              <Esc>", 1, 15);
    expectArea(s, 1, 1, 80, 2, 1);
    expectArea(s, 1, 23, 80, 25, 1);
}

TEST(WindowsMenu, EveryOtherKeyIsStoredAndOnlyReturns) {
    // The grade keys 1 to 3 and the two help keys are missing from this list because they lead to
    // further screens. Esc and code 0 are stored like ordinary keys.
    test::expectKeysReturnAtOnce(startMenu, {'4', '9', '0', 'a', 'F', ' ', key::kEsc, 0},
                                 [](const Session& s) { return s.menuKeys.windows; });
}

// The key must already be stored while the run still waits on its start screen, not only once the
// menu returns.
TEST(WindowsMenu, AGradeKeyStartsItsRun) {
    Driver d;
    startMenu(d);
    d.type("2");
    EXPECT_EQ(d.session().menuKeys.windows, '2');
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!", 3, 15);
}

TEST(WindowsHelp, BothPagesOpenWithQuestionMarkOrSharpS) {
    // Both keys have to show the same two pages; they differ only in the key stored at the end.
    for (const char* k : {"?", "ß"}) {
        SCOPED_TRACE(k);
        Driver d;
        startMenu(d);
        d.type(k);
        const TextScreen& p1 = d.screen();
        expectArea(p1, 1, 1, 80, 3, 7);
        expectText(p1, 4, 2, "       Ablaufplan zu MERKEN und WIEDERGEBEN (mit Fenstern)", 7, 4);
        // Text lines fill 77 columns from column 4, which reaches the right edge at column 80.
        EXPECT_EQ(test::textAt(p1, 4, 4, 77), std::string(77, ' '));
        expectText(p1, 4, 5, " (1)   Im HAUPTMENUE bitte die Taste F drücken.", 1, 15);
        expectText(p1, 4, 6, " (2)   Im Menue MERKEN und WIEDERGEBEN (mit Fenstern) den", 1, 15);
        expectText(p1, 4, 9, " (4)   Die Ankündigung 'Aufgabe 1' erscheint für eine bestimmte Zeitdauer.", 1,
                   15);
        expectText(p1, 4, 12, "       In jedem Falle sind 4 dieser Fenster mit Ziffern oder ", 1, 15);
        expectText(p1, 4, 14, "       Merken Sie sich bitte, welches Fenster welchen Inhalt hatte.", 1, 15);
        EXPECT_EQ(test::rowText(p1, 15), "");
        expectText(p1, 4, 16, " (6)   Eine Aufforderung zum Wiederholen erscheint für kurze Zeit.", 1, 15);
        expectText(p1, 4, 21, "       drücken Sie bitte nur die RETURN-Taste.", 1, 15);
        EXPECT_EQ(test::rowText(p1, 22), "");
        expectText(p1, 4, 23, std::string(52, ' ') + "Weiter mit RETURN", 1, 15);
        EXPECT_EQ(test::rowText(p1, 24), "");
        // The margin left of the text keeps the background 1 below the heading, so no page line
        // may start before column 4.
        expectArea(p1, 1, 4, 3, 25, 1);

        d.type("x");  // only Return turns the page
        expectText(d.screen(), 4, 2, "       Ablaufplan zu MERKEN und WIEDERGEBEN (mit Fenstern)");
        d.press(key::kReturn);
        const TextScreen& p2 = d.screen();
        EXPECT_EQ(test::rowText(p2, 1), "");
        expectText(p2, 4, 2, " (8)   Ebenso werden die Inhalte der weiteren Fenster abgefragt", 1, 15);
        expectText(p2, 4, 4, " (9)   Dieser Ablauf [ab (4)] wiederholt sich nun für die 2. und 3. Aufgabe.",
                   1, 15);
        expectText(p2, 4, 5, "(10)   Nach Bearbeitung der 3 Aufgaben erscheint ein Ergebnis-Fenster,", 1, 15);
        expectText(p2, 4, 9, repeated("─", 75) + "  ", 1, 15);
        expectText(p2, 4, 10, "       Beachten Sie bitte:", 1, 15);
        EXPECT_EQ(test::rowText(p2, 11), "");
        expectText(p2, 4, 12, "     - Es spielt keine Rolle, ob große oder kleine Buchstaben ", 1, 15);
        expectText(p2, 4, 16, "     - Falls Sie einen Fenster-Inhalt nicht wiederholen können,", 1, 15);
        expectText(p2, 4, 19, "       'Mit RETURN geht's los' und während die Fenster-Inhalte", 1, 15);
        expectText(p2, 4, 20, "       gezeigt werden.", 1, 15);
        EXPECT_EQ(test::rowText(p2, 21), "");
        // The bar's text covers only columns 1 to 78; the area check makes sure that the colour
        // runs on to column 80.
        expectArea(p2, 1, 22, 80, 22, 7);
        expectText(p2, 1, 22,
                   "          Über die Taste Z im Hauptmenue lassen sich die Wartezeiten ändern.  ", 7, 4);
        EXPECT_EQ(test::rowText(p2, 23), "");
        expectText(p2, 4, 24, std::string(52, ' ') + "Weiter mit RETURN", 1, 15);
        EXPECT_FALSE(p2.cursorVisible());
        d.press(key::kReturn);
        // Return on the second page leaves the menu altogether instead of showing it again.
        ASSERT_TRUE(d.finished());
        // The stored key is a code page 437 byte, not UTF-8. The cast matters for ß: it is byte
        // 225 there, which a signed char would turn into -31 and so miss the stored value.
        EXPECT_EQ(d.session().menuKeys.windows, static_cast<unsigned char>(utf8ToCp437(k)[0]));
    }
}

}  // namespace
}  // namespace tvx
