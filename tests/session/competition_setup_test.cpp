// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "competition/competition.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Plays the competition setup dialogue through simulated keys and compares both the screen and the
// parts stored in the session. startSetup runs competitionSetup as the driver's session; fillForm
// then leaves the explanation and enters the fields line by line. The screens come in a fixed
// order: explanation, form with six parts, a wait for a key, and the start question if some part
// is not skipped. The last test needs no screen and checks the grade and maximum functions
// directly.
void startSetup(Driver& d) {
    d.start([](Session& s) {
        competitionSetup(s);
        return 0;
    });
}

// Return on the explanation, then one line per field.
void fillForm(Driver& d, std::initializer_list<const char*> lines) {
    // Return has to come first, because another key on the explanation ends the setup and the form
    // never opens.
    d.press(key::kReturn);
    for (const char* line : lines) d.typeLine(line);
}

TEST(CompetitionSetup, ExplanationScreenRowsAndColours) {
    Driver d;
    startSetup(d);
    const TextScreen& s = d.screen();
    // Positions are column, then row; the pair after the text is background, then foreground.
    expectText(s, 1, 2, "  Einstellungen zu einem Konzentrations-Wettbewerb:", 1, 15);
    expectArea(s, 1, 4, 80, 25, 7);
    expectText(s, 1, 5, "  Mögliche Eingaben für die Aufgabenart:", 7, 4);
    expectText(s, 1, 6, "     m (MERKEN und WIEDERGEBEN),   f (MERKEN und WIEDERGEBEN (mit Fenstern))");
    expectText(s, 1, 7, "     b (RECHNEN mit BUCHSTABEN),   g (SPIEL mit GRUNDRECHENARTEN)");
    expectText(s, 1, 8, "     a (diesen Teil auslassen)");
    expectText(s, 1, 10, "  Mögliche Eingaben für den Schwierigkeitsgrad:");
    // Row 11 names the grade keys of every kind and leaves rows 12 and 13 empty.
    const std::string keys = test::rowText(s, 11);
    // Searching for fragments leaves the order and spacing of the grade keys in the row open.
    for (const char* part : {"m: 1-9, 0", "A-E", "f: 1-3", "b: 1-9", "g: 1-8"})
        EXPECT_NE(keys.find(part), std::string::npos) << part << " in \"" << keys << "\"";
    EXPECT_EQ(test::rowText(s, 12), "");
    EXPECT_EQ(test::rowText(s, 13), "");
    expectText(s, 1, 14, "  Nach Drücken der RETURN-Taste bitte die Einstellungen vornehmen!");
    expectText(s, 1, 16, "  Mit jeder anderen Taste geht's zurück zum Hauptmenue.", 7, 4);
    d.type("x");
    EXPECT_TRUE(d.finished());
}

TEST(CompetitionEntryForm, FormLayoutOverTheLowerRows) {
    Driver d;
    startSetup(d);
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    // The explanation stays visible above the form.
    expectText(s, 1, 5, "  Mögliche Eingaben für die Aufgabenart:", 7, 4);
    expectText(s, 22, 15, "Aufgabenart", 1, 15);
    expectText(s, 52, 15, "Schwierigkeitsgrad", 1, 15);
    // Cells hold code page 437 bytes, so the horizontal line is compared as 0xC4 and not as a
    // UTF-8 string.
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(s.cell(c, 16).ch, 0xC4) << c;
    expectText(s, 1, 17, "  1. Teil:", 1, 15);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorRow(), 17);
    // Column 27 is the middle of the heading above it, which covers columns 22 to 32; the kind of
    // each part is shown there.
    EXPECT_EQ(s.cursorColumn(), 27);
}

TEST(CompetitionEntryForm, FieldsTakeOnlyAcceptedFirstCharacters) {
    Driver d;
    startSetup(d);
    // Part 1: x and an empty line are refused, "mg" is m; F is no memorize grade, E is 15.
    // Part 2: f refuses 4 and takes 3. Parts 3 to 6: B 9, a, g 8, A.
    fillForm(d, {"x", "", "mg", "F", "E", "f", "4", "3", "B", "9", "a", "g", "8", "A"});
    const TextScreen& s = d.screen();
    expectText(s, 52, 24, " Weiter mit einer Taste");
    const char* kinds[] = {"m", "f", "B", "a", "g", "A"};
    const char* grades[] = {"E", "3", "9", " ", "8", " "};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        expectText(s, 3, 17 + i, std::to_string(i + 1) + ". Teil:");
        expectText(s, 27, 17 + i, kinds[i]);
        expectText(s, 60, 17 + i, grades[i]);
    }
    const auto& parts = d.session().competition.parts;
    // A skipped part shows a blank grade but stores '0'. The same key means grade 10 for a
    // memorize part, so the grade key can only be read together with the kind.
    const char gradeKeys[] = {'E', '3', '9', '0', '8', '0'};
    const char partKinds[] = {'m', 'f', 'B', 'a', 'g', 'A'};
    for (std::size_t i = 0; i < 6; ++i) {
        // The kind keeps the case in which it was typed, here 'B' and 'A', so code that reads it
        // must accept both cases.
        EXPECT_EQ(parts[i].partKind, partKinds[i]);
        EXPECT_EQ(parts[i].partGradeKey, gradeKeys[i]);
        EXPECT_EQ(parts[i].partResult, 'a');
        EXPECT_EQ(parts[i].partNumber, 0);
    }
    EXPECT_FALSE(s.cursorVisible());
    d.type(" ");
    expectText(d.screen(), 18, 6, "  Wettbewerb starten              RETURN-Taste", 2, 15);
}

