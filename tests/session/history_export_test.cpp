// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "history/best_export.h"
#include "support/bests_test_files.h"
#include "support/driver.h"

namespace tvx {
namespace {

using test::result;
using test::TempDir;

// What one export gave: its exit code, the CSV text and the messages, kept apart so that a test
// can show that no message slips into the CSV.
struct Exported {
    int code;
    std::string out, err;
};

Exported exportFrom(const std::filesystem::path& dir, ExportArchives archives = ExportArchives::Leave) {
    std::ostringstream out, err;
    int code = exportBestValues(dir, out, err, archives);
    return {code, out.str(), err.str()};
}

// Counts the directory's own entries without descending into subdirectories. A count that stays
// the same shows that the export left no new file behind.
std::size_t filesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

TEST(ExportBestValues, EveryStoredResultAsCsvWithNamesInUtf8) {
    TempDir dir;
    test::writeBestFile(dir.path(), ExerciseKind::Memorize,
                        {result("05.03./09:07", utf8ToCp437("MÜLLER"), 95, 100, "m", 30, "T"),
                         result("21.12./09:00", "---", 82, 4, "-", 0, " "),
                         result("01.01./10:00", "O\"NEIL,J", 7, 9999, "w", 120, "E"),
                         result("02.01./11:00", " ", 12, 100, "M", 45, " "),
                         // A bell in a name shows as its PC glyph and never rings.
                         result("03.01./12:00", "B\aLL\x1b[2J", 1, 1, "m", 1, " ")});
    test::writeBestFile(dir.path(), ExerciseKind::Windows, {});  // the spare record alone
    test::writeNumberedResults(dir.path(), ExerciseKind::Letters, 2);
    test::writeBestFile(dir.path(), ExerciseKind::Arithmetic,
                        {result("24.12./18:00", utf8ToCp437("ÄÖÜßé"), 216, 150, "W", 9)});
    const Exported e = exportFrom(dir.path());
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.err, "");
    EXPECT_EQ(e.out,
              "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n"
              "M,05.03./09:07,MÜLLER,m,30,T,95,100\n"
              "M,21.12./09:00,\"'---\",\"'-\",,,82,4\n"
              "M,01.01./10:00,\"O\"\"NEIL,J\",w,120,E,7,9999\n"
              "M,02.01./11:00,\" \",M,45,,12,100\n"
              "M,03.01./12:00,B•LL←[2J,m,1,,1,1\n"
              "B,01.01./10:00,P1,m,30,,1,100\n"
              "B,01.01./10:00,P2,m,30,,2,100\n"
              "G,24.12./18:00,ÄÖÜßé,W,9,,216,150\n");
}

// A spreadsheet takes a text that starts with =, +, -, @, a tab or a carriage return for a
// formula: such a text goes out quoted, with an apostrophe in front that marks it as text.
TEST(ExportBestValues, ATextASpreadsheetWouldTakeForAFormulaIsMarkedAsTextAndNumbersStayNumbers) {
    struct Case {
        const char* name;  // CP437, at most 8 characters
        std::string field;
    };
    const Case cases[] = {
        {"=1+2", "\"'=1+2\""},
        {"+49 171", "\"'+49 171\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A)", "\"'@SUM(A)\""},
        {"=A1,B1", "\"'=A1,B1\""},
        {"=\"x\"", "\"'=\"\"x\"\"\""},
        // Blanks in front are dropped by a spreadsheet told to trim them.
        {"  =1", "\"'  =1\""},
        {"1=1", "1=1"},
        {"A-B", "A-B"},
        // A tab or a carriage return in a record shows as its PC glyph, which is no formula.
        {"\t=1", "○=1"},
        {"\r=1", "♪=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::writeBestFile(dir.path(), ExerciseKind::Arithmetic,
                            {result("24.12./18:00", c.name, -5, 150, "w", 9)});
        const Exported e = exportFrom(dir.path());
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.out, std::string(kExportHeader) + "\nG,24.12./18:00," + c.field + ",w,9,,-5,150\n");
    }
    // The other texts of a record are marked the same way; the numbers never are.
    EXPECT_EQ(exportLine(ExerciseKind::Memorize, result("05.03./09:07", "=1+2", -237, 100, "+", 30, "@")),
              "M,05.03./09:07,\"'=1+2\",\"'+\",30,\"'@\",-237,100");
}

TEST(ExportBestValues, DamagedFilesAreNamedAndSkippedMissingOnesHoldNothing) {
    TempDir dir;
    test::writeNumberedResults(dir.path(), ExerciseKind::Memorize, 1);
    // A torn last record, and a file of no length at all.
    Bytes torn = encodeBestRecord(ExerciseKind::Windows, spareBestRecord(ExerciseKind::Windows));
    torn.resize(torn.size() + 10, 0);
    test::writeBytes(test::bestPath(dir.path(), ExerciseKind::Windows), torn);
    test::writeBytes(test::bestPath(dir.path(), ExerciseKind::Letters), {});
    std::filesystem::create_directory(test::bestPath(dir.path(), ExerciseKind::Arithmetic));
    const std::size_t before = filesIn(dir.path());

    const Exported e = exportFrom(dir.path());
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.out,
              "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n"
              "M,01.01./10:00,P1,m,30,,1,100\n");
    EXPECT_EQ(e.err,
              "talvorex: BEST_M_F.ERG ist beschädigt (leer oder unvollständig), übersprungen.\n"
              "talvorex: BEST_bu.ERG ist beschädigt (leer oder unvollständig), übersprungen.\n"
              "talvorex: BEST_Sp.ERG ist nicht lesbar (Fehler 5), übersprungen.\n");
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_EQ(test::fileBytes(test::bestPath(dir.path(), ExerciseKind::Windows)), torn);

    TempDir empty;
    const Exported none = exportFrom(empty.path());
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n");
    EXPECT_EQ(filesIn(empty.path()), 0u);
}

