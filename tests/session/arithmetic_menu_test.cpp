// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "support/arithmetic_helpers.h"
#include "support/menu_checks.h"

namespace tvx {
namespace {

using namespace test;

// Checks the arithmetic menu: its layout, the keys that leave it, the grade keys that start a game
// and the help behind it. startMenu runs the menu in the Driver with the session's own best record
// and the percentage under test, captured by value because the test goes on typing after startMenu
// has returned. What the menu did is then read from the screen and from the session, where
// menuKeys keeps the key and arithmeticPfZ the percentage.
void startMenu(Driver& d, std::int16_t percentage = 100) {
    d.start([percentage](Session& s) {
        arithmeticMenu(s, s.bests[ExerciseKind::Arithmetic], percentage);
        return 0;
    });
}

TEST(ArithmeticMenu, TitleGradesAndFoot) {
    Driver d;
    startMenu(d);
    const TextScreen& s = d.screen();
    expectMenuTitle(s, 5, 19, "S P I E L mit G R U N D R E C H E N A R T E N");
    expectText(s, 11, 8, "  Schwierigkeitsgrad                                 Taste", 1, 15);
    expectText(s, 11, 9, repeated("─", 60), 1, 5);
    for (int g = 1; g <= 8; ++g) {
        // Two blanks, the digit and 52 blanks put the bracket in column 11 + 55 = 66. Grade g
        // stands in row 9 + g, so the grades fill rows 10 to 17.
        std::string row = "  " + std::to_string(g) + std::string(52, ' ') + "<" + std::to_string(g) + ">";
        expectText(s, 11, 9 + g, row, 1, 15);
    }
    expectText(s, 11, 18, repeated("─", 60), 1, 5);
    expectText(s, 11, 19, "  HILFE                                                <?>", 1, 15);
    expectText(s, 11, 20, "  zurück zum HAUPTMENUE                              <Esc>", 1, 15);
    expectArea(s, 1, 21, 80, 25, 1);
}

TEST(ArithmeticMenu, KeysOtherThanGradesAndHelpReturnAtOnce) {
    // 9 and 0 lie just outside the grades 1 to 8. 64 differs from the default of 100, so finding
    // it in the session shows that the menu's argument arrived there.
    expectKeysReturnAtOnce([](Driver& d) { startMenu(d, 64); }, {'9', '0', 'x', key::kEsc, key::kReturn},
                           [](const Session& s) { return s.menuKeys.arithmetic; },
                           [](Driver& d) { EXPECT_EQ(d.session().arithmeticPfZ, 64); });
}

TEST(ArithmeticMenu, AGradeKeyStartsThatGameWithTheWorkingPercentage) {
    for (int grade = 1; grade <= 8; ++grade) {
        SCOPED_TRACE(grade);
        Driver d;
        startMenu(d, 64);
        d.type(std::to_string(grade));
        expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
        // The key is kept as its character code, not as a number: grade 3 is stored as '3'.
        EXPECT_EQ(d.session().menuKeys.arithmetic, '0' + grade);
        enterField(d);
        int total = 0;
        ShownTask t = answerTask(d, 1, total);
        // The step time tells the grade; the percentage scales it.
        ASSERT_GE(t.stepAt.size(), 2u);
        // Grade 3 steps every 300 * 2 + 800 = 1400 ms, at 64 percent every 896 ms. The 50 rounds
        // the division to the nearest millisecond.
        EXPECT_EQ(t.stepAt[1] - t.stepAt[0], (64 * (300 * (grade - 1) + 800) + 50) / 100);
        EXPECT_EQ(d.session().gameRun.grade, grade);
        EXPECT_EQ(d.session().gameRun.percentage, 64);
    }
}

TEST(ArithmeticMenu, HelpHasThreePages) {
    // Both characters open the help; on a German keyboard they share a key, ß without Shift and ?
    // with it.
    for (const char* k : {"?", "ß"}) {
        SCOPED_TRACE(k);
        Driver d;
        startMenu(d);
        d.type(k);
        const TextScreen& p1 = d.screen();
        expectArea(p1, 1, 1, 80, 2, 7);
        expectText(p1, 4, 2, "       Ablaufplan zu SPIEL mit GRUNDRECHENARTEN", 7, 4);
        expectArea(p1, 4, 3, 80, 3, 1);
        expectText(p1, 4, 4, "(1)    Im HAUPTMENUE bitte die Taste G drücken.", 1, 15);
        expectText(p1, 4, 9, "       1.Zahl gezeigt.");
        expectText(p1, 4, 14, "       Läuft sie nach unten, dann soll die 2.Zahl von der ersten ");
        expectText(p1, 4, 23, "       Prozentfaktor_Zeit (Einstell. über die Taste Z im Hauptmenue) ab.");
        // 77 blanks from column 4 reach column 80, so nothing is left over in this row.
        expectText(p1, 4, 24, std::string(77, ' '));
        expectText(p1, 4, 25, "                                       Zur Fortsetzung weiter mit RETURN");
        EXPECT_FALSE(p1.cursorVisible());
        d.press(key::kReturn);
        const TextScreen& p2 = d.screen();
        expectText(p2, 1, 3, "   (7)    Nach dem Verschwinden der 2.Zahl geben Sie bitte das Ergebnis der", 1,
                   15);
        expectText(p2, 1, 14, "          beschriebene Ablauf wiederholt sich bis höchstens zur 12 Aufgabe.");
        // 75 line characters and 5 blanks make up the full 80 columns.
        expectText(p2, 1, 15, repeated("─", 75) + "     ");
        expectText(p2, 1, 16, "          Beachten Sie bitte:");
        expectText(p2, 1, 20, "            (Einzel-) Ergebnissen.");
        expectText(p2, 1, 22, "                                       Zur Fortsetzung weiter mit RETURN");
        d.press(key::kReturn);
        const TextScreen& p3 = d.screen();
        const char* page3[] = {
            "          - Im Gegensatz zu den anderen Aufgabenarten",
            "            (Merken u. Wiederg., ...) entfallen hier die erzielten",
            "            Ergebnisse nicht nach einem Abbruch.",
            "          - Für die Eingabe eines (Einzel-) Ergebnisses haben Sie ca.",
            "            12 Sek., für die einer (Zwischen-) Summe ca 20 Sek. Zeit.",
            "            Später eigegebene Antworten werden als falsch gewertet.",
        };
        for (int i = 0; i < 6; ++i) {
            // The text is compared first with its colours and then as a whole row, because
            // expectText looks no further than the text it is given.
            expectText(p3, 1, 3 + i, page3[i], 1, 15);
            EXPECT_EQ(test::rowText(p3, 3 + i), page3[i]);  // nothing after the text
        }
        expectArea(p3, 1, 10, 80, 10, 7);
        expectText(p3, 1, 10, "          Über die Taste Z im Hauptmenue lassen sich die Wartezeiten ändern.",
                   7, 4);
        expectText(p3, 4, 12, "                                                    Weiter mit RETURN", 1, 15);
        EXPECT_FALSE(p3.cursorVisible());
        d.press(key::kReturn);
        // RETURN on the third page does not go back to the grades: it ends the menu, with the help
        // key as the key it reports.
        EXPECT_TRUE(d.finished());
        // ß takes two bytes in UTF-8 but one in code page 437, which is the form the session
        // keeps. That code is above 127, so the mask keeps it from turning negative where char is
        // signed.
        EXPECT_EQ(d.session().menuKeys.arithmetic, static_cast<int>(utf8ToCp437(k)[0] & 0xFF));
    }
}

}  // namespace
}  // namespace tvx
