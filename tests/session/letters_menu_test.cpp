// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "letters/letter_menu.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/menu_checks.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::repeated;

// Runs the letter-arithmetic menu as a whole program and checks its screen, the nine grade keys,
// the keys that merely leave it, and the help page. startMenu hands letterMenu to the Driver, so
// d.finished() means that the menu itself has returned. Each test types keys, compares the screen
// cell by cell, and afterwards reads the key that ended the menu from menuKeys.letters in the
// session, which can still be read once the program is over.
void startMenu(Driver& d) {
    d.start([](Session& s) {
        letterMenu(s);
        return 0;
    });
}

TEST(LetterMenu, TitleGradesAndFoot) {
    Driver d;
    startMenu(d);
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 2, 1);
    test::expectMenuTitle(s, 5, 23, "R E C H N E N mit B U C H S T A B E N");
    expectText(s, 11, 8, "  Schwierigkeitsgrad                                 Taste", 1, 15);
    expectText(s, 11, 9, repeated("─", 60), 1, 5);
    for (int g = 1; g <= 9; ++g) {
        const std::string n = std::to_string(g);
        // Grades 1 to 9 land on rows 10 to 18, between the rules on rows 9 and 19. With 52 blanks
        // after the digit, the "<" stands in column 66.
        expectText(s, 11, 9 + g, "  " + n + std::string(52, ' ') + "<" + n + ">", 1, 15);
    }
    expectText(s, 11, 19, repeated("─", 60), 1, 5);
    expectText(s, 11, 20, "  HILFE                                                <?>", 1, 15);
    expectText(s, 11, 21, "  zurück zum HAUPTMENUE                              <Esc>", 1, 15);
    expectArea(s, 1, 22, 80, 25, 1);
}

TEST(LetterMenu, GradeKeysStartThatGrade) {
    for (int g = 1; g <= 9; ++g) {
        SCOPED_TRACE(g);
        Driver d;
        startMenu(d);
        d.type(std::to_string(g));
        expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
        test::playLetterRun(d);
        // Task t of grade g is worth 2 * (g - 1 + t) points, and six such tasks add up to 12 * g +
        // 30: 42 for grade 1, 138 for grade 9.
        const int possible = 12 * g + 30;
        EXPECT_EQ(test::scoreLine(d), "    Sie haben " + rightAligned(possible, 3) + " von " +
                                          rightAligned(possible, 3) + " Punkten erreicht.");
        // Return leaves the score panel and N declines the comparison. The menu then returns to
        // its caller instead of drawing itself again.
        d.press(key::kReturn);
        d.type("N");
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.session().menuKeys.letters, '0' + g);
    }
}

TEST(LetterMenu, OtherKeysAndEscOnlyReturnTheirKey) {
    test::expectKeysReturnAtOnce(startMenu, {key::kEsc, '0', 'B', 'x', key::kReturn, key::kExtended},
                                 [](const Session& s) { return s.menuKeys.letters; });
}

TEST(LetterHelp, QuestionMarkAndSharpSOpenTheCourseOfARun) {
    for (const char* opener : {"?", "ß"}) {
        SCOPED_TRACE(opener);
        Driver d;
        startMenu(d);
        d.type(opener);
        const TextScreen& s = d.screen();
        expectArea(s, 1, 1, 80, 2, 7);
        expectText(s, 4, 2, "       Ablaufplan zu RECHNEN mit BUCHSTABEN", 7, 4);
        const char* lines[] = {
            "(1)    Im HAUPTMENUE bitte die Taste B drücken.",
            "(2)    Im Menue RECHNEN mit BUCHSTABEN den Schwierigkeitsgrad wählen.",
            "(3)    Nach Drücken der RETURN-Taste geht's los.",
            "(4)    Die Vorgaben (A = ..., ...) erscheinen für eine bestimmte Zeitdauer.",
            "(5)    Aufgabe 1 erscheint mit einem Ergebnisfenster.",
            "       In dieses geben Sie bitte das Ergebnis ein und drücken RETURN.",
            "(6)    (5) wiederholt sich für die Aufgaben 2 - 6.",
            "(7)    In einem neuen Fenster wird die Anzahl der erreichten Punkte ",
            "       angezeigt. Verlassen wird dieses Fenster mit RETURN.",
            "(8)    Mit der Taste J können Sie nun Ihre Antworten mit den",
            "       Lösungen vergleichen oder mit der Taste N direkt",
            "       in das Menue 'RECHNEN mit BUCHSTABEN' zurückkehren.",
        };
        EXPECT_EQ(test::rowText(s, 3), "");
        for (int i = 0; i < 12; ++i) expectText(s, 4, 4 + i, lines[i], 1, 15);
        expectText(s, 4, 16, repeated("─", 75), 1, 15);
        const char* notes[] = {
            "       Beachten Sie bitte:",
            "     - Die Eingaben in das Ergebnis-Fenster müssen jeweils",
            "       Natürliche Zahlen sein. Andere Zeichen oder ein einfaches",
            "       RETURN werden hier nicht akzeptiert.",
            "     - Ein Abbruch der Übungen (durch Esc) ist möglich nach dem Fenster",
            "       'Mit RETURN geht's los' und während die Vorgaben 'A = ...,",
            "       B = ...' gezeigt werden.",
            "                                                      Weiter mit RETURN",
        };
        // The twelve steps take rows 4 to 15 and the rule row 16, so these eight notes fill rows
        // 17 to 24 and leave row 25 empty.
        for (int i = 0; i < 8; ++i) expectText(s, 4, 17 + i, notes[i], 1, 15);
        expectArea(s, 1, 3, 3, 25, 1);
        EXPECT_EQ(test::rowText(s, 25), "");
        EXPECT_FALSE(s.cursorVisible());

        // Only Return closes the page; another key leaves it standing.
        d.type("x");
        EXPECT_FALSE(d.finished());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // "ß" is two bytes in UTF-8 but the single code 225 in code page 437. Without the cast, a
        // signed char would give -31 and never match the stored key.
        EXPECT_EQ(d.session().menuKeys.letters, static_cast<unsigned char>(utf8ToCp437(opener)[0]));
    }
}

}  // namespace
}  // namespace tvx