// What the capacity rule kept goes out only when asked for: each kind's archives first, oldest
// first, and every line names its file, since the time stamps carry no year.
TEST(ExportBestValues, TheArchivesWhenAskedForEachLineWithItsFile) {
    TempDir dir;
    const auto at = [&](const char* name) { return dir.path() / name; };
    test::writeBestFile(dir.path(), ExerciseKind::Arithmetic, {result("05.01./10:00", "JETZT", 3)});
    test::writeBestFile(dir.path(), ExerciseKind::Windows, {});
    const Bytes spare = encodeBestRecord(ExerciseKind::Arithmetic, spareBestRecord(ExerciseKind::Arithmetic));
    auto archive = [&](const char* name, const char* player, int score) {
        Bytes b = spare,
              r = encodeBestRecord(ExerciseKind::Arithmetic, result("01.01./10:00", player, score));
        b.insert(b.end(), r.begin(), r.end());
        test::writeBytes(at(name), b);
    };
    archive("BEST_Sp-2027-01-01-10.ERG", "ZEHNTE", 10);
    archive("BEST_Sp-2026-12-31.ERG", "ALT", 1);
    archive("BEST_Sp-2027-01-01-2.ERG", "ZWEITE", 2);
    archive("BEST_Sp-2027-01-01.ERG", "ERSTE", 4);
    // Not archives of the program's: other names, another kind's stem.
    for (const char* other :
         {"BEST_Sp-2027-1-01.ERG", "BEST_Sp-2027-01-01-1.ERG", "BEST_Sp-2027-01-01-02.ERG",
          "BEST_Sp-2027-01-01.ERG.tvx-abcdef", "BEST_Sp.ERG-2027-01-01", "BEST_Spx-2027-01-01.ERG"})
        archive(other, "FREMD", 99);
    test::writeBytes(at("BEST_M_F-2027-02-02.ERG"), {1, 2, 3});  // damaged

    const Exported plain = exportFrom(dir.path());
    EXPECT_EQ(plain.code, 0);
    EXPECT_EQ(plain.out,
              "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n"
              "G,05.01./10:00,JETZT,m,30,,3,100\n");

    const Exported all = exportFrom(dir.path(), ExportArchives::Include);
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.err,
              "talvorex: BEST_M_F-2027-02-02.ERG ist beschädigt (leer oder unvollständig), übersprungen.\n");
    EXPECT_EQ(all.out,
              "Datei,Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n"
              "BEST_Sp-2026-12-31.ERG,G,01.01./10:00,ALT,m,30,,1,100\n"
              "BEST_Sp-2027-01-01.ERG,G,01.01./10:00,ERSTE,m,30,,4,100\n"
              "BEST_Sp-2027-01-01-2.ERG,G,01.01./10:00,ZWEITE,m,30,,2,100\n"
              "BEST_Sp-2027-01-01-10.ERG,G,01.01./10:00,ZEHNTE,m,30,,10,100\n"
              "BEST_Sp.ERG,G,05.01./10:00,JETZT,m,30,,3,100\n");
}

TEST(ExportBestValues, ResultsBeyondTheHundredthRecordAreExportedToo) {
    // The program's next start would cut such a file back; the export still has them all.
    TempDir dir;
    test::writeNumberedResults(dir.path(), ExerciseKind::Letters, 120);
    const Exported e = exportFrom(dir.path());
    // 120 results and the header make 121 line ends.
    EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), 121);
    EXPECT_NE(e.out.find("\nB,01.01./10:00,P120,m,30,,120,100\n"), std::string::npos);
}

// A best-values file holds 100 records; one beyond a megabyte is no file of the program's and
// is not read: a sparse terabyte costs neither memory nor time. The other files still go out.
TEST(ExportBestValues, AFileTooLargeToBeABestValuesFileIsNamedAndSkipped) {
    const std::size_t limit = kMaxExportBytes / bestRecordSize(ExerciseKind::Memorize);  // whole records
    struct Case {
        const char* name;
        std::uint64_t bytes;
        bool refused;
    };
    const Case cases[] = {
        {"as large as may be", limit * bestRecordSize(ExerciseKind::Memorize), false},
        {"a record more", (limit + 1) * bestRecordSize(ExerciseKind::Memorize), true},
        {"a sparse terabyte", 1ull << 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        test::writeNumberedResults(dir.path(), ExerciseKind::Memorize, 1);
        std::filesystem::resize_file(test::bestPath(dir.path(), ExerciseKind::Memorize), c.bytes);
        test::writeNumberedResults(dir.path(), ExerciseKind::Letters, 2);
        const Exported e = exportFrom(dir.path());
        EXPECT_NE(e.out.find("\nB,01.01./10:00,P2,m,30,,2,100\n"), std::string::npos);
        if (c.refused) {
            EXPECT_EQ(e.code, 1);
            EXPECT_EQ(e.err,
                      "talvorex: BEST_Mer.ERG ist mit über 1 MB zu groß für Bestwerte, übersprungen.\n");
            EXPECT_EQ(e.out.find("\nM,"), std::string::npos);
        } else {
            EXPECT_EQ(e.code, 0);
            EXPECT_EQ(e.err, "");
            EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), static_cast<long>(limit - 1 + 2 + 1));
        }
    }
}

}  // namespace
}  // namespace tvx
