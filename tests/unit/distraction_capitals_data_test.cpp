// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "distraction/capitals_data.h"
#include "support/file_text.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// Records are numbered from 1, as in the file and the source table.
const CapitalRecord& builtInRecord(int n) { return builtInCapitals()[static_cast<std::size_t>(n - 1)]; }

// The layout the program reads: length byte, 28 bytes country, length byte, 20 bytes capital.
std::string encodeRecord(const CapitalRecord& r) {
    // The 50 bytes are 1 + 28 + 1 + 20, zeroed so that unused room compares equal. Nauru and Yaren
    // give a 5 at offset 0, the country from offset 1, 23 zero bytes, a 5 at offset 29, the
    // capital from offset 30 and 15 zero bytes.
    std::string bytes(50, '\0');
    bytes[0] = static_cast<char>(r.country.size());
    r.country.copy(bytes.data() + 1, 28);
    bytes[29] = static_cast<char>(r.capital.size());
    r.capital.copy(bytes.data() + 30, 20);
    return bytes;
}

struct SourceLine {
    std::string continent;
    std::string country;  // UTF-8
};

// Record number -> continent and country, as data/capitals.tsv gives them.
std::map<int, SourceLine> readSourceTable() {
    // If the table cannot be opened, the loop does not run and the map stays empty, which the
    // caller has to check.
    std::ifstream in(CAPITALS_TABLE);
    std::map<int, SourceLine> lines;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The first line that is neither empty nor a comment is taken as the header, whatever it
        // says.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> f;
        for (std::size_t start = 0;;) {
            std::size_t tab = line.find('\t', start);
            // For the last field tab is npos, so the length asked for is far too large and substr
            // stops at the end of the line.
            f.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Lines without exactly four fields are passed over, and a repeated number replaces the
        // earlier entry. The capital in f[3] is not kept.
        if (f.size() == 4) lines[std::stoi(f[0])] = {f[1], f[2]};
    }
    return lines;
}

TEST(CapitalsData, EveryNameFitsItsRoomAndCanBeTypedExactly) {
    for (int n = 1; n <= kCapitalRecords; ++n) {
        const CapitalRecord& r = builtInRecord(n);
        SCOPED_TRACE("record " + std::to_string(n) + ": " + cp437ToUtf8(r.country));
        EXPECT_LE(r.country.size(), 28u);
        EXPECT_LE(r.capital.size(), 20u);  // also the longest answer the question reads
        // A spare record has neither name; one with only half of the pair is an error.
        EXPECT_EQ(r.country.empty(), r.capital.empty());
        for (const std::string* text : {&r.country, &r.capital}) {
            if (text->empty()) continue;
            EXPECT_NE(text->front(), ' ');
            EXPECT_NE(text->back(), ' ');
            for (char c : *text) {
                // Where char is signed, codes from 0x80 up are negative and would fail the
                // comparison with 0x20. Code 0xFF is the no-break space of CP437, which looks like
                // a blank.
                auto b = static_cast<unsigned char>(c);
                EXPECT_TRUE(b >= 0x20 && b != 0x7F && b != 0xFF) << "invisible byte " << int(b);
            }
        }
    }
}

// A range of record numbers with both ends included. In a drawn group every record must be filled,
// while the others may have empty ones.
struct RecordGroup {
    int first, last;
    bool drawn;
    std::set<std::string> continents;  // of the states it may hold
};

