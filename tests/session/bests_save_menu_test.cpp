// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <utility>
#include <vector>

#include "bests/save_menu.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Plays the save menu from its first screen to the files it leaves behind. startSaveMenu prepares
// the four result files, empties the log and opens the menu once with the given values; the tests
// then press keys and compare the screen, the result files, ERGEBNIS.TXT and the session's own
// bests. S asks for the player's details and then appends a record for each kind with a positive
// score, while the other keys lead to another screen or simply return. A prepared file without
// results already holds one record, so a count of 1 means that nothing was saved.
constexpr ExerciseKind G = ExerciseKind::Arithmetic;

// The scores stand in the order Memorize, Windows, Letters, Arithmetic, so {40, 0, 0, 30} is 40
// for the first and 30 for the last. The Prozentfaktor_Zeit values follow the same order and are
// 100 unless a test gives others.
BestValues values(std::array<std::int16_t, 4> score, std::array<std::int16_t, 4> pfz = {100, 100, 100, 100}) {
    BestValues v;
    v.score = score;
    v.scorePfZ = pfz;
    return v;
}

// One call of the save menu with these values, the files prepared first.
void startSaveMenu(Driver& d, const BestValues& v) {
    // The values are captured by copy, so the session does not depend on the caller's object.
    // Clearing the log here lets the tests compare its whole text, or expect a size of 0.
    d.start([v](Session& s) {
        for (ExerciseKind k : kAllKinds) prepareBestValuesFile(s, k);
        clearResultsLog(s);
        saveMenu(s, v);
        return 0;
    });
}

TEST(SaveMenu, ScreenWithItsTitleAndKeys) {
    Driver d;
    startSaveMenu(d, values({0, 0, 0, 0}));
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 2, 7);
    expectArea(s, 13, 6, 72, 6, 0);  // the title's shadow
    expectText(s, 12, 3, "┌───", 7, 0);
    expectText(s, 69, 5, "┘", 7, 0);
    expectText(s, 32, 4, "S P E I C H E R N", 7, 4);
    const std::pair<int, const char*> rows[] = {
        {9, "ZIEL                                               TASTE"},
        {12, "Beste        Ergebnisse SPEICHERN                    <S>"},
        {13, "Gespeicherte Ergebnisse ZEIGEN                       <Z>"},
        {14, "Gespeicherte Ergebnisse SORTIEREN                    <T>"},
        {15, "Gespeicherte Ergebnisse LOESCHEN                     <L>"},
        {19, "Zurück zum HAUPTMENUE                              <Esc>"},
    };
    for (auto [row, text] : rows) expectText(s, 13, row, text, 7, 4);
    // The two rules have the panel's background but black characters, so they cannot share the
    // loop above.
    for (int row : {10, 17})
        expectText(s, 13, row, "────────────────────────────────────────────────────────", 7, 0);
    expectArea(s, 1, 20, 80, 25, 7);
}

TEST(SaveMenu, EveryOtherKeyJustReturnsAndIsKept) {
    // Return and 0 are treated like a letter without a meaning. The key is kept in menuKeys.save
    // even when it does nothing, and the caller can read it there.
    for (int k : {key::kEsc, int{'X'}, key::kReturn, 0}) {
        Driver d;
        // A score of 5 could be saved, so the count of 1 below shows that these keys leave it
        // unsaved.
        startSaveMenu(d, values({5, 0, 0, 0}));
        d.press(k);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.session().menuKeys.save, k);
        EXPECT_EQ(test::recordCount(d.dir(), ExerciseKind::Memorize), 1u);
    }
}

