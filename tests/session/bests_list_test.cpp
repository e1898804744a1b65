// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "bests/best_files.h"
#include "bests/best_list.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Checks the stored-results list and the kind menu that leads to it, by playing keys into a
// session and reading the screen back. Each test puts result files into the Driver's directory
// first, then starts the session, which runs until it waits for a key or returns; finished() tells
// the two apart. Screen positions are column then row, counted from 1, and the two numbers after a
// text are its background and foreground colour. The first record of a page stands in row 8, and
// the prompt two rows below the last one, which fixes the rows expected here.
constexpr ExerciseKind M = ExerciseKind::Memorize, F = ExerciseKind::Windows;
constexpr ExerciseKind G = ExerciseKind::Arithmetic;

// Opens the list directly, without the kind menu. The result files must be in the directory before
// this call, because the first page is already on the screen when it returns.
void startList(Driver& d, ExerciseKind kind) {
    d.start([kind](Session& s) {
        showBestList(s, kind);
        return 0;
    });
}

TEST(ListKindMenu, ScreenKeysAndEsc) {
    Driver d;
    // One result is enough to fill a single page, so the one Return further down ends the list and
    // the menu with it.
    test::writeNumberedResults(d.dir(), G, 1);
    d.start([](Session& s) {
        showKindMenuForList(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    expectText(s, 16, 4, "Gespeicherte BESTWERTE ", 1, 15);
    expectText(s, 58, 4, " ZEIGEN ", 2, 15);
    expectText(s, 16, 5, "══════════════════════════════════════════════════", 1, 2);
    expectText(s, 16, 7, "Aufgabenart                                  Taste", 1, 15);
    expectText(s, 16, 8, "──────────────────────────────────────────────────", 1, 2);
    expectText(s, 16, 10, "MERKEN und WIEDERGEBEN                         <M>", 1, 15);
    expectText(s, 16, 12, "MERKEN und WIEDERGEBEN (mit Fenstern)          <F>", 1, 15);
    expectText(s, 16, 14, "RECHNEN mit BUCHSTABEN                         <B>", 1, 15);
    expectText(s, 16, 16, "SPIEL mit GRUNDRECHENARTEN                     <G>", 1, 15);
    expectText(s, 16, 18, "──────────────────────────────────────────────────", 1, 2);
    expectText(s, 16, 20, "zurück                                       <Esc>", 1, 15);
    EXPECT_EQ(test::rowText(s, 21), "");
    EXPECT_FALSE(s.cursorVisible());
    // Neither key belongs to a kind in this menu, so the title has to be still there afterwards.
    // In the sort menu A stands for all kinds, but here it does nothing.
    d.type("xA");
    expectText(d.screen(), 58, 4, " ZEIGEN ");
    // The menu shows <G> but takes the small letter as well.
    d.type("g");
    expectText(d.screen(), 1, 2, "       Gespeicherte Bestwerte zu SPIEL mit GRUNDRECHENARTEN", 7, 4);
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());

    // A second session is needed because the first has already returned. Esc must leave the menu
    // without a list in between.
    Driver esc;
    esc.start([](Session& session) {
        showKindMenuForList(session);
        return 0;
    });
    esc.press(key::kEsc);
    EXPECT_TRUE(esc.finished());
}

TEST(BestList, AFileWithoutResultsShowsTitleCaptionsAndTheReturnPrompt) {
    // A file that holds no results and a file that does not exist must give the same screen. Only
    // the last check differs: showing the list must neither create the missing file nor remove the
    // empty one.
    for (bool deleted : {false, true}) {
        Driver d;
        if (!deleted) test::writeBestFile(d.dir(), M, {});
        startList(d, M);
        ASSERT_FALSE(d.finished());
        const TextScreen& s = d.screen();
        expectText(s, 1, 2, "       Gespeicherte Bestwerte zu MERKEN und WIEDERGEBEN", 7, 4);
        expectArea(s, 1, 2, 80, 2, 7);
        expectArea(s, 1, 3, 80, 4, 1);
        expectArea(s, 1, 5, 80, 6, 7);
        // The captions take two rows, so some columns have a word in row 5, some in row 6 and some
        // in both. The last column, in two parts, belongs to the Memorize layout only.
        const std::tuple<int, int, const char*> captions[] = {
            {8, 6, "Datum /Zeit"}, {23, 6, "Name"},   {34, 5, "weibl."},     {34, 6, "männl."},
            {43, 5, "Alter"},      {51, 5, "Punkte"}, {60, 5, "Prozentf._"}, {60, 6, "Zeit"},
            {73, 5, "Stör-"},      {73, 6, "Art"},
        };
        for (auto [col, row, text] : captions) expectText(s, col, row, text, 7, 4);
        // With no records the prompt stands where it would follow a last record in row 7: 7 + 2 =
        // 9.
        expectText(s, 38, 9, " Zurück zum MENUE SPEICHERN mit RETURN", 1, 15);
        EXPECT_EQ(test::rowText(s, 8), "");
        d.press(key::kReturn);
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(std::filesystem::exists(test::bestPath(d.dir(), M)), !deleted) << "nothing written";
    }
}

TEST(BestList, ColumnsOfBothLayouts) {
    Driver d;
    // The arguments are stamp, name, score, Prozentfaktor_Zeit, sex and age, with the distraction
    // mark last where there is one. The second record carries the placeholders and numbers wider
    // than their columns.
    test::writeBestFile(d.dir(), F,
                        {test::result("05.03./09:07", "ANNA", 250, 80, "w", 34),
                         test::result("31.12./23:59", "---", 12345, 10000, "-", 0)});
    // The Memorize file lies beside the one being listed, so its records would show up if the list
    // opened the wrong file.
    test::writeBestFile(d.dir(), M,
                        {test::result("05.03./09:07", "JO", 7, 38, "M", 120, "T"),
                         test::result("06.03./10:00", "KAI", 60, 100, "m", 9, " ")});
    startList(d, F);
    const TextScreen& s = d.screen();
    expectText(s, 2, 8, " 1.", 1, 15);
    expectText(s, 8, 8, "05.03./09:07", 1, 15);
    expectText(s, 24, 8, "ANNA", 1, 15);
    expectText(s, 38, 8, "w", 1, 15);
    expectText(s, 47, 8, " 34", 1, 15);
    expectText(s, 57, 8, "250", 1, 15);
    expectText(s, 67, 8, "  80", 1, 15);
    // Read from column 1 to pin the gaps: three cells of number, the dot, three blanks, then the
    // stamp in column 8.
    expectText(s, 1, 9, "  2.   31.12./23:59");
    expectText(s, 24, 9, "---");
    expectText(s, 38, 9, "-");
    // Age 0 means no age was given and is shown as a dash, right-aligned in three cells like a
    // number.
    expectText(s, 47, 9, "  -");
    // The column is three cells wide, as 250 shows above. A longer number keeps its start in
    // column 57 and runs on to the right, so no digit is lost; the four-cell column at 67 does the
    // same with 10000.
    expectText(s, 57, 9, "12345");
    expectText(s, 67, 9, "10000");
    for (auto [col, row, text] : {std::tuple{24, 6, "Name"},
                                  {36, 5, "weibl."},
                                  {36, 6, "männl."},
                                  {46, 5, "Alter"},
                                  {55, 5, "Punkte"},
                                  {65, 5, "Prozentf._"},
                                  {65, 6, "Zeit"}})
        expectText(s, col, row, text, 7, 4);
    EXPECT_FALSE(test::screenContains(s, "Stör-"));
    expectText(s, 38, 11, " Zurück zum MENUE SPEICHERN mit RETURN");
    d.press(key::kReturn);

    Driver dm;
    test::writeBestFile(dm.dir(), M,
                        {test::result("05.03./09:07", "JO", 7, 38, "M", 120, "T"),
                         test::result("06.03./10:00", "KAI", 60, 100, "m", 9, " ")});
    startList(dm, M);
    const TextScreen& m = dm.screen();
    expectText(m, 23, 8, "JO");
    // The sex is shown as it is stored, so a capital M stays a capital.
    expectText(m, 36, 8, "M");
    expectText(m, 44, 8, "120");
    expectText(m, 53, 8, "  7");
    expectText(m, 62, 8, "  38");
    expectText(m, 75, 8, "T", 1, 15);
    expectText(m, 44, 9, "  9");
    // The Prozentfaktor_Zeit starts in column 62 and takes four cells, so the text ends in column
    // 65. A mark in column 75 would make the row longer.
    EXPECT_EQ(test::rowText(m, 9).size(), 65u) << "no mark: the row ends with the Prozentfaktor_Zeit";
}

TEST(BestList, PagesOfSixteenWithTheirPrompts) {
    struct Case {
        int results;
        std::vector<int> lastRowOfPage;  // screen row of each page's last record
    };
    // A page holds 16 records in rows 8 to 23, so n records on a page end in row 7 + n. 17 results
    // leave one for page two, row 8; 99 are six full pages and three more, row 10. Exactly 16 must
    // not bring up an empty second page.
    const Case cases[] = {
        {15, {22}},
        {16, {23}},
        {17, {23, 8}},
        {99, {23, 23, 23, 23, 23, 23, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.results);
        Driver d;
        test::writeNumberedResults(d.dir(), G, c.results);
        startList(d, G);
        for (std::size_t p = 0; p < c.lastRowOfPage.size(); ++p) {
            const TextScreen& s = d.screen();
            int last = c.lastRowOfPage[p];
            // For the seventh page of 99 results p is 6, so the numbers run from 6 * 16 + 1 = 97
            // to 99, because min cuts off 112.
            int firstNumber = static_cast<int>(p) * 16 + 1;
            expectText(s, 1, 8, rightAligned(firstNumber, 3) + ".");
            int lastNumber = std::min(c.results, firstNumber + 15);
            expectText(s, 1, last, rightAligned(lastNumber, 3) + ".");
            // The numbered results carry their own number as score, so this shows that the row
            // holds the right record and not just the right number.
            expectText(s, 57, last, rightAligned(lastNumber, 3));
            if (last < 23) {
                EXPECT_EQ(test::rowText(s, last + 1), "");
            }
            bool lastPage = p + 1 == c.lastRowOfPage.size();
            if (lastPage) {
                expectText(s, 38, last + 2, " Zurück zum MENUE SPEICHERN mit RETURN", 1, 15);
            } else {
                expectText(s, 47, last + 2, "Weitere Ergebnisse mit RETURN", 1, 15);
            }
            d.type("x");  // only Return turns the page
            EXPECT_TRUE(test::textIs(d.screen(), 1, 8, rightAligned(firstNumber, 3) + "."));
            d.press(key::kReturn);
        }
        // One Return for each page has been pressed by now, and the last of them must have closed
        // the list.
        EXPECT_TRUE(d.finished());
    }
}

TEST(BestList, AResultSavedAtProgramEndReadsBackWithItsPlaceholders) {
    Driver d;
    d.start([](Session& s) {
        prepareBestValuesFile(s, M);
        // The fields are day, month, year, hour and minute. The list shows no year, so 2026 must
        // not turn up in the row.
        s.stamp = {"24", "12", "2026", "07", "05"};
        // A default PlayerDetails already holds the placeholders. The record takes stamp, player
        // and mark from the session, so all three have to be set before the append.
        s.player = PlayerDetails{};
        s.bests.memorizeMark = ' ';
        appendBestRecord(s, M, 88, 38, false);
        showBestList(s, M);
        return 0;
    });
    const TextScreen& s = d.screen();
    expectText(s, 1, 8, "  1.   24.12./07:05");
    expectText(s, 23, 8, "---");
    expectText(s, 36, 8, "-");
    expectText(s, 44, 8, "  -");
    expectText(s, 53, 8, " 88");
    expectText(s, 62, 8, "  38");
    expectText(s, 75, 8, " ");
}

TEST(BestList, AnUnreadableFileGivesTheNoticeAndNoList) {
    Driver d;
    // Records are 37 bytes long, so 40 bytes are no whole number of them.
    test::writeBytes(test::bestPath(d.dir(), G), Bytes(40, 1));
    startList(d, G);
    expectText(d.screen(), 19, 6, "   Die Datei BEST_Sp.ERG im aktuellen");
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
    // Return closes the notice and the session ends at once, with no list title on the final
    // screen.
    EXPECT_FALSE(test::screenContains(d.session().con.screen, "Gespeicherte Bestwerte"));
}

}  // namespace
}  // namespace tvx