TEST(CapitalsData, DrawnGroupsAreFullAndSpareRecordsHoldOnlyTheirNeighboursOverflow) {
    // The ranges join without a gap from 1 to 220, so each record is checked once. A new range has
    // to keep it that way.
    const RecordGroup groups[] = {
        {1, 44, true, {"Europe"}},
        {45, 49, false, {"Europe", "Asia"}},
        {50, 96, true, {"Asia"}},
        {97, 97, true, {"Europe", "Asia"}},
        {98, 99, false, {"Asia", "Africa"}},
        {100, 152, true, {"Africa"}},
        {153, 159, false, {"Africa", "Americas"}},
        {160, 194, true, {"Americas"}},
        {195, 199, false, {"Americas", "Oceania"}},
        {200, 212, true, {"Oceania"}},
        {213, 220, false, {"Oceania"}},
    };
    const std::map<int, SourceLine> source = readSourceTable();
    ASSERT_FALSE(source.empty()) << CAPITALS_TABLE;
    for (const RecordGroup& g : groups) {
        for (int n = g.first; n <= g.last; ++n) {
            SCOPED_TRACE("record " + std::to_string(n));
            const CapitalRecord& r = builtInRecord(n);
            const auto line = source.find(n);
            if (g.drawn) {
                EXPECT_FALSE(r.country.empty());
            }
            // A number the source table does not give must be empty in the program too. There is
            // then no line to compare with, so the rest is skipped.
            if (line == source.end()) {
                EXPECT_TRUE(r.country.empty());
                continue;
            }
            EXPECT_EQ(utf8ToCp437(line->second.country), r.country);
            EXPECT_TRUE(g.continents.count(line->second.continent))
                << line->second.country << " is in " << line->second.continent;
        }
    }
}

TEST(CapitalsData, NoCountryAndNoCapitalAppearsTwice) {
    std::map<std::string, int> countries, capitals;
    for (int n = 1; n <= kCapitalRecords; ++n) {
        const CapitalRecord& r = builtInRecord(n);
        // Empty records would otherwise be reported as duplicates of each other.
        if (r.country.empty()) continue;
        // emplace leaves an existing entry alone, so on a duplicate c points to the earlier record
        // and the message can name both numbers.
        auto [c, newCountry] = countries.emplace(r.country, n);
        EXPECT_TRUE(newCountry) << cp437ToUtf8(r.country) << " in records " << c->second << " and " << n;
        auto [h, newCapital] = capitals.emplace(r.capital, n);
        EXPECT_TRUE(newCapital) << cp437ToUtf8(r.capital) << " in records " << h->second << " and " << n;
    }
}

TEST(CapitalsFile, IsTheBuiltInTableByteForByteWithZeroRoomBytes) {
    const std::string file = test::fileText(CAPITALS_FILE);
    // 220 records of 50 bytes. The test must stop on any other size, because substr throws when it
    // starts beyond the end.
    ASSERT_EQ(file.size(), 11000u) << CAPITALS_FILE;
    for (int n = 1; n <= kCapitalRecords; ++n)
        EXPECT_EQ(file.substr(static_cast<std::size_t>(50 * (n - 1)), 50), encodeRecord(builtInRecord(n)))
            << "record " << n;
}

// The generator run on small tables of its own.
class MakeCapitals : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's directories.
        dir_ = fs::temp_directory_path() / ("make_capitals_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the tool on the given table text; returns its exit status and keeps its messages.
    int run(const std::string& tsv) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tool opens it.
        std::ofstream(dir_ / "in.tsv", std::ios::binary) << tsv;
        // The tool is given the table, the data file and the C++ source to write, in that order.
        // The quotes hold paths with blanks together, and the error output goes to a file because
        // system does not return it.
        const std::string command = std::string("'") + MAKE_CAPITALS_TOOL + "' '" +
                                    (dir_ / "in.tsv").string() + "' '" + file().string() + "' '" +
                                    source().string() + "' 2>'" + (dir_ / "err.txt").string() + "'";
        // On POSIX this is a wait status and not the plain exit code, so the tests only compare it
        // with 0.
        int status = std::system(command.c_str());
        messages_ = test::fileText(dir_ / "err.txt");
        return status;
    }
    fs::path file() const { return dir_ / "Hauptst.TVX"; }
    fs::path source() const { return dir_ / "capitals_table.cpp"; }
    const std::string& messages() const { return messages_; }

private:
    fs::path dir_;
    std::string messages_;
};

const std::string kHeader = "record\tcontinent\tcountry\tcapital\n";