TEST(SaveMenu, LowerCaseKeysOpenTheirScreens) {
    // Each title word ends in column 65, so its start depends on its length: the 8 cells of ZEIGEN
    // with its blanks start at 58, the 11 of SORTIEREN at 55, the 9 of LÖSCHEN at 57.
    const std::pair<const char*, std::pair<int, const char*>> keys[] = {
        {"z", {58, " ZEIGEN "}}, {"t", {55, " SORTIEREN "}}, {"l", {57, " LÖSCHEN "}}};
    for (const auto& [typed, where] : keys) {
        Driver d;
        startSaveMenu(d, values({0, 0, 0, 0}));
        d.type(typed);
        // Deleting puts a warning in front of its menu, which takes one more Return before the
        // title appears.
        if (std::string(typed) == "l") {
            expectText(d.screen(), 8, 3, "Achtung!!!", 7, 4);
            d.press(key::kReturn);
        }
        expectText(d.screen(), where.first, 4, where.second, 2, 15);
        d.press(key::kEsc);
        ASSERT_TRUE(d.finished());
        // The key is kept as typed, in small letters, not as the capital shown in the menu.
        EXPECT_EQ(d.session().menuKeys.save, typed[0]);
    }
}

TEST(SaveMenu, NothingToSaveWithoutAPositiveScore) {
    Driver d;
    // A negative score counts as nothing to save, just like 0.
    startSaveMenu(d, values({0, -3, 0, 0}));
    d.type("S");
    const TextScreen& s = d.screen();
    expectText(s, 18, 8, "   Da keine positiven Bestwerte vorliegen,", 7, 4);
    expectText(s, 18, 9, "   kann nicht gespeichert werden!", 7, 4);
    expectText(s, 18, 11, "                        Weiter mit RETURN", 7, 4);
    expectArea(s, 63, 8, 64, 13, 0);
    EXPECT_FALSE(s.cursorVisible());
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(std::filesystem::file_size(d.dir() / "ERGEBNIS.TXT"), 0u);
    // A marker of -1 means that no save has taken place. The notice alone must not change it.
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(d.session().bests[k].saveMarker, -1);
}

TEST(SaveMenu, SavingAsksTheDetailsAppendsWritesTheLogAndReports) {
    Driver d;
    d.backend().setClock({2026, 5, 7, 4, 18, 30, 0, 0});
    // The menu saves the values passed to it, while the session holds its own copy of the bests.
    // That copy is filled here too, so that the check for 0 at the end has something to clear.
    d.session().bests[G] = {250, 80, false, -1};
    startSaveMenu(d, values({0, 0, 0, 250}, {100, 100, 100, 80}));
    d.type("s");
    expectText(d.screen(), 12, 6, " Geben Sie bitte Ihren Namen ein: ");
    d.typeLine("anna");
    d.type("w");
    d.typeLine("34");
    const TextScreen& s = d.screen();
    expectText(s, 21, 8, "   Die Bestwerte wurden gespeichert.", 7, 4);
    expectText(s, 21, 10, "                  Weiter mit RETURN", 7, 4);
    expectArea(s, 60, 8, 61, 12, 0);
    EXPECT_FALSE(s.cursorVisible());
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());

    auto results = test::readResults(d.dir(), G);
    ASSERT_EQ(results.size(), 1u);
    // The name comes back in capitals, and the stamp comes from the clock set above. The mark is
    // empty because only Memorize has one.
    EXPECT_EQ(results[0], test::result("07.05./18:30", "ANNA", 250, 80, "w", 34, ""));
    // Kinds with a score of 0 get no record.
    for (ExerciseKind k : {ExerciseKind::Memorize, ExerciseKind::Windows, ExerciseKind::Letters})
        EXPECT_EQ(test::recordCount(d.dir(), k), 1u);
    // The log names only the kind that had a score. The expected text fixes every blank and the CR
    // LF line ends.
    EXPECT_EQ(test::fileText(d.dir() / "ERGEBNIS.TXT"),
              "07.05./18:30------ANNA\r\nSPIEL   :      250/ 80\r\n----------------------------------- \r\n");
    const Session& session = d.session();
    // The marker goes to 0 for all four kinds, even those without a score; includedInSave tells
    // which of them really took part.
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(session.bests[k].saveMarker, 0);
    EXPECT_TRUE(session.bests[G].includedInSave);
    EXPECT_FALSE(session.bests[ExerciseKind::Memorize].includedInSave);
    EXPECT_EQ(session.bests[G].score, 0) << "a saved best is not kept for a second save";
    // After the saved notice, the panel is overpainted in blue and its shadow too.
    expectArea(session.con.screen, 21, 7, 61, 12, 1);
}

