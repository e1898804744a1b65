// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorize/memorize_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/menu_checks.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::repeated;

// Opens the memorize menu in a driven session and compares the screen with fixed texts, positions
// and colours, then follows what a key leads to: a run of one grade, the two help pages, or a
// plain return. startMenu is the common entry; it turns distraction off so that no question comes
// between a string and its input. The program handed to the driver is a single call of
// memorizeMenu, so the driver reports it finished as soon as the menu returns. The key typed can
// then be read back from menuKeys.memorize in the session.
void startMenu(Driver& d) {
    d.start([](Session& s) {
        s.distraction.enabled = false;
        memorizeMenu(s);
        return 0;
    });
}

TEST(MemorizeMenu, TitleColumnsDividerAndFoot) {
    Driver d;
    startMenu(d);
    const TextScreen& s = d.screen();
    test::expectMenuTitle(s, 3, 23, "M E R K E N und W I E D E R G E B E N");
    test::expectTwoGradeColumns(s);

    // Ten grades fill rows 10 to 19 on the left, the other five rows 10 to 14 on the right. In
    // these text checks the last two numbers are the background and the foreground colour.
    const char* left[] = {"   1                     <1>", "   2                     <2>",
                          "   3                     <3>", "   4                     <4>",
                          "   5                     <5>", "   6                     <6>",
                          "   7                     <7>", "   8                     <8>",
                          "   9                     <9>", "  10                     <0>"};
    const char* right[] = {" 11                     <A>", " 12                     <B>",
                           " 13                     <C>", " 14                     <D>",
                           " 15                     <E>"};
    for (int i = 0; i < 10; ++i) {
        expectText(s, 11, 10 + i, left[i], 1, 15);
        expectText(s, 41, 10 + i, "│", 1, 3);
    }
    for (int i = 0; i < 5; ++i) expectText(s, 42, 10 + i, right[i], 1, 15);
    // Grade 15 stands in row 10 + 4 = 14, so blanks in row 15 show that no sixth entry follows in
    // the right column.
    expectText(s, 42, 15, "                           ", 1, 15);
    // Thirty strokes from column 11 end at column 40, which puts the junction in column 41, right
    // below the divider of rows 10 to 19.
    expectText(s, 11, 20, repeated("─", 30) + "┴" + repeated("─", 29), 1, 3);
    expectText(s, 11, 21, "  HILFE                                                <?>", 1, 15);
    expectText(s, 11, 22, "  zurück zum HAUPTMENUE                              <Esc>", 1, 15);
}