TEST(CompetitionEntryForm, OnlySkippedPartsAskNothingMore) {
    Driver d;
    startSetup(d);
    // Six lines fill the whole form, since a skipped part asks for no grade.
    fillForm(d, {"a", "a", "A", "a", "a", "a"});
    ASSERT_TRUE(d.waitingForKey());
    d.type(" ");
    // With nothing to run, the key ends the setup without the start question.
    EXPECT_TRUE(d.finished());
}

TEST(CompetitionEntryForm, OpeningTheFormResetsTheLastResults) {
    Driver d;
    d.start([](Session& s) {
        // The parts get values that differ from the reset ones before the setup runs, otherwise
        // the reset could not be seen.
        for (CompetitionPart& p : s.competition.parts) {
            p.partNumber = 3;
            p.partScore = 17;
            p.partMaximum = 54;
            p.partResult = 'm';
        }
        competitionSetup(s);
        return 0;
    });
    d.press(key::kReturn);
    // Checked before a field is entered: the reset does not wait for a completed form.
    for (const CompetitionPart& p : d.session().competition.parts) {
        EXPECT_EQ(p.partNumber, 0);
        EXPECT_EQ(p.partScore, 0);
        EXPECT_EQ(p.partMaximum, 0);
        EXPECT_EQ(p.partResult, 'a');
    }
}

TEST(CompetitionStart, QuestionPanelAndAnyOtherKeyGoesBack) {
    Driver d;
    startSetup(d);
    fillForm(d, {"m", "1", "a", "a", "a", "a", "a"});
    d.type(" ");
    const TextScreen& s = d.screen();
    expectArea(s, 15, 5, 67, 13, 2);
    // The shadow lies two columns to the right of the panel and one row lower, so rows 5 to 13
    // give 6 to 14.
    expectArea(s, 68, 6, 69, 14, 0);
    expectText(s, 18, 6, "  Wettbewerb starten              RETURN-Taste", 2, 15);
    expectText(s, 15, 9, "     zum Hauptmenue                  andere Taste", 2, 15);
    expectText(s, 15, 10, "     (von dort Möglichkeit");
    expectText(s, 15, 11, "      zur Änderung der Wahl");
    expectText(s, 15, 12, "      der Wettbewerbsaufgaben)");
    d.type("x");
    EXPECT_TRUE(d.finished());
    // Declined: the parts stay as entered, none announced.
    EXPECT_EQ(d.session().competition.parts[0].partKind, 'm');
    EXPECT_EQ(d.session().competition.parts[0].partNumber, 0);
}

TEST(CompetitionTables, GradeKeysAndBrokenOffMaxima) {
    struct Case {
        char key;
        int grade;
    };
    for (Case c : {Case{'1', 1}, {'9', 9}, {'0', 10}, {'A', 11}, {'e', 15}, {'I', 19}, {'k', 20}, {'x', 0}})
        EXPECT_EQ(gradeForKey(c.key), c.grade) << c.key;
    EXPECT_TRUE(gradeKeyAccepted('M', 'E'));
    // Whether a key names a grade and whether a kind offers that grade are separate questions;
    // memorizing stops at E.
    EXPECT_FALSE(gradeKeyAccepted('m', 'F'));
    EXPECT_FALSE(gradeKeyAccepted('f', '4'));
    EXPECT_TRUE(gradeKeyAccepted('F', '3'));
    EXPECT_FALSE(gradeKeyAccepted('b', '0'));
    EXPECT_FALSE(gradeKeyAccepted('g', '9'));
    // Indexed by grade minus 1. Neighbouring grades can share a maximum, as 2 and 3 do with 72, so
    // a grade cannot be found back from its points.
    const std::int16_t memorize[] = {54, 72, 72, 90, 96, 108, 120, 126, 144, 144, 162, 168, 180, 192, 198};
    for (int g = 1; g <= 15; ++g) EXPECT_EQ(maximumPoints('m', g), memorize[g - 1]) << g;
    EXPECT_EQ(maximumPoints('F', 1), 36);
    EXPECT_EQ(maximumPoints('f', 3), 48);
    EXPECT_EQ(maximumPoints('b', 1), 42);
    EXPECT_EQ(maximumPoints('B', 9), 138);
    EXPECT_EQ(maximumPoints('g', 6), 168);
    EXPECT_EQ(maximumPoints('g', 7), 192);
    EXPECT_EQ(maximumPoints('G', 8), 216);
}

}  // namespace
}  // namespace tvx
