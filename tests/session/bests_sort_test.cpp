// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "bests/best_files.h"
#include "bests/best_sort.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "support/unprivileged.h"

namespace tvx {
namespace {

using test::Driver;
using test::result;

// Checks sorting of the stored results, through the two menus and by direct calls. The first menu
// picks a kind or all of them, the second the key to sort by; sortBestValuesFile then reads a
// file, orders its records and puts them back. A file is a row of 37-byte records whose first one
// is a spare, so n results make n + 1 records. Most tests compare the order afterwards; others
// watch inode, mode and directory contents to tell whether a file was replaced, rewritten in place
// or left alone.
constexpr ExerciseKind M = ExerciseKind::Memorize, F = ExerciseKind::Windows;
constexpr ExerciseKind B = ExerciseKind::Letters, G = ExerciseKind::Arithmetic;

// A file replaced by a new one under the same name gets another inode, while one left alone keeps
// its own. Comparing contents could not show this when the bytes come out the same.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

// Returns the scores in the order they have in the file, without the spare record, so a comparison
// with a list checks the sorting directly.
std::vector<int> scores(const std::filesystem::path& dir, ExerciseKind kind) {
    std::vector<int> out;
    for (const BestRecord& r : test::readResults(dir, kind)) out.push_back(r.score);
    return out;
}

void startSortMenu(Driver& d) {
    d.start([](Session& s) {
        sortKindMenu(s);
        return 0;
    });
}

TEST(SortKindMenu, OffersAllKindsAndLeavesWithEsc) {
    Driver d;
    startSortMenu(d);
    const TextScreen& s = d.screen();
    expectText(s, 16, 4, "Gespeicherte BESTWERTE ", 1, 15);
    expectText(s, 55, 4, " SORTIEREN ", 2, 15);
    expectText(s, 16, 16, "SPIEL mit GRUNDRECHENARTEN                     <G>", 1, 15);
    EXPECT_EQ(test::rowText(s, 17), "");
    expectText(s, 16, 18, "alle Aufgabenarten                             <A>", 1, 15);
    EXPECT_EQ(test::rowText(s, 19), "");
    expectText(s, 16, 20, "──────────────────────────────────────────────────", 1, 2);
    expectText(s, 16, 22, "zurück                                       <Esc>", 1, 15);
    EXPECT_FALSE(s.cursorVisible());
    // S is a key of the second menu, not a kind, so here it is ignored like x.
    d.type("xS");
    EXPECT_FALSE(d.finished());
    d.press(key::kEsc);
    EXPECT_TRUE(d.finished());
}

TEST(SortKeyMenu, TheMarkKeyOnlyForMemorize) {
    Driver d;
    startSortMenu(d);
    d.type("m");
    const TextScreen& s = d.screen();
    expectText(s, 15, 4, "Sie möchten die gespeicherten Bestwerte zu ", 1, 15);
    expectText(s, 15, 5, "Merken u. Wiedergeben sortieren.", 1, 15);
    expectText(s, 15, 6, "Wählen Sie bitte das Merkmal aus, nach dem sortiert");
    expectText(s, 15, 7, "werden soll.");
    expectText(s, 15, 9, "Sortier-Merkmal                                Taste");
    expectText(s, 15, 10, "────────────────────────────────────────────────────");
    // The mark row makes the Memorize menu one row longer. The lower rule and the Esc line stand
    // in rows 20 and 22 here, but in 19 and 21 for all kinds together.
    const std::pair<int, const char*> rows[] = {
        {12, "Datum                                            <D>"},
        {13, "Name                                             <N>"},
        {14, "Geschlecht                                       <G>"},
        {15, "Alter                                            <A>"},
        {16, "Punktzahl                                        <P>"},
        {17, "Prozentfaktor_Zeit                               <Z>"},
        {18, "Stoer-Art                                        <S>"},
        {20, "────────────────────────────────────────────────────"},
        {22, "zurück                                         <Esc>"},
    };
    for (auto [row, text] : rows) expectText(s, 15, row, text, 1, 15);

    Driver all;
    // The two records are in the wrong order for both score and mark, so any sort by these keys
    // would change the bytes compared at the end.
    test::writeBestFile(all.dir(), M,
                        {result("", "A", 1, 100, "m", 1, " "), result("", "B", 2, 100, "m", 1, "T")});
    Bytes before = test::fileBytes(test::bestPath(all.dir(), M));
    startSortMenu(all);
    all.type("A");
    expectText(all.screen(), 15, 5, "allen Aufgabenarten sortieren.");
    expectText(all.screen(), 15, 17, "Prozentfaktor_Zeit                               <Z>");
    expectText(all.screen(), 15, 19, "────────────────────────────────────────────────────");
    expectText(all.screen(), 15, 21, "zurück                                         <Esc>");
    EXPECT_FALSE(test::screenContains(all.screen(), "Stoer-Art"));
    // Only Memorize has a distraction mark, so the key is refused for all kinds together, in small
    // letters and capitals.
    all.type("sSx");  // not accepted here
    EXPECT_FALSE(all.finished());
    // One Esc leaves the key menu and the kind menu behind it.
    all.press(key::kEsc);
    ASSERT_TRUE(all.finished());
    EXPECT_EQ(test::fileBytes(test::bestPath(all.dir(), M)), before) << "Esc changes no file";
}

TEST(SortKeyMenu, KindTextsOfTheSingleKinds) {
    const std::pair<const char*, const char*> kinds[] = {
        {"f", "Merken u. Wiedergeben (m. F.) sortieren."},
        {"b", "Rechnen m. Buchstaben sortieren."},
        {"g", "Spiel m. Grundrechenarten sortieren."},
    };
    for (auto [typed, text] : kinds) {
        Driver d;
        startSortMenu(d);
        d.type(typed);
        expectText(d.screen(), 15, 5, text);
        // The mark key is refused for these single kinds too, not only for all kinds together.
        d.type("s");
        EXPECT_FALSE(d.finished());
        d.press(key::kEsc);
        EXPECT_TRUE(d.finished());
    }
}

TEST(SortBestValuesFile, AllKindsByPointsThroughTheMenus) {
    Driver d;
    // Two results share the score 40. Only the scores are compared afterwards, so the order of B
    // and C is left open.
    test::writeBestFile(d.dir(), M,
                        {result("", "A", 12), result("", "B", 40), result("", "C", 40), result("", "D", 7)});
    test::writeBestFile(d.dir(), F, {result("", "A", 1), result("", "B", 3), result("", "C", 2)});
    // A file without results takes part as well and must not stop the kinds after it.
    test::writeBestFile(d.dir(), B, {});
    test::writeBestFile(d.dir(), G, {result("", "A", 5), result("", "B", 9)});
    startSortMenu(d);
    d.type("a");
    d.type("p");
    // Choosing the key sorts at once and ends both menus, without a further prompt.
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(scores(d.dir(), M), (std::vector<int>{40, 40, 12, 7}));
    EXPECT_EQ(scores(d.dir(), F), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(scores(d.dir(), B), (std::vector<int>{}));
    EXPECT_EQ(scores(d.dir(), G), (std::vector<int>{9, 5}));
}

TEST(SortBestValuesFile, MemorizeByDistractionMark) {
    Driver d;
    test::writeBestFile(d.dir(), M,
                        {result("", "A", 1, 100, "m", 1, " "), result("", "B", 1, 100, "m", 1, "E"),
                         result("", "C", 1, 100, "m", 1, "T")});
    startSortMenu(d);
    d.type("M");
    d.type("s");
    ASSERT_TRUE(d.finished());
    auto r = test::readResults(d.dir(), M);
    ASSERT_EQ(r.size(), 3u);
    // The marks go down in character order: T before E, and the blank, lowest of the three, last.
    // The names therefore come out reversed, CBA.
    EXPECT_EQ(r[0].name + r[1].name + r[2].name, "CBA");
}

// Dates go up, unlike the scores, and are compared from the left as they are written, day before
// month. So 01.12. comes before 02.01., and on the same day 08:30 comes before 10:00.
TEST(SortBestValuesFile, ByDateOrdersDayFirstAndKeepsTheLength) {
    Driver d;
    test::writeBestFile(
        d.dir(), B,
        {result("02.01./09:00", "A", 1), result("01.12./10:00", "B", 1), result("01.12./08:30", "C", 1)});
    d.start([](Session& s) {
        sortBestValuesFile(s, B, SortKey::Date);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    auto r = test::readResults(d.dir(), B);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].stamp, "01.12./08:30");
    EXPECT_EQ(r[1].stamp, "01.12./10:00");
    EXPECT_EQ(r[2].stamp, "02.01./09:00");
    // Three results and the spare record: sorting must not change the number.
    EXPECT_EQ(test::recordCount(d.dir(), B), 4u);
    // The name with .neu added must not be left in the directory once the sort is done.
    EXPECT_FALSE(std::filesystem::exists(test::bestPath(d.dir(), B).string() + ".neu"));
}

TEST(SortBestValuesFile, NoResultsNoWriteOneResultRewrittenWithTheSpareAsItsCopy) {
    Driver d;
    test::writeBestFile(d.dir(), F, {});
    test::writeBestFile(d.dir(), G, {result("05.03./09:07", "ANNA", 250, 80, "w", 34)});
    std::filesystem::path empty = test::bestPath(d.dir(), F), one = test::bestPath(d.dir(), G);
    // Taken before the sort, so the checks below can tell a file that was replaced from one never
    // written.
    ino_t emptyInode = inodeOf(empty), oneInode = inodeOf(one);
    Bytes emptyBytes = test::fileBytes(empty);
    d.start([](Session& s) {
        // Six sorts in a row over the empty file. Any one of them that wrote a new file would
        // change its inode.
        for (SortKey k :
             {SortKey::Date, SortKey::Name, SortKey::Sex, SortKey::Age, SortKey::Score, SortKey::Pfz})
            sortBestValuesFile(s, ExerciseKind::Windows, k);
        // remove only returns false when there is nothing to delete, so this works whether or not
        // the file was there.
        std::filesystem::remove(s.file("BEST_bu.ERG"));
        sortBestValuesFile(s, ExerciseKind::Letters, SortKey::Score);
        sortBestValuesFile(s, ExerciseKind::Arithmetic, SortKey::Score);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(inodeOf(empty), emptyInode);
    EXPECT_EQ(test::fileBytes(empty), emptyBytes);
    EXPECT_FALSE(std::filesystem::exists(test::bestPath(d.dir(), B))) << "a missing file stays missing";
    // Even a single result, which needs no ordering, is written to a new file that takes the place
    // of the old one.
    EXPECT_NE(inodeOf(one), oneInode);
    Bytes b = test::fileBytes(one);
    // 74 bytes are two records of 37, the spare and the one result. The next check wants both
    // halves equal, so the sort has left a copy of the result in the spare.
    ASSERT_EQ(b.size(), 74u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 37), Bytes(b.begin() + 37, b.end()));
    EXPECT_EQ(test::readResults(d.dir(), G)[0].name, "ANNA");
}

TEST(SortBestValuesFile, AnUnreadableFileIsLeftAndTheOthersAreSorted) {
    Driver d;
    test::writeBestFile(d.dir(), M, {result("", "A", 1), result("", "B", 2)});
    test::writeBestFile(d.dir(), F, {result("", "A", 1), result("", "B", 2)});
    test::writeBestFile(d.dir(), B, {result("", "A", 1), result("", "B", 2)});
    // 50 bytes are one record of 37 and 13 bytes over, so this is no valid file.
    test::writeBytes(test::bestPath(d.dir(), G), Bytes(50, 7));
    d.start([](Session& s) {
        // Enters at the second menu with A, the choice for all kinds, as the first menu would pass
        // it on.
        sortKeyMenu(s, 'A');
        return 0;
    });
    d.type("P");
    expectText(d.screen(), 19, 6, "   Die Datei BEST_Sp.ERG im aktuellen");
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    // The notice for the bad file interrupts the run but does not undo or prevent the sorting of
    // the other three.
    for (ExerciseKind k : {M, F, B}) EXPECT_EQ(scores(d.dir(), k), (std::vector<int>{2, 1}));
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), G)), Bytes(50, 7));
}