TEST(MemorizeMenu, GradeKeysStartTheirGrade) {
    struct Case {
        const char* key;
        int grade;
    };
    // The digits run out at 9, so 0 stands for 10 and the letters take over from 11. Case must not
    // matter: E and e both give 15.
    const Case cases[] = {{"1", 1},  {"9", 9},  {"0", 10}, {"A", 11}, {"b", 12},
                          {"C", 13}, {"d", 14}, {"E", 15}, {"e", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Driver d;
        startMenu(d);
        d.type(c.key);
        expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
        // Typed back perfectly, the result names the grade's maximum and the review its grade.
        test::playRun(d);
        // Return leaves the result box and J opens the review, whose line with the grade proves
        // which run the key started.
        d.press(key::kReturn);
        d.type("J");
        expectText(d.screen(), 5, 14, "Schwierigkeit " + std::to_string(c.grade) + ":");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // The key is kept as typed, without folding its case: b starts grade 12 and is still b
        // here.
        EXPECT_EQ(d.session().menuKeys.memorize, static_cast<unsigned char>(c.key[0]));
    }
}

TEST(MemorizeMenu, OtherKeysAndEscOnlyReturnTheirKey) {
    // F is the letter right after the last grade key E, so it guards the upper end of the accepted
    // letters.
    test::expectKeysReturnAtOnce(startMenu, {key::kEsc, 'F', 'x', '-', key::kReturn, key::kExtended},
                                 [](const Session& s) { return s.menuKeys.memorize; });
}

TEST(MemorizeHelp, QuestionMarkAndSharpSOpenBothPages) {
    // On a German keyboard ß and ? share one key, so the help also opens when Shift is not held.
    for (const char* opener : {"?", "ß"}) {
        SCOPED_TRACE(opener);
        Driver d;
        startMenu(d);
        d.type(opener);
        const TextScreen& p1 = d.screen();
        expectArea(p1, 1, 1, 80, 3, 7);
        expectText(p1, 4, 2, "        Ablaufplan zu MERKEN und Wiedergeben", 7, 4);
        const char* lines[] = {
            "(1)    Im HAUPTMENUE bitte die Taste M drücken.",
            "(2)    Im Menue MERKEN und WIEDERGEBEN den Schwierigkeitsgrad wählen.",
            "(3)    Nach Drücken der RETURN-Taste geht's los.",
            "(4)    Die 1. Vorgabe (eine Zeichenkette) erscheint für eine ",
            "       bestimmte Zeitdauer.",
            "(5)    Eine Aufforderung zum Warten erscheint für eine best. Zeitdauer.",
            "(6)    Falls STOEREN (im HAUPTMENUE) auf 'ein' steht, wird eine ",
            "       Zwischen-Aufgabe gestellt. Erst nach deren Lösung geht's weiter!",
            "       Sehen Sie dazu bitte unter 'Stoeren' im Handbuch nach.",
            "(7)    Eine Aufforderung zum Wiederholen erscheint.",
            "       !!! Bitte erst jetzt etwas eingeben, sonst gibt es Punktabzüge !!!",
            "(8)    Nun bitte die Zeichenkette wiederholen u. RETURN drücken!",
            "(9)    Der Ablauf zu den weiteren Vorgaben (bis zur 6.) ist derselbe",
            "       wie der zur 1.Vorgabe (s. ab (4)!);",
        };
        // Rows 4 and 19 have to be empty, which pins the 14 lines to rows 5 to 18.
        EXPECT_EQ(test::rowText(p1, 4), "");
        for (int i = 0; i < 14; ++i) expectText(p1, 4, 5 + i, lines[i], 1, 15);
        EXPECT_EQ(test::rowText(p1, 19), "");
        expectText(p1, 4, 20, "                                                 Weiter mit RETURN", 1, 15);
        expectArea(p1, 1, 4, 80, 25, 1);

        // Only Return turns the page; after another key the foot of the first page must still
        // stand.
        d.type("x");
        expectText(d.screen(), 4, 20, "                                                 Weiter mit RETURN");
        d.press(key::kReturn);
        const TextScreen& p2 = d.screen();
        expectText(p2, 1, 3, "       Beachten Sie bitte:", 1, 15);
        const char* notes[] = {
            "     - Es spielt keine Rolle, ob große oder kleine Buchstaben ",
            "       eingegeben werden.",
            "     - Bei den Vorgaben erscheinen Leerstellen zwischen den Zeichen.",
            "       Diese braucht man bei der Wiederholung nicht einzugeben.",
            "     - Falls Sie eine Vorgabe nicht wiederholen können, drücken Sie bitte",
            "       die RETURN-Taste (aber erst nach der Aufford. zur Wiederholung!!!).",
            "     - Ein Abbruch der Übungen (durch Esc) ist möglich während das Fenster",
            "       'Mit RETURN gehts' los' und während die Vorgaben gezeigt werden.",
        };
        for (int i = 0; i < 8; ++i) expectText(p2, 1, 5 + i, notes[i], 1, 15);
        expectArea(p2, 1, 14, 80, 14, 7);
        expectText(p2, 1, 14, "       Über die Taste Z im Hauptmenue lassen sich die Wartezeiten ändern.", 7,
                   4);
        expectText(p2, 1, 17, "                                                       Weiter mit RETURN", 1,
                   15);
        EXPECT_FALSE(p2.cursorVisible());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // The cursor stays hidden after the help and the menu have returned, so code that goes on
        // to read input has to show it itself.
        EXPECT_FALSE(d.session().con.screen.cursorVisible());
    }
}

}  // namespace
}  // namespace tvx
