// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bests/best_files.h"
#include "bests/best_sort.h"
#include "console/cp437.h"
#include "support/bests_test_files.h"
#include "support/driver.h"

namespace tvx {
namespace {

using test::result;

// Taking ints lets hex numbers and character literals mix in one list. The cast keeps the low
// eight bits, so a value above 255 would be cut without notice.
Bytes hexBytes(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// stamp "00.00" in 1 + 20, name "NN" in 1 + 8, age 0, sex "-" in 1 + 1.
Bytes spareHead() {
    // A text field is a length byte followed by its room. The 5 counts the characters of "00.00",
    // and the resize fills the rest of the 21 bytes with zeros, so the name begins at offset 21.
    Bytes b = hexBytes({0x05, 0x30, 0x30, 0x2E, 0x30, 0x30});
    b.resize(21, 0);
    Bytes name = hexBytes({0x02, 0x4E, 0x4E, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), name.begin(), name.end());
    // Age lands at offset 30, the length of the sex at 31 and its character at 32. The head ends
    // after 33 bytes, and what follows depends on the kind.
    Bytes rest = hexBytes({0x00, 0x01, 0x2D});
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST(BestRecordBytes, SpareRecordsHoldExactlyTheCreationBytes) {
    Bytes other = spareHead();
    // Two numbers of two bytes each, points and PfZ, both zero: 33 + 4 = 37 bytes.
    for (int v : {0, 0, 0, 0}) other.push_back(static_cast<std::uint8_t>(v));
    Bytes memorize = spareHead();
    // Memorize puts the distraction mark, again as length and character, between the sex and the
    // points. That shifts both numbers by two bytes and makes the record 39 long.
    for (int v : {0x01, 0x2D, 0, 0, 0, 0}) memorize.push_back(static_cast<std::uint8_t>(v));
    ASSERT_EQ(other.size(), 37u);
    ASSERT_EQ(memorize.size(), 39u);
    for (ExerciseKind k : {ExerciseKind::Windows, ExerciseKind::Letters, ExerciseKind::Arithmetic})
        EXPECT_EQ(encodeBestRecord(k, spareBestRecord(k)), other);
    EXPECT_EQ(encodeBestRecord(ExerciseKind::Memorize, spareBestRecord(ExerciseKind::Memorize)), memorize);
}

TEST(BestRecordBytes, AResultIsEncodedFieldByFieldLittleEndian) {
    // "JÖRG" keeps its umlaut as the CP437 byte 0x99.
    BestRecord r = result("05.03./09:07", std::string("JÖRG"_cp), 300, 38, "M", 120, "T");
    // The 12 is the length of "05.03./09:07"; eight zeros then fill the stamp's room up to offset
    // 20.
    Bytes expected = hexBytes({12, '0', '5', '.', '0', '3', '.', '/', '0', '9', ':', '0', '7'});
    expected.resize(21, 0);
    for (std::uint8_t v : hexBytes({4, 'J', 0x99, 'R', 'G', 0, 0, 0, 0})) expected.push_back(v);
    // Age 120, sex "M", mark "T", then the numbers low byte first: 300 is 0x012C and gives 2C 01,
    // 38 is 0x0026 and gives 26 00.
    for (std::uint8_t v : hexBytes({120, 1, 'M', 1, 'T', 0x2C, 0x01, 0x26, 0x00})) expected.push_back(v);
    EXPECT_EQ(encodeBestRecord(ExerciseKind::Memorize, r), expected);

    // Without the mark the score follows the sex directly; negative values in two's complement.
    Bytes g = encodeBestRecord(ExerciseKind::Arithmetic, result("x", "A", -2, 9999, "w", 7));
    ASSERT_EQ(g.size(), 37u);
    // From offset 30 on stand age, sex and the two numbers, with no mark between them. As 16 bits
    // -2 is 0xFFFE, hence FE FF, and 9999 is 0x270F, hence 0F 27.
    EXPECT_EQ(Bytes(g.begin() + 30, g.end()), hexBytes({7, 1, 'w', 0xFE, 0xFF, 0x0F, 0x27}));
}

TEST(BestRecordBytes, DecodingClampsEveryLengthByteToItsRoom) {
    // With 'Z' in every byte not set below, a text read past its room would come out too long, and
    // the byte behind a zero length would show up as a mark.
    Bytes b(39, 'Z');
    b[0] = 200;  // stamp: 20 at most
    b[21] = 9;   // name: 8 at most
    b[30] = 77;
    b[31] = 5;  // sex: 1 at most
    b[33] = 0;  // no mark
    // Low byte first again: 0x0010 is 16 points, 0x0064 is a PfZ of 100.
    b[35] = 0x10, b[36] = 0x00, b[37] = 0x64, b[38] = 0x00;
    BestRecord r = decodeBestRecord(ExerciseKind::Memorize, b);
    EXPECT_EQ(r.stamp, std::string(20, 'Z'));
    EXPECT_EQ(r.name, std::string(8, 'Z'));
    EXPECT_EQ(r.age, 77);
    EXPECT_EQ(r.sex, "Z");
    EXPECT_EQ(r.distractionMark, "");
    EXPECT_EQ(r.score, 16);
    EXPECT_EQ(r.scorePfZ, 100);
    // Writing clamps too, and the room behind a text stays zero.
    BestRecord longName = result("05.03./09:07", "ABCDEFGHIJ", 1);
    // The ten letters are cut to eight, and the length byte at 21 must say 8, not 10. The stamp
    // fills offsets 1 to 12, so 13 is the first byte of its unused room.
    Bytes e = encodeBestRecord(ExerciseKind::Letters, longName);
    EXPECT_EQ(e[21], 8);
    EXPECT_EQ(e[13], 0);
    EXPECT_EQ(decodeBestRecord(ExerciseKind::Letters, e).name, "ABCDEFGH");
}

// Record 0 is the spare one and the results follow from index 1 in the order given. Sorting needs
// that slot, so a table built without it would lose its first result from the order.
BestTable tableOf(ExerciseKind kind, const std::vector<BestRecord>& results) {
    BestTable t{kind, {encodeBestRecord(kind, spareBestRecord(kind))}, 0};
    for (const BestRecord& r : results) t.records.push_back(encodeBestRecord(kind, r));
    return t;
}

// Returns the names in their new order. The loop starts at 1 because record 0 is the spare and no
// result.
std::vector<std::string> namesAfterSort(ExerciseKind kind, const std::vector<BestRecord>& results,
                                        SortKey key) {
    BestTable t = tableOf(kind, results);
    sortBestTable(t, key);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < t.count(); ++i) names.push_back(t.record(i).name);
    return names;
}

TEST(BestSort, EveryKeyOrdersAsItsFieldDemands) {
    using V = std::vector<std::string>;
    struct Case {
        SortKey key;
        std::vector<BestRecord> results;
        V order;
    };
    // Date compares the stamp from the left, day before month, so 1 December precedes 2 January.
    // Points and sex descend; by character code that puts w before m, W, M and "-". Age, name and
    // PfZ ascend, with -5 before 38, and a name that is the beginning of another comes first, ZO
    // before ZOE.
    const Case cases[] = {
        {SortKey::Date,
         {result("02.01./09:00", "A", 1), result("01.12./10:00", "B", 1), result("01.12./08:30", "C", 1)},
         V{"C", "B", "A"}},
        {SortKey::Score,
         {result("", "A", 12), result("", "B", 40), result("", "C", 40), result("", "D", 7)},
         V{"B", "C", "A", "D"}},
        {SortKey::Sex,
         {result("", "1", 1, 100, "-"), result("", "2", 1, 100, "M"), result("", "3", 1, 100, "W"),
          result("", "4", 1, 100, "m"), result("", "5", 1, 100, "w")},
         V{"5", "4", "3", "2", "1"}},
        // Saved at program end: age 0 first, "---" before letters and digits.
        {SortKey::Age,
         {result("", "ANNA", 1, 100, "w", 40), result("", "---", 1, 100, "-", 0),
          result("", "BEN", 1, 100, "m", 9)},
         V{"---", "BEN", "ANNA"}},
        {SortKey::Name,
         {result("", "ZOE", 1), result("", "7UP", 1), result("", "---", 1), result("", "ZO", 1)},
         V{"---", "7UP", "ZO", "ZOE"}},
        {SortKey::Pfz,
         {result("", "A", 1, 120), result("", "B", 1, 38), result("", "C", 1, -5)},
         V{"C", "B", "A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesAfterSort(ExerciseKind::Arithmetic, c.results, c.key), c.order)
            << "key " << static_cast<char>(c.key);
}

TEST(BestSort, DistractionMarksDescendWithTheBlankLast) {
    std::vector<BestRecord> results;
    // Each name carries its mark, so the order of the names shows the order of the marks. The
    // blank has a lower code than any letter and therefore ends up last when descending.
    for (const char* mark : {" ", "A", "T", "F", "L", "S", "E", "M"})
        results.push_back(result("", std::string("X") + mark, 1, 100, "m", 30, mark));
    EXPECT_EQ(namesAfterSort(ExerciseKind::Memorize, results, SortKey::Mark),
              (std::vector<std::string>{"XT", "XS", "XM", "XL", "XF", "XE", "XA", "X "}));
}

TEST(BestSort, TiesEndWhereTheExchangeSortPutsThemAndTheSpareHoldsTheLastExchanged) {
    // 40a, 50b, 40c, 60d by points: exchanges reverse the two 40s.
    BestTable t = tableOf(ExerciseKind::Letters, {result("", "a", 40), result("", "b", 50),
                                                  result("", "c", 40), result("", "d", 60)});
    // Exchanging each place in turn with every later record of more points gives b a c d, then d a
    // c b, then d b c a. The last exchange carries a over c, which is how the two 40s change
    // places. A stable sort would leave a before c and fail here.
    sortBestTable(t, SortKey::Score);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < t.count(); ++i) names.push_back(t.record(i).name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "b", "c", "a"}));
    // The last exchange moved a out of the second place, and the spare still holds it. After a
    // sort, record 0 can thus differ from the bytes it was created with.
    EXPECT_EQ(t.record(0).name, "a");
}

TEST(BestSort, SortMovesWholeRecordsWithTheirBytes) {
    BestTable t = tableOf(ExerciseKind::Windows, {result("", "A", 1), result("", "B", 2)});
    // The stamp is empty, so offset 20 lies in its unused room. Decoding and encoding the record
    // again would turn this byte into zero; only moving the raw bytes keeps it.
    t.records[1][20] = 0x55;  // meaningless room byte of the first result
    Bytes first = t.records[1];
    sortBestTable(t, SortKey::Score);
    // A has 1 point and B has 2, so A moves from index 1 to index 2.
    EXPECT_EQ(t.records[2], first);
}

TEST(ResultsLog, ABlockListsOnlyTheKindsOfThisSave) {
    test::Driver d;
    Session& s = d.session();
    s.stamp = {"05", "03", "2026", "09", "07"};
    s.player.name = "ANNA";
    BestValues v;
    // Both arrays go by kind: index 0 is Memorize, 1 Windows and 3 Arithmetic. Memorize is not
    // included yet, so its 0 / 100 must not appear in the block.
    v.score = {0, 17, 0, 250};
    v.scorePfZ = {100, 38, 100, 80};
    s.bests[ExerciseKind::Windows].includedInSave = true;
    s.bests[ExerciseKind::Arithmetic].includedInSave = true;
    EXPECT_EQ(resultsLogEntry(s, v, ' '),
              "05.03./09:07------ANNA\r\n"
              "MERK_F  :      17/ 38\r\n"
              "SPIEL   :      250/ 80\r\n"
              "----------------------------------- \r\n");
    s.bests[ExerciseKind::Memorize].includedInSave = true;
    s.bests[ExerciseKind::Windows].includedInSave = false;
    s.bests[ExerciseKind::Arithmetic].includedInSave = false;
    // Now Memorize alone is included. Its line is the one that ends with the distraction mark
    // passed as the third argument.
    v.score[0] = 5;
    EXPECT_EQ(resultsLogEntry(s, v, 'T'),
              "05.03./09:07------ANNA\r\n"
              "MERK    :      5/ 100/ T\r\n"
              "----------------------------------- \r\n");
    // The log is a text for people: UTF-8, like every other text file the program writes.
    s.player.name = utf8ToCp437("JÜRGEN");
    EXPECT_EQ(resultsLogEntry(s, v, ' '),
              "05.03./09:07------J\xC3\x9CRGEN\r\n"
              "MERK    :      5/ 100/  \r\n"
              "----------------------------------- \r\n");
}

}  // namespace
}  // namespace tvx
