// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "bests/best_files.h"
#include "bests/player_details.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "support/unprivileged.h"

namespace tvx {
namespace {

using test::bestPath;
using test::Driver;
using test::fileBytes;

// Checks how the best-values files and the results log are created, appended to, cut back and
// protected when something unsuitable stands in their place. A best-values file begins with a
// spare record followed by the results, and its length must fit the record size of its kind. Most
// tests put files into the Driver's directory, run one or more operations in a session, press
// Return for each notice or warning expected, and compare bytes afterwards. A run that finishes
// without a key press thereby proves that no message appeared.
constexpr ExerciseKind M = ExerciseKind::Memorize, F = ExerciseKind::Windows;
constexpr ExerciseKind B = ExerciseKind::Letters, G = ExerciseKind::Arithmetic;

// The details of an interactive save, set without the dialog.
void labelSave(Session& s) {
    // The tests rely on these values: in records and log blocks the stamp comes out as
    // "05.03./09:07", without the year.
    s.stamp = {"05", "03", "2026", "09", "07"};
    s.player = {"ANNA", "34", "w", 34};
}

// Compares the first row of the notice including the words after the name, so the name must match
// in full and in its exact upper and lower case.
bool showsNotice(const TextScreen& screen, std::string_view name) {
    return test::textIs(screen, 19, 6, "   Die Datei " + std::string(name) + " im aktuellen");
}

// One spare record is written for each kind. The log is given old text first, so that a length of
// 0 proves it was emptied and not merely created.
TEST(PrepareBestValuesFile, AFirstStartCreatesFourSpareRecordsAndAnEmptyLog) {
    Driver d;
    std::ofstream(d.dir() / "ERGEBNIS.TXT") << "from the last run\r\n";
    d.start([](Session& s) {
        for (ExerciseKind k : kAllKinds) prepareBestValuesFile(s, k);
        clearResultsLog(s);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    for (ExerciseKind k : kAllKinds)
        EXPECT_EQ(fileBytes(bestPath(d.dir(), k)), encodeBestRecord(k, spareBestRecord(k)));
    // The record size depends on the kind, 39 bytes here and 37 below, so a file can only be read
    // with the right kind in hand.
    EXPECT_EQ(fileBytes(bestPath(d.dir(), M)).size(), 39u);
    EXPECT_EQ(fileBytes(bestPath(d.dir(), G)).size(), 37u);
    ASSERT_TRUE(std::filesystem::is_regular_file(d.dir() / "ERGEBNIS.TXT"));
    EXPECT_EQ(std::filesystem::file_size(d.dir() / "ERGEBNIS.TXT"), 0u);
}

// The limit at start-up counts records including the spare one: 99 results make 100 records and
// stay, 100 results make 101 and the file is cut back to its spare record.
TEST(PrepareBestValuesFile, KeepsAReadableFileAndCutsOneOfMoreThanAHundredRecords) {
    Driver d;
    test::writeNumberedResults(d.dir(), F, 99);   // 100 records: kept
    test::writeNumberedResults(d.dir(), B, 100);  // 101 records: cut back
    test::writeNumberedResults(d.dir(), G, 250);
    Bytes kept = fileBytes(bestPath(d.dir(), F));
    // Taken before the run, because the files themselves will have been overwritten by the time
    // the archives are compared.
    const Bytes cutB = fileBytes(bestPath(d.dir(), B)), cutG = fileBytes(bestPath(d.dir(), G));
    // The date set here, 7 May 2026, is the one that appears in the archive names below.
    d.backend().setClock({2026, 5, 7, 4, 18, 30, 0, 0});
    d.start([](Session& s) {
        for (ExerciseKind k : {F, B, G}) prepareBestValuesFile(s, k);
        return 0;
    });
    ASSERT_TRUE(d.finished());  // no notice waited for Return
    EXPECT_EQ(fileBytes(bestPath(d.dir(), F)), kept);
    EXPECT_EQ(fileBytes(bestPath(d.dir(), B)), encodeBestRecord(B, spareBestRecord(B)));
    EXPECT_EQ(fileBytes(bestPath(d.dir(), G)), encodeBestRecord(G, spareBestRecord(G)));
    // What the cut removed is kept whole beside the file.
    EXPECT_EQ(fileBytes(d.dir() / "BEST_bu-2026-05-07.ERG"), cutB);
    EXPECT_EQ(fileBytes(d.dir() / "BEST_Sp-2026-05-07.ERG"), cutG);
    // A file that was not cut gets no archive.
    EXPECT_EQ(bestArchiveNames(d.dir(), F), std::vector<std::string>{});
}

// A length is good only if it is a whole, non-zero number of records. 78 is two records of 39
// bytes and fits M, while 74 is two of 37 and fits G but not M. An empty file is refused too,
// unlike a missing one, which is simply created.
TEST(BestFileReadability, ABadLengthOrADirectoryGivesTheNoticeAndNothingIsAppended) {
    struct Case {
        ExerciseKind kind;
        int length;  // -1: a directory in place of the file
        bool readable;
    };
    const Case cases[] = {
        {M, 0, false}, {M, 36, false}, {M, 38, false}, {M, 74, false}, {M, 78, true},
        {G, 0, false}, {G, 36, false}, {G, 38, false}, {G, 74, true},  {G, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(bestFileName(c.kind)) + " of " + std::to_string(c.length));
        Driver d;
        std::filesystem::path path = bestPath(d.dir(), c.kind);
        if (c.length < 0) {
            std::filesystem::create_directory(path);
        } else {
            test::writeBytes(path, Bytes(static_cast<std::size_t>(c.length), 0));
        }
        ExerciseKind kind = c.kind;
        d.start([kind](Session& s) {
            // Both steps run in one session, because the file must be refused separately at
            // start-up and again at the append.
            prepareBestValuesFile(s, kind);
            labelSave(s);
            appendBestRecord(s, kind, 50, 100, false);
            return 0;
        });
        // A readable file needs no key press and grows by exactly one record, for example from 78
        // to 117 bytes.
        if (c.readable) {
            ASSERT_TRUE(d.finished());
            EXPECT_EQ(fileBytes(path).size(), static_cast<std::size_t>(c.length) + bestRecordSize(c.kind));
            continue;
        }
        // Once at start-up, once for the append; then nothing was written.
        ASSERT_TRUE(showsNotice(d.screen(), noticeName(c.kind, NoticeForm::StartUp)))
            << test::dump(d.screen());
        d.press(key::kReturn);
        ASSERT_TRUE(showsNotice(d.screen(), noticeName(c.kind, NoticeForm::Append)));
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // Neither step may repair or replace what it could not read: the length stays as it was,
        // and a directory stays a directory.
        if (c.length >= 0) {
            EXPECT_EQ(fileBytes(path).size(), static_cast<std::size_t>(c.length));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(path));
        }
    }
}

// A best-values file that is a link planted in a shared folder: its target is neither cut back
// at the start nor appended to, however many records it holds.
TEST(BestFileReadability, ALinkInTheFilesPlaceIsUnreadableAndItsTargetUntouched) {
    Driver d;
    test::TempDir elsewhere;
    // 150 results are well over the limit, so following the link at start-up would cut the target
    // back and the comparison below would show it.
    test::writeNumberedResults(elsewhere.path(), G, 150);
    const auto target = bestPath(elsewhere.path(), G);
    const Bytes before = fileBytes(target);
    std::filesystem::create_symlink(target, bestPath(d.dir(), G));
    d.start([](Session& s) {
        prepareBestValuesFile(s, G);
        labelSave(s);
        // Passes the result of the append out as the exit code; the 0 expected below means that it
        // reported failure.
        return appendBestRecord(s, G, 30, 100, false) ? 1 : 0;
    });
    ASSERT_TRUE(showsNotice(d.screen(), "BEST_SP.ERG"));
    d.press(key::kReturn);
    ASSERT_TRUE(showsNotice(d.screen(), "BEST_SP.ERG"));
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_EQ(fileBytes(target), before);
    // The link itself must remain as well, not be swapped for a new file.
    EXPECT_TRUE(std::filesystem::is_symlink(bestPath(d.dir(), G)));
}

// The four columns stand for start-up, append, sort and file, in that order. The spelling of one
// file can differ between them, as with BEST_bu.ERG and BEST_BU.ERG, so these names are for
// display; the tests take their paths from bestPath.
TEST(BestFileReadability, EachOperationNamesTheFileInItsOwnForm) {
    const std::pair<ExerciseKind, std::array<const char*, 4>> names[] = {
        {M, {"BEST_Mer.ERG", "BEST_Mer.ERG", "BEST_Mer.ERG", "BEST_Mer.ERG"}},
        {F, {"BEST_M_F.ERG", "BEST_M_F.ERG", "BEST_M_F.ERG", "BEST_M_F.ERG"}},
        {B, {"BEST_bu.ERG", "BEST_BU.ERG", "BEST_bu.ERG", "BEST_bu.ERG"}},
        {G, {"BEST_SP.ERG", "BEST_SP.ERG", "BEST_Sp.ERG", "BEST_Sp.ERG"}},
    };
    for (const auto& [kind, forms] : names) {
        EXPECT_EQ(noticeName(kind, NoticeForm::StartUp), forms[0]);
        EXPECT_EQ(noticeName(kind, NoticeForm::Append), forms[1]);
        EXPECT_EQ(noticeName(kind, NoticeForm::Sort), forms[2]);
        EXPECT_EQ(noticeName(kind, NoticeForm::File), forms[3]);
    }
}

// The mark is held in the session until an append to the Memorize file uses it up: it goes into
// the new record as "E" and is then reset to a blank, so that a later record does not carry it
// again.
TEST(AppendBestRecord, WritesOneRecordLabelledWithTheSaveAndClearsTheMemorizeMark) {
    Driver d;
    test::writeBestFile(d.dir(), M, {test::result("01.01./10:00", "OLD", 9)});
    Bytes before = fileBytes(bestPath(d.dir(), M));
    d.start([](Session& s) {
        labelSave(s);
        s.bests.memorizeMark = 'E';
        appendBestRecord(s, M, 321, 38, false);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.session().bests.memorizeMark, ' ');
    Bytes after = fileBytes(bestPath(d.dir(), M));
    ASSERT_EQ(after.size(), before.size() + 39);
    // The old content must be an unchanged prefix of the new file; only the 39 bytes behind it are
    // new.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    Bytes appended(after.begin() + static_cast<long>(before.size()), after.end());
    EXPECT_EQ(appended, encodeBestRecord(M, test::result("05.03./09:07", "ANNA", 321, 38, "w", 34, "E")));
}

// The cut of a full file first keeps the whole file under a dated name beside it: nothing the
// capacity rule removes is lost, and no earlier archive (nor anything else) is ever replaced.
TEST(AppendBestRecord, AFullFileIsCutBackToItsSpareRecordFirstAndKeptWhole) {
    // The interactive setting must make no difference here, since the cut happens before the new
    // record is written and leaves nothing to warn about.
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        Driver d;
        d.backend().setClock({2027, 1, 1, 5, 10, 0, 0, 0});
        // 99 results and the spare record make 100 records. Start-up still keeps such a file, but
        // an append has no room left in it and must cut first.
        test::writeNumberedResults(d.dir(), B, 99);
        const Bytes full = fileBytes(bestPath(d.dir(), B));
        // Sets a mode other than the usual default, so that the check further down can tell a kept
        // mode from a newly assigned one.
        ASSERT_EQ(::chmod(bestPath(d.dir(), B).c_str(), 0640), 0);
        // Occupies the name that a second archive of this day would take. The first archive uses
        // the name without a number and is not affected.
        std::ofstream(d.dir() / "BEST_bu-2027-01-01-2.ERG") << "not the program's";
        d.start([interactive](Session& s) {
            labelSave(s);
            appendBestRecord(s, B, 7, 100, interactive);
            return 0;
        });
        ASSERT_TRUE(d.finished()) << "no warning: 98 slots are free again";
        ASSERT_FALSE(d.failed());
        auto results = test::readResults(d.dir(), B);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].score, 7);
        // The spare record and the new result are all that the file holds after the cut.
        EXPECT_EQ(test::recordCount(d.dir(), B), 2u);
        EXPECT_EQ(fileBytes(d.dir() / "BEST_bu-2027-01-01.ERG"), full);
        struct stat st {};
        ASSERT_EQ(::stat(bestPath(d.dir(), B).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the cut file keeps its mode";

        // Full again the same day: the next archive takes the next free name.
        test::writeBestFile(d.dir(), B, std::vector<BestRecord>(99, test::result("02.01./10:00", "ZWEI", 3)));
        // These 99 results differ from the first set, so an archive holding the wrong content
        // would be noticed.
        const Bytes second = fileBytes(bestPath(d.dir(), B));
        // The second run has a Driver and directory of its own, filled with copies of the first
        // run's files. Its clock shows the same day, which is what makes the archive names
        // collide.
        Driver again;
        again.backend().setClock({2027, 1, 1, 5, 20, 0, 0, 0});
        for (const auto& e : std::filesystem::directory_iterator(d.dir()))
            std::filesystem::copy(e.path(), again.dir() / e.path().filename());
        again.start([](Session& s) {
            labelSave(s);
            appendBestRecord(s, B, 8, 100, false);
            return 0;
        });
        ASSERT_TRUE(again.finished());
        EXPECT_EQ(fileBytes(again.dir() / "BEST_bu-2027-01-01.ERG"), full);
        EXPECT_EQ(test::fileText(again.dir() / "BEST_bu-2027-01-01-2.ERG"), "not the program's");
        // The plain name and number 2 are taken, so the archive becomes number 3 and both earlier
        // files keep their content.
        EXPECT_EQ(fileBytes(again.dir() / "BEST_bu-2027-01-01-3.ERG"), second);
        // The list goes by name alone: the foreign file with number 2 is included, and the name
        // without a number comes first.
        EXPECT_EQ(bestArchiveNames(again.dir(), B),
                  (std::vector<std::string>{"BEST_bu-2027-01-01.ERG", "BEST_bu-2027-01-01-2.ERG",
                                            "BEST_bu-2027-01-01-3.ERG"}));
        EXPECT_EQ(test::readResults(again.dir(), B).size(), 1u);
    }
}

// Where the whole file cannot be kept, it is not cut either: the save fails as an unchecked
// write does, and the results stay where they are.
TEST(AppendBestRecord, AFullFileThatCannotBeKeptIsNotCut) {
    // Runs without root rights, because root may write to a directory whatever its permission bits
    // say, and the archive would then succeed.
    test::asOrdinaryUser([] {
        Driver d;
        test::writeNumberedResults(d.dir(), G, 99);
        const Bytes full = fileBytes(bestPath(d.dir(), G));
        // Without write permission on the directory no archive can be created, while the results
        // file in it could still be overwritten. The cut therefore has to depend on the archive
        // having been made.
        ASSERT_EQ(::chmod(d.dir().c_str(), 0500), 0);
        d.start([](Session& s) {
            labelSave(s);
            appendBestRecord(s, G, 7, 100, false);
            return 0;
        });
        ASSERT_TRUE(d.failed());
        EXPECT_THROW(d.rethrowFailure(), RuntimeError);
        // Gives the directory its write permission back, without which no entry in it could be
        // removed.
        ASSERT_EQ(::chmod(d.dir().c_str(), 0700), 0);
        EXPECT_EQ(fileBytes(bestPath(d.dir(), G)), full);
        EXPECT_EQ(bestArchiveNames(d.dir(), G), std::vector<std::string>{});
    });
}

// The file disappears between start-up and the save. The append must then lay down the spare
// record before the result, giving 37 + 37 = 74 bytes, and show no notice.
TEST(AppendBestRecord, AFileDeletedWhileTheProgramRunsIsMadeAnew) {
    Driver d;
    d.start([](Session& s) {
        prepareBestValuesFile(s, G);
        std::filesystem::remove(s.file("BEST_Sp.ERG"));
        labelSave(s);
        appendBestRecord(s, G, 250, 80, false);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    EXPECT_FALSE(d.failed());
    Bytes b = fileBytes(bestPath(d.dir(), G));
    ASSERT_EQ(b.size(), 74u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 37), encodeBestRecord(G, spareBestRecord(G)));
    // Index 0 is the new result and not the spare record, which the reader skips.
    EXPECT_EQ(test::readResults(d.dir(), G)[0].score, 250);
}

// Runs an interactive append to a file of `stored` results; true when the warning came.
bool warnsAt(Driver& d, ExerciseKind kind, int stored) {
    // The file has to be in place before the session starts. When the warning comes, the session
    // is left waiting at it, so the caller can go on to check the screen.
    test::writeNumberedResults(d.dir(), kind, stored);
    d.start([kind](Session& s) {
        labelSave(s);
        appendBestRecord(s, kind, 5, 100, true);
        return 0;
    });
    return !d.finished() && test::textIs(d.screen(), 1, 2, "   Achtung!!! ");
}

// There is room for 99 results, and the warning counts what remains after the new one. 88 stored
// leave 99 - 89 = 10 and no warning, 89 leave 9 and bring it, and 98 leave 0. The row for a single
// free slot uses the singular.
TEST(FreeSlotWarning, ComesOnceNineOrFewerSlotsRemainAfterTheAppend) {
    struct Case {
        int stored;
        bool warns;
        const char* freeRow;
    };
    const Case cases[] = {
        {88, false, nullptr},
        {89, true, "   9 Datensätze frei! "},
        {97, true, "   1 Datensatz frei! "},
        {98, true, "   0 Datensätze frei! "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Driver d;
        ASSERT_EQ(warnsAt(d, G, c.stored), c.warns) << test::dump(d.screen());
        // Cases without a warning have no text to compare; their freeRow is null and must not
        // reach the check below.
        if (!c.warns) continue;
        expectText(d.screen(), 1, 8, c.freeRow, 7, 4);
        EXPECT_FALSE(d.screen().cursorVisible());
        d.type("x");
        EXPECT_FALSE(d.finished());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // The stored results, the new one and the spare record: with 98 stored the file ends at
        // its full 100 records.
        EXPECT_EQ(test::recordCount(d.dir(), G), static_cast<std::size_t>(c.stored) + 2);
        const TextScreen& after = d.session().con.screen;
        expectArea(after, 1, 1, 80, 25, 1);
        // Besides clearing the screen, closing the warning must leave this window set.
        EXPECT_EQ(after.window(), (Window{12, 6, 75, 25}));
    }
}

// 95 stored results and the new one leave 3 slots free. The name of the kind and the name of its
// file are inserted into otherwise fixed text, so their lengths decide where lines end.
TEST(FreeSlotWarning, ScreenOfTheWindowsKindRowByRow) {
    Driver d;
    ASSERT_TRUE(warnsAt(d, F, 95));
    const TextScreen& s = d.screen();
    expectText(s, 1, 2, "   Achtung!!! ", 7, 4);
    expectArea(s, 1, 2, 80, 2, 7);
    expectArea(s, 1, 3, 80, 6, 1);
    expectText(s, 1, 7, "   Zu MERKEN u. WIEDERG. (m. Fenst.) ist jetzt nur noch Speicherplatz für ", 7, 4);
    expectText(s, 1, 8, "   3 Datensätze frei! ", 7, 4);
    expectArea(s, 1, 7, 80, 8, 7);
    expectText(s, 1, 10, "   Wenn alle Speicherplätze belegt sind, werden vor dem nächsten Speichern", 1, 15);
    expectText(s, 1, 14, "   ('Print') ausdrucken lassen oder die Speicher-Datei BEST_M_F.ERG auf", 1, 15);
    expectText(s, 1, 15, "   Diskette sichern oder auch nur einige der gespeicherten Daten löschen.", 1, 15);
    expectText(s, 1, 17, "   Falls Sie also die bisher gespeicherten Datensätze weiter benötigen, ", 7, 4);
    expectText(s, 1, 19, "   neues Spiel beginnen!!! ", 7, 4);
    expectArea(s, 1, 17, 80, 19, 7);
    expectText(s, 1, 21, "   Dies insbesondere deshalb, weil beim Verlassen des Programms Bestwerte", 1, 15);
    // With this name the row is 75 characters long. The word "gelöscht." and its blank would make
    // it 85, more than the 80 columns, so the word stands alone on row 24.
    expectText(s, 1, 23, "   werden alle vorher gespeicherten Daten zu MERKEN u. WIEDERG. (m. Fenst.)", 1,
               15);
    expectText(s, 1, 24, "   gelöscht.", 1, 15);
    expectText(s, 1, 25, "                                                  Weiter mit RETURN ", 1, 15);
}

// With the shorter name the sentence, including its last word, takes exactly 80 columns. Writing
// into the last column must not push the cursor on and scroll the screen, so rows above and below
// are checked for their place.
TEST(FreeSlotWarning, TheArithmeticLineFillsItsRowAndNothingScrolls) {
    Driver d;
    ASSERT_TRUE(warnsAt(d, G, 92));
    expectText(d.screen(), 1, 14, "   ('Print') ausdrucken lassen oder die Speicher-Datei BEST_SP.ERG auf");
    expectText(d.screen(), 1, 23,
               "   werden alle vorher gespeicherten Daten zu SPIEL m. GRUNDRECHENARTEN gelöscht.");
    EXPECT_EQ(test::rowText(d.screen(), 24), "");
    expectText(d.screen(), 1, 25, "                                                  Weiter mit RETURN ");
}

// 97 stored results bring the warning in an interactive save, as the cases above show. Here the
// last argument is false, and the run must end with no key pressed, though the record is still
// written.
TEST(FreeSlotWarning, NeverAtProgramEnd) {
    Driver d;
    test::writeNumberedResults(d.dir(), M, 97);
    d.start([](Session& s) {
        labelSave(s);
        appendBestRecord(s, M, 5, 100, false);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(test::recordCount(d.dir(), M), 99u);
}

// The log is emptied first, so the final text consists of exactly the two blocks written here, the
// second behind the first.
TEST(ResultsLogFile, BlocksAreAppendedAndMarkTheSave) {
    Driver d;
    d.start([](Session& s) {
        clearResultsLog(s);
        labelSave(s);
        BestValues v;
        v.score = {0, 0, 12, 0};
        // Only this kind is marked as part of the save, and the block has a line for it alone.
        s.bests[B].includedInSave = true;
        appendResultsLogEntry(s, v, ' ', true);
        // The two calls differ only in their last argument, which must not change the text of the
        // block.
        appendResultsLogEntry(s, v, ' ', false);
        return 0;
    });
    ASSERT_TRUE(d.finished());
    const std::string block =
        "05.03./09:07------ANNA\r\nBUCHST  :      12/ 0\r\n----------------------------------- \r\n";
    EXPECT_EQ(test::fileText(d.dir() / "ERGEBNIS.TXT"), block + block);
    // After the blocks are written the save marker of each kind has to stand at 0.
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(d.session().bests[k].saveMarker, 0);
}

// What stands at the name instead of the log ends the program as an unwritable log does; a
// link planted there (in a shared folder, say) never has its target emptied or written to.
TEST(ResultsLogFile, AnythingButAPlainFileEndsTheProgramWithItsNumberAndIsNotFollowed) {
    using Plant = std::function<void(const std::filesystem::path& log, const std::filesystem::path& target)>;
    // Each entry prepares one obstacle at the log's name. The target lies in another directory:
    // with content in one case, to show any emptying, and absent in the other, where opening the
    // dangling link for creation would make a file there. The pipe has no reader, so a plain open
    // for writing would hang.
    const std::pair<const char*, Plant> plants[] = {
        {"directory", [](const auto& log, const auto&) { std::filesystem::create_directory(log); }},
        {"link to a file",
         [](const auto& log, const auto& target) {
             std::ofstream(target) << "keep me";
             std::filesystem::create_symlink(target, log);
         }},
        {"link to nothing yet",
         [](const auto& log, const auto& target) { std::filesystem::create_symlink(target, log); }},
        {"pipe", [](const auto& log, const auto&) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }},
    };
    // Clearing and appending are tried separately, because both open the log and each must refuse
    // on its own.
    const std::pair<const char*, std::function<void(Session&)>> operations[] = {
        {"clear", [](Session& s) { clearResultsLog(s); }},
        {"append",
         [](Session& s) {
             labelSave(s);
             appendResultsLogEntry(s, BestValues{}, ' ', false);
         }},
    };
    for (const auto& [plantName, plant] : plants) {
        for (const auto& [operationName, operation] : operations) {
            SCOPED_TRACE(std::string(plantName) + ", " + operationName);
            Driver d;
            test::TempDir elsewhere;
            const auto target = elsewhere.path() / "target";
            plant(d.dir() / "ERGEBNIS.TXT", target);
            // Recorded before the run, since only the link to a file comes with a target;
            // afterwards it could not be told whether the program had made one.
            const bool hadTarget = std::filesystem::exists(target);
            d.start([&operation](Session& s) {
                operation(s);
                return 0;
            });
            ASSERT_TRUE(d.failed());
            try {
                d.rethrowFailure();
                // Reached only if nothing was thrown; without it, a failure that is not passed on
                // would let the test succeed.
                FAIL() << "no run-time error";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), ioerror::kAccessDenied);
            }
            // An existing target must keep its text, and one that did not exist must still be
            // absent.
            if (hadTarget)
                EXPECT_EQ(test::fileText(target), "keep me");
            else
                EXPECT_FALSE(std::filesystem::exists(target));
        }
    }
}

}  // namespace
}  // namespace tvx