// A kind whose file refused the save is named with the score it keeps; the saved notice's line
// would say otherwise.
TEST(SaveMenu, AKindThatCouldNotBeSavedIsNamedInsteadOfTheSavedNotice) {
    struct Case {
        const char* name;
        std::array<std::int16_t, 4> score;
        std::vector<std::pair<int, const char*>> rows;  // screen rows of the panel
    };
    // The panel grows with its message. The line about the other bests, with the blank row after
    // it, appears only if some kind was saved, so the second panel is two rows shorter: bottom row
    // 14 instead of 16.
    const Case cases[] = {
        {"the other kind saved",
         {40, 0, 0, 30},
         {{7, ""},
          {8, "   Diese Bestwerte konnten nicht gespeichert werden:"},
          {9, "     MERKEN und WIEDERGEBEN: 40 Punkte"},
          {10, ""},
          {11, "   Die übrigen Bestwerte wurden gespeichert."},
          {12, ""},
          {13, "   Sie bleiben vorgemerkt; beim nächsten Speichern"},
          {14, "   und am Programmende wird es erneut versucht."},
          {15, ""},
          {16, "                                   Weiter mit RETURN"}}},
        {"nothing saved",
         {40, 0, 0, 0},
         {{7, ""},
          {8, "   Diese Bestwerte konnten nicht gespeichert werden:"},
          {9, "     MERKEN und WIEDERGEBEN: 40 Punkte"},
          {10, ""},
          {11, "   Sie bleiben vorgemerkt; beim nächsten Speichern"},
          {12, "   und am Programmende wird es erneut versucht."},
          {13, ""},
          {14, "                                   Weiter mit RETURN"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        const BestValues v = values(c.score);
        d.start([v](Session& s) {
            for (ExerciseKind k : kAllKinds) prepareBestValuesFile(s, k);
            // The order matters: the file is spoilt after the preparation and before the menu, so
            // it is the save itself that meets the 10 bytes.
            test::writeBytes(s.file("BEST_Mer.ERG"), Bytes(10, 0));
            saveMenu(s, v);
            return 0;
        });
        d.type("S");
        d.typeLine("X");
        d.type("m");
        d.typeLine("9");
        // The notice about the unreadable file comes first and needs its own Return; the panel
        // with the scores follows it.
        expectText(d.screen(), 19, 6, "   Die Datei BEST_Mer.ERG im aktuellen");
        d.press(key::kReturn);
        const TextScreen& s = d.screen();
        EXPECT_FALSE(test::screenContains(s, "Die Bestwerte wurden gespeichert."));
        const int bottom = c.rows.back().first;
        // Columns 12 to 68 are 57 cells, which is why an empty row is compared with 57 blanks.
        expectArea(s, 12, 7, 68, bottom, 7);
        for (const auto& [row, text] : c.rows)
            expectText(s, 12, row, *text ? text : std::string(57, ' '), 7, 4);
        // The shadow lies two columns to the right and one row below, so it ends at column 70 and
        // row bottom + 1. Blue begins again in the row after that.
        expectArea(s, 69, 8, 70, bottom + 1, 0);  // the shadow
        expectArea(s, 14, bottom + 1, 70, bottom + 1, 0);
        expectArea(s, 1, bottom + 2, 80, 25, 1);
        EXPECT_FALSE(s.cursorVisible());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        expectArea(d.session().con.screen, 12, 7, 70, bottom + 1, 1);
        // The refused file keeps its length: the save neither appends to it nor replaces it.
        EXPECT_EQ(test::fileBytes(d.dir() / "BEST_Mer.ERG").size(), 10u);
        // The failure of one kind must not hold up another. In the first case the 30 points for
        // Arithmetic are in their file; in the second there was nothing else to save.
        EXPECT_EQ(test::readResults(d.dir(), G).size(), c.score[3] > 0 ? 1u : 0u);
        std::string log = test::fileText(d.dir() / "ERGEBNIS.TXT");
        // The log gets the Memorize score although its own file refused it.
        EXPECT_NE(log.find("MERK    :      40/ 100/  \r\n"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace tvx