TEST_F(MakeCapitals, WritesEachRecordAtItsPlaceInCp437) {
    // 28 and 20 characters: both rooms exactly full.
    const std::string tsv = kHeader + "# a comment\n" +
                            "1\tEurope\tÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ\tßßßßßßßßßßßßßßßßßßßß\r\n" +
                            "\n220\tOceania\tNauru\tYaren\n";
    // The comment, the blank line and the carriage return at the end of the first row must all be
    // accepted. The umlauts take two bytes each in UTF-8, so a limit counted in bytes would refuse
    // this table.
    ASSERT_EQ(run(tsv), 0) << messages();
    const std::string bytes = test::fileText(file());
    ASSERT_EQ(bytes.size(), 11000u);
    // The length bytes are 0x1C for 28 and 0x14 for 20; Ä is 0x8E and ß is 0xE1 in CP437.
    EXPECT_EQ(bytes.substr(0, 50),
              std::string(1, '\x1C') + std::string(28, '\x8E') + '\x14' + std::string(20, '\xE1'));
    // Records 2 to 219 are not in the table, so those 218 are zero throughout, length bytes
    // included. Record 220 follows at 50 * 219 = 10950.
    EXPECT_EQ(bytes.substr(50, 50 * 218), std::string(50 * 218, '\0'));
    EXPECT_EQ(bytes.substr(10950), encodeRecord({"Nauru", "Yaren"}));
    // No hex escape: "\x8E" followed by a hex digit would not compile.
    EXPECT_NE(test::fileText(source()).find("\"\\216\\216"), std::string::npos);
}

struct BadTable {
    const char* what;
    std::string lines;    // after the header
    const char* message;  // expected in the report
};

TEST_F(MakeCapitals, RefusesATableThatWouldNotSurviveInTheFile) {
    const BadTable cases[] = {
        {"three fields", "1\tEurope\tDeutschland\n", ":2: error: expected 4 tab-separated fields, found 3"},
        {"record 0", "0\tEurope\tDeutschland\tBerlin\n",
         ":2: error: record number \"0\" is not a number from 1 to 220"},
        {"record 221", "221\tEurope\tDeutschland\tBerlin\n", ":2: error: record number \"221\""},
        {"not a number", "1a\tEurope\tDeutschland\tBerlin\n", ":2: error: record number \"1a\""},
        {"record twice", "7\tEurope\tDeutschland\tBerlin\n7\tEurope\tPolen\tWarschau\n",
         ":3: error: record 7 was already given in line 2"},
        {"country twice", "7\tEurope\tDeutschland\tBerlin\n9\tEurope\tDeutschland\tBonn\n",
         ":3: error: country \"Deutschland\" is already in line 2"},
        {"no CP437 code", "1\tAfrica\tSão Tomé und Príncipe\tSao Tomé\n",
         ":2: error: country \"São Tomé und Príncipe\" has characters"},
        {"country too long", "1\tEurope\tAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\tX\n",
         ":2: error: country \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" has 29 characters, at most 28 fit"},
        {"capital too long", "1\tEurope\tX\tÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜÜ\n", "has 21 characters, at most 20 fit"},
        {"trailing blank", "1\tEurope\tDeutschland\tBerlin \n",
         ":2: error: capital \"Berlin \" starts or ends with a blank"},
        {"no-break space", "1\tEurope\tSan\u00A0Marino\tSan Marino\n",
         ":2: error: country \"San\u00A0Marino\" has an invisible"},
        {"empty capital", "1\tEurope\tDeutschland\t\n", ":2: error: capital is empty"},
        {"unknown continent", "1\tEurop\tDeutschland\tBerlin\n", ":2: error: unknown continent \"Europ\""},
    };
    for (const BadTable& c : cases) {
        SCOPED_TRACE(c.what);
        // A data file left by an earlier case would make the last check of this one meaningless.
        fs::remove(file());
        EXPECT_NE(run(kHeader + c.lines), 0);
        // The text is only searched for, since the tool puts the name of the input before the line
        // number.
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
        EXPECT_FALSE(fs::exists(file()));
    }
    EXPECT_NE(run("1\tEurope\tDeutschland\tBerlin\n"), 0);
    EXPECT_NE(messages().find(":1: error: the header must be"), std::string::npos) << messages();
}

}  // namespace
}  // namespace tvx