// Everything in the directory, by name.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted to be compared
    // with a list.
    std::sort(out.begin(), out.end());
    return out;
}

// The sort owns the records it read, never more than 100; what a file holds beyond them (here
// grown past the capacity while the program runs) stays byte for byte, and so does its mode.
TEST(SortBestValuesFile, AnOverFullFileKeepsEverythingPastItsHundredthRecordAndItsMode) {
    Driver d;
    const auto path = test::bestPath(d.dir(), G);
    test::writeNumberedResults(d.dir(), G, 104);  // scores 1 to 104, records 2 to 105
    Bytes before = test::fileBytes(path);
    // Read permission only, for owner and group. The sorted file must end up with exactly these
    // bits, whatever mode a new file would get by default.
    ASSERT_EQ(::chmod(path.c_str(), 0440), 0);
    d.start([](Session& s) {
        sortBestValuesFile(s, G, SortKey::Score);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    Bytes after = test::fileBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // The hundred records are the spare and the first 99 results, 3700 bytes in all. The five
    // records after them hold the scores 100 to 104.
    const std::size_t owned = 100 * 37;
    EXPECT_TRUE(std::equal(after.begin() + owned, after.end(), before.begin() + owned));
    std::vector<int> s = scores(d.dir(), G);
    // The highest score in the file is 104, yet the list starts with 99, because the scores from
    // 100 on lie outside the part that is sorted.
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 3), (std::vector<int>{99, 98, 97}));
    // Index 98 is the last of the 99 sorted results, the score 1. After it come the untouched
    // ones, still in their old order.
    EXPECT_EQ(std::vector<int>(s.begin() + 98, s.end()), (std::vector<int>{1, 100, 101, 102, 103, 104}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0440u);
    EXPECT_EQ(filesIn(d.dir()), (std::vector<std::string>{"BEST_Sp.ERG"}));
}

TEST(SortBestValuesFile, InADirectoryWithoutWritePermissionTheFileIsSortedInPlace) {
    // The superuser may write to a directory whatever its mode says, so the restriction below only
    // works for an ordinary user.
    test::asOrdinaryUser([] {
        Driver d;
        test::writeBestFile(d.dir(), F, {result("", "A", 1), result("", "B", 3), result("", "C", 2)});
        // Without write permission no new file can be created here and none renamed, so the sort
        // has to write into the existing file.
        ASSERT_EQ(::chmod(d.dir().c_str(), 0500), 0);
        d.start([](Session& s) {
            sortBestValuesFile(s, F, SortKey::Score);
            return 0;
        });
        ASSERT_TRUE(d.finished());
        d.rethrowFailure();
        // Entries cannot be removed from a directory that lacks write permission, so it is given
        // back once the sort is done.
        ASSERT_EQ(::chmod(d.dir().c_str(), 0700), 0);
        EXPECT_EQ(scores(d.dir(), F), (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(filesIn(d.dir()), (std::vector<std::string>{"BEST_M_F.ERG"}));
    });
}

}  // namespace
}  // namespace tvx
