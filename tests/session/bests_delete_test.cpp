// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "bests/best_delete.h"
#include "bests/best_files.h"
#include "bests/best_sort.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Plays the deletion of stored best results through a scripted session and checks both what the
// screen shows and what is left on disk. A test fills the Driver's directory where it needs stored
// results, starts the dialogue, which then stands waiting for a key, and feeds it lines and keys
// while reading the screen. The files are read back through helpers that leave out the spare
// record, so a file with five results holds six records.
constexpr ExerciseKind M = ExerciseKind::Memorize, B = ExerciseKind::Letters;

// Returns while the dialogue is still waiting for its count, and the tests type into it
// afterwards. That is why kind is captured by value: a reference to the parameter would dangle by
// then.
void startDelete(Driver& d, ExerciseKind kind) {
    d.start([kind](Session& s) {
        deleteLastGroups(s, kind);
        return 0;
    });
}

// Gives the names in file order, which is what deletion from the end depends on. The spare record
// does not appear in the result.
std::vector<std::string> names(const Driver& d, ExerciseKind kind) {
    std::vector<std::string> out;
    for (const BestRecord& r : test::readResults(d.dir(), kind)) out.push_back(r.name);
    return out;
}

// Two runs of the same menu: in the first Return leads past the warning to the choice of a kind
// and a deletion, in the second Esc leaves at once.
TEST(DeleteKindMenu, WarningFirstEscBackReturnToTheKindMenu) {
    Driver d;
    d.start([](Session& s) {
        deleteKindMenu(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 25, 7);
    expectText(s, 8, 3, "Achtung!!!", 7, 4);
    expectText(s, 8, 5, "Die Datensätze werden 'von hinten' gelöscht (nur der letzte,", 7, 4);
    expectText(s, 8, 6, "die letzten drei, ...). Deshalb ist es oft sinnvoll, die Datensätze", 7, 4);
    expectText(s, 8, 7, "vor dem Löschen durch Sortieren in eine geeignete Reihenfolge zu", 7, 4);
    expectText(s, 8, 8, "bringen!", 7, 4);
    expectText(s, 8, 10, "Wenn Sie zunächst sortieren wollen, drücken Sie bitte <Esc>,", 7, 4);
    expectText(s, 8, 11, "sonst die RETURN-Taste.", 7, 4);
    EXPECT_FALSE(s.cursorVisible());
    // Letters and the space bar must not dismiss the warning; only after Return does the menu
    // appear.
    d.type("mx ");
    EXPECT_TRUE(test::textIs(d.screen(), 8, 3, "Achtung!!!"));
    d.press(key::kReturn);
    expectText(d.screen(), 16, 4, "Gespeicherte BESTWERTE ", 1, 15);
    expectText(d.screen(), 57, 4, " LÖSCHEN ", 2, 15);
    expectText(d.screen(), 16, 20, "zurück                                       <Esc>", 1, 15);
    // Deletion works on one kind at a time, so the menu must not offer an entry for all kinds.
    EXPECT_FALSE(test::screenContains(d.screen(), "alle Aufgabenarten"));
    EXPECT_FALSE(d.screen().cursorVisible());
    d.type("b");
    expectText(d.screen(), 12, 3, "LÖSCHEN gespeicherter Bestwerte zu RECHNEN mit BUCHSTABEN", 7, 4);
    // No file was written in this directory, so 0 is the one count the dialogue takes. The Return
    // that follows answers the closing message.
    d.typeLine("0");
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());

    Driver esc;
    esc.start([](Session& session) {
        deleteKindMenu(session);
        return 0;
    });
    esc.press(key::kEsc);
    EXPECT_TRUE(esc.finished());
    // After the run has ended the session's own screen is read; it must show nothing of the kind
    // menu.
    EXPECT_FALSE(test::screenContains(esc.session().con.screen, "Aufgabenart"));
}

// The 5 on the screen counts results, not records: the file holds a sixth, the spare one, which is
// not offered for deletion.
TEST(DeleteLastGroups, ScreenWithTheCountAndTheInputPlace) {
    Driver d;
    test::writeNumberedResults(d.dir(), M, 5);
    startDelete(d, M);
    const TextScreen& s = d.screen();
    expectArea(s, 1, 3, 80, 3, 7);
    expectText(s, 12, 3, "LÖSCHEN gespeicherter Bestwerte zu MERKEN und WIEDERGEBEN", 7, 4);
    expectArea(s, 1, 4, 80, 25, 1);
    expectText(s, 12, 6, "Zur Zeit ist (sind) 5 Ergebnis-Gruppe(n) gespeichert.", 1, 15);
    expectText(s, 12, 8, "Sie können die letzten n (0 <= n <= 5) davon löschen.", 1, 15);
    expectText(s, 12, 9, "Bei Eingabe von n = 0 wird keine Ergebnis-Gruppe gelöscht.", 1, 15);
    expectText(s, 12, 11, "Geben Sie jetzt bitte n ein: ", 1, 15);
    EXPECT_TRUE(s.cursorVisible());
    // The prompt has 29 characters from column 12, so it ends in column 40. Input begins in column
    // 43, leaving two columns free.
    EXPECT_EQ(s.cursorColumn(), 43);
    EXPECT_EQ(s.cursorRow(), 11);
}

// Each case starts from a fresh file of P1 to P5. The messages have three forms: one for 0, one
// for 1, and one with the number for larger counts. The entry " $3" shows that a leading blank and
// a hexadecimal number with a dollar sign are accepted.
TEST(DeleteLastGroups, CutsTheLastResultsAfterAnAcceptedCount) {
    struct Case {
        const char* entry;
        std::vector<std::string> left;
        const char* shown;
        const char* message;
    };
    const Case cases[] = {
        {"2", {"P1", "P2", "P3"}, " 2", "Die letzten 2 Ergebnis-Gruppen wurden gelöscht."},
        {"1", {"P1", "P2", "P3", "P4"}, " 1", "Es wurde 1 Ergebnis-Gruppe gelöscht."},
        {"5", {}, " 5", "Die letzten 5 Ergebnis-Gruppen wurden gelöscht."},
        {"0", {"P1", "P2", "P3", "P4", "P5"}, " 0", "Es wurde keine Ergebnis-Gruppe gelöscht."},
        {" $3", {"P1", "P2"}, " 3", "Die letzten 3 Ergebnis-Gruppen wurden gelöscht."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Driver d;
        test::writeNumberedResults(d.dir(), B, 5);
        startDelete(d, B);
        // 6 is one above the limit and -1 one below it. 261 is 5 modulo 256, so it would slip
        // through if the value were narrowed to a byte before the range check. The empty line and
        // "2x" are not numbers.
        for (const char* refused : {"6", "-1", "261", "", "2x"}) {
            d.typeLine(refused);
            ASSERT_FALSE(d.finished());
            // A refused entry puts the cursor back at the start of the input place and leaves the
            // file at five results plus the spare record.
            EXPECT_EQ(d.screen().cursorRow(), 11);
            EXPECT_EQ(d.screen().cursorColumn(), 43);
            EXPECT_EQ(test::recordCount(d.dir(), B), 6u);
        }
        d.typeLine(c.entry);
        const TextScreen& s = d.screen();
        // The accepted number is redrawn two wide. The added blank checks column 45 as well: after
        // " $3" was typed there, its last digit must be gone.
        expectText(s, 43, 11, std::string(c.shown) + " ", 1, 15);
        expectText(s, 12, 14, c.message, 1, 15);
        expectText(s, 12, 16, "                                        Weiter mit RETURN", 1, 15);
        EXPECT_FALSE(s.cursorVisible());
        EXPECT_EQ(names(d, B), c.left);
        // The spare record survives any accepted count, so even the entry 5 leaves a file of one
        // record.
        EXPECT_EQ(test::recordCount(d.dir(), B), c.left.size() + 1);
        d.press(key::kReturn);
        EXPECT_TRUE(d.finished());
    }
}

// Covers a file that holds just its spare record and a file that is absent. Both count as 0
// results, which narrows the accepted range to 0 <= n <= 0.
TEST(DeleteLastGroups, AFileWithoutResultsAcceptsOnlyNought) {
    for (bool deleted : {false, true}) {
        Driver d;
        if (!deleted) test::writeBestFile(d.dir(), M, {});
        startDelete(d, M);
        expectText(d.screen(), 12, 6, "Zur Zeit ist (sind) 0 Ergebnis-Gruppe(n) gespeichert.");
        expectText(d.screen(), 12, 8, "Sie können die letzten n (0 <= n <= 0) davon löschen.");
        d.typeLine("1");
        // Row 14 is where the result message goes; while it is blank, the 1 has not been accepted.
        EXPECT_EQ(test::rowText(d.screen(), 14), "");
        d.typeLine("0");
        expectText(d.screen(), 12, 14, "Es wurde keine Ergebnis-Gruppe gelöscht.");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_FALSE(d.failed());
        if (deleted) {
            // Answering 0 must not create the missing file as a side effect.
            EXPECT_FALSE(std::filesystem::exists(test::bestPath(d.dir(), M)));
        } else {
            EXPECT_EQ(test::recordCount(d.dir(), M), 1u);
        }
    }
}

TEST(DeleteLastGroups, AnUnreadableFileGivesTheNoticeAndStaysAsItIs) {
    Driver d;
    // 80 bytes is a multiple of neither 37 nor 39, so the length does not fit whole records of
    // either size.
    test::writeBytes(test::bestPath(d.dir(), B), Bytes(80, 3));
    startDelete(d, B);
    expectText(d.screen(), 19, 6, "   Die Datei BEST_bu.ERG im aktuellen");
    // One Return ends the run: after the notice there is no question for a count.
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), B)), Bytes(80, 3));
}

// Deletion goes by position in the file, not by score, so it is the sort beforehand that decides
// what is lost. Sorted by points the order is C 70, A 30, D 12, B 5, and a count of 2 removes D
// and B.
TEST(DeleteLastGroups, AfterASortByPointsTheLowestScoresGo) {
    Driver d;
    test::writeBestFile(d.dir(), B,
                        {test::result("", "A", 30), test::result("", "B", 5), test::result("", "C", 70),
                         test::result("", "D", 12)});
    d.start([](Session& s) {
        sortBestValuesFile(s, B, SortKey::Score);
        deleteLastGroups(s, B);
        return 0;
    });
    d.typeLine("2");
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(names(d, B), (std::vector<std::string>{"C", "A"}));
}

}  // namespace
}  // namespace tvx
