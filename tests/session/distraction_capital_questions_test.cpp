// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/virtual_backend.h"
#include "distraction/capital_questions.h"
#include "distraction/capitals_data.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// A session for prepareCapitals alone, which never waits.
struct Quiet {
    // The order of these members matters: they are built from top to bottom, the console binds to
    // the backend, and the session takes the console and the directory. Destruction runs the other
    // way, so the session is gone before its directory.
    test::TempDir dir;
    VirtualBackend backend;
    Console console{backend};
    Session session{console, dir.path()};
};

TEST(PrepareCapitals, ReadsTheFileAndDrawsThreeDifferentCountriesOfTheSource) {
    struct Case {
        DistractionSource source;
        int first, last;
    };
    const Case cases[] = {
        {DistractionSource::Europe, 1, 44},     {DistractionSource::Asia, 50, 96},
        {DistractionSource::Africa, 100, 152},  {DistractionSource::Americas, 160, 194},
        {DistractionSource::Oceania, 200, 212},
    };
    Quiet q;
    test::writeCapitalsFile(q.dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.source));
        q.session.distraction.source = c.source;
        // Until both ends have turned up, so that no particular seed is needed to see them.
        std::set<int> seen;
        // The largest group has 53 records, so three different countries include a given end with
        // a chance of 3 in 53. Missing one in 2000 draws by luck is practically impossible, and
        // the limit keeps a faulty range from looping forever.
        for (int draw = 0; draw < 2000 && !(seen.count(c.first) && seen.count(c.last)); ++draw) {
            prepareCapitals(q.session);
            const auto& r = q.session.capitals.runCountries;
            // Equal numbers collapse in the set, so a size below 3 means a country was drawn
            // twice.
            std::set<int> three(r.begin(), r.end());
            ASSERT_EQ(three.size(), 3u);
            for (int n : r) {
                ASSERT_GE(n, c.first);
                ASSERT_LE(n, c.last);
                seen.insert(n);
            }
        }
        // Both ends of the range can be drawn.
        EXPECT_TRUE(seen.count(c.first) && seen.count(c.last)) << "drawn: " << seen.size();
    }
    for (int n = 1; n <= kCapitalRecords; ++n) {
        // Record numbers start at 1, the table at 0. All 220 records must be loaded although the
        // last source was Oceania, which draws from 200 to 212 alone: the source limits the draw,
        // not the reading.
        const CapitalRecord& r = q.session.capitals.table[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(r.country, "Land " + std::to_string(n));
        ASSERT_EQ(r.capital, "Stadt " + std::to_string(n));
    }
}

TEST(PrepareCapitals, AllContinentsTakesOneCountryFromEachOfThreeGroups) {
    Quiet q;
    test::writeCapitalsFile(q.dir.path());
    q.session.distraction.source = DistractionSource::AllContinents;
    // Drawn until the far ends of the first and third group have turned up, whatever the seeds:
    // each has a chance of 1 in 92 or 48 a draw, so 5000 draws miss one only by a fault.
    std::set<int> first, third;
    for (int draw = 0; draw < 5000 && !(first.count(97) && third.count(212)); ++draw) {
        prepareCapitals(q.session);
        const auto& r = q.session.capitals.runCountries;
        // Records 45 to 49 lie between Europe and Asia and must not be drawn. The group reaches 97
        // here, while Asia chosen alone ends at 96.
        ASSERT_TRUE(r[0] >= 1 && r[0] <= 97 && (r[0] < 45 || r[0] > 49)) << r[0];
        ASSERT_TRUE(r[1] >= 100 && r[1] <= 152) << r[1];
        // The same kind of gap, 195 to 199, separates the Americas from Oceania. As the three
        // groups do not overlap, the three countries differ without a further check.
        ASSERT_TRUE(r[2] >= 160 && r[2] <= 212 && (r[2] < 195 || r[2] > 199)) << r[2];
        first.insert(r[0]);
        third.insert(r[2]);
    }
    EXPECT_TRUE(first.count(97));
    EXPECT_TRUE(third.count(212));
}

TEST(PrepareCapitals, LengthBytesBeyondTheirFieldAreCutToTheField) {
    Quiet q;
    std::string longCountry(40, 'x'), longCapital(30, 'y');
    test::writeCapitalsFile(q.dir.path(), [&](int n) {
        // Record 3 alone gets names that are too long: 40 characters for a field of 28 and 30 for
        // a field of 20.
        return n == 3 ? std::pair{longCountry, longCapital} : test::numberedCapital(n);
    });
    prepareCapitals(q.session);
    EXPECT_EQ(q.session.capitals.table[2].country, std::string(28, 'x'));
    EXPECT_EQ(q.session.capitals.table[2].capital, std::string(20, 'y'));
    // The next record must still begin at its own place; an overlong name may not shift the
    // reading.
    EXPECT_EQ(q.session.capitals.table[3].country, "Land 4");
}

TEST(PrepareCapitals, AMissingFileFallsBackToTheBuiltInTable) {
    Quiet q;
    q.session.distraction.source = DistractionSource::Europe;
    // No file was written to the directory, and that is no error: the call returns normally with
    // the built-in table.
    prepareCapitals(q.session);
    const auto& builtIn = builtInCapitals();
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
        EXPECT_EQ(q.session.capitals.table[i].country, builtIn[i].country) << i + 1;
        EXPECT_EQ(q.session.capitals.table[i].capital, builtIn[i].capital) << i + 1;
    }
    // Guards the loop above, which would also pass if both tables held nothing but empty names.
    EXPECT_FALSE(q.session.capitals.table[0].country.empty());
}

// Only a missing file leads to the built-in table. One that is present but cannot be read in full
// must stop with an error, so that damaged data is not silently replaced. With 50 bytes a record,
// 219 records are 10950 bytes where 11000 are needed.
TEST(PrepareCapitals, AFileThatIsThereButUnreadableEndsWithItsErrorNumber) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        int error;
    };
    const Case cases[] = {
        {"219 records",
         [](const std::filesystem::path& d) { test::writeCapitalsFile(d, test::numberedCapital, 219); },
         ioerror::kDiskRead},
        {"empty", [](const std::filesystem::path& d) { std::ofstream(d / "Hauptst.TVX"); },
         ioerror::kDiskRead},
        {"a directory",
         [](const std::filesystem::path& d) { std::filesystem::create_directory(d / "Hauptst.TVX"); },
         ioerror::kAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that one faulty file does not stand in the way of the
        // next.
        Quiet q;
        c.make(q.dir.path());
        try {
            prepareCapitals(q.session);
            // Reached only if the call did not throw.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
            // The message must name the file, whatever the kind of error.
            EXPECT_NE(std::string(e.what()).find("Hauptst.TVX"), std::string::npos);
        }
    }
}

TEST(PrepareCapitals, BytesAfterThe220RecordsAreNotRead) {
    Quiet q;
    test::writeCapitalsFile(q.dir.path());
    // Append mode keeps the 220 records; opening for output alone would empty the file. The
    // unnamed stream closes at the end of the statement, so the bytes are written before the file
    // is read.
    std::ofstream(q.dir.path() / "Hauptst.TVX", std::ios::binary | std::ios::app) << "tail";
    prepareCapitals(q.session);
    EXPECT_EQ(q.session.capitals.table[219].country, "Land 220");
}

// The capitals of Europe from the file in the driver's directory, these three countries drawn
// for the run, then `then`.
void startOnCountries(Driver& d, std::array<int, 3> countries, std::function<void(Session&)> then) {
    d.start([countries, then](Session& s) {
        s.distraction.source = DistractionSource::Europe;
        prepareCapitals(s);
        // Must follow prepareCapitals, which fills the table but also draws its own run countries;
        // set earlier, the wanted ones would be overwritten.
        s.capitals.runCountries = countries;
        then(s);
        return 0;
    });
}

// The same with a file of numbered capitals.
void startWithCountries(Driver& d, std::array<int, 3> countries, std::function<void(Session&)> then) {
    // The file has to exist before the session starts, because prepareCapitals reads it there.
    test::writeCapitalsFile(d.dir());
    startOnCountries(d, countries, std::move(then));
}

TEST(ShowCapitalsToMemorize, HeadingThreeBoxesAndReturn) {
    Driver d;
    startWithCountries(d, {7, 21, 40}, showCapitalsToMemorize);
    const TextScreen& s = d.screen();
    expectText(s, 6, 4, "  Merken Sie sich bitte die folgenden Länder mit ihren Hauptstädten!", 1, 15);
    expectText(s, 6, 5, "  Prägen Sie sich bitte insbesondere die genaue Schreibweise der", 1, 15);
    expectText(s, 6, 6, "  Haupstädte ein!", 1, 15);
    const int records[] = {7, 21, 40};
    for (int i = 0; i < 3; ++i) {
        // The boxes begin at rows 8, 11 and 14 and are three rows high, so they follow each other
        // without a gap.
        int top = 8 + 3 * i;
        expectArea(s, 6, top, 75, top + 2, 7);
        std::string n = std::to_string(records[i]);
        expectText(s, 6, top + 1, "  Die Hauptstadt von   Land " + n + "   ist   Stadt " + n, 7, 4);
        expectArea(s, 76, top + 1, 77, top + 3, 1);  // its shadow stays blue
    }
    expectText(s, 6, 18, "                                               Weiter mit RETURN", 1, 15);
    // Another key must not end the display; Return alone does.
    d.type("x");
    EXPECT_FALSE(d.finished());
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    // Nothing is drawn after the end: the console's own screen shows what it left.
    const TextScreen& after = d.session().con.screen;
    expectArea(after, 1, 1, 80, 25, 1);
    EXPECT_FALSE(test::screenContains(after, "Hauptstadt"));
}

TEST(CapitalQuestion, AWrongAnswerShowsTheNoticeAndTheCountriesThenTheSameQuestion) {
    Driver d;
    startWithCountries(d, {5, 6, 7}, askFirstCapital);
    std::string country = test::askedCountry(d.screen());
    // rfind with position 0 tests for a prefix. The next line relies on it: dropping the 5
    // characters of "Land " leaves the record number, which gives the matching "Stadt" name.
    ASSERT_EQ(country.rfind("Land ", 0), 0u);
    std::string capital = "Stadt " + country.substr(5);
    const TextScreen& q = d.screen();
    // "Land n" has 6 characters: the window is 42 wide, centred.
    expectArea(q, 19, 8, 61, 12, 7);
    expectArea(q, 18, 8, 18, 12, 1);
    expectArea(q, 62, 8, 62, 12, 1);
    expectText(q, 22, 9, "Wie heißt die Hauptstadt von " + country + " ?", 7, 4);
    EXPECT_TRUE(q.cursorVisible());
    EXPECT_EQ(q.cursorColumn(), 22);
    EXPECT_EQ(q.cursorRow(), 11);

    // The answer is compared exactly. For country 6 these are "stadt 6" with a small letter,
    // "Stadt 6 " with a blank at the end, and an empty line; all three are wrong.
    for (std::string wrong : {"stadt " + country.substr(5), capital + " ", std::string()}) {
        SCOPED_TRACE(wrong);
        d.typeLine(wrong);
        const TextScreen& n = d.screen();
        expectArea(n, 10, 5, 70, 16, 7);
        expectArea(n, 71, 6, 72, 17, 0);
        expectText(n, 10, 6, "   Die Hauptstadt wurde falsch eingegeben.", 7, 4);
        const char* lines[] = {"   Nach Drücken der RETURN-Taste werden Ihnen",
                               "   die drei Länder mit ihren Haupstädten nochmals", "   gezeigt.",
                               "   Nach einem weiteren RETURN wird die Hauptstadt-", "   nochmals gestellt."};
        for (int i = 0; i < 5; ++i) expectText(n, 10, 8 + i, lines[i], 7, 4);
        expectText(n, 10, 14, "   Und vergessen Sie bitte die vorgegebene Zeichenfolge,", 7, 4);
        expectText(n, 10, 15, "   die noch wiederholt werden soll, nicht!", 7, 4);
        // Two Returns lead back: the first from the notice to the three countries, the second from
        // there to the question.
        d.press(key::kReturn);
        ASSERT_TRUE(test::showsCapitalsToLearn(d.screen()));
        d.press(key::kReturn);
        // The country is not drawn anew after a wrong answer, otherwise the user could escape a
        // question by failing it.
        EXPECT_EQ(test::askedCountry(d.screen()), country);
    }
    d.typeLine(capital);
    ASSERT_TRUE(d.finished());
    EXPECT_FALSE(d.session().con.screen.cursorVisible());
    // A right answer removes the window and leaves its area in the blue of the background.
    expectArea(d.session().con.screen, 19, 8, 61, 12, 1);
}

TEST(CapitalQuestion, TheSecondQuestionNeverAsksTheFirstCountry) {
    constexpr int kRounds = 30;
    Driver d;
    startWithCountries(d, {1, 2, 3}, [](Session& s) {
        for (int i = 0; i < kRounds; ++i) {
            askFirstCapital(s);
            askSecondCapital(s);
        }
    });
    std::set<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < kRounds; ++i) {
        std::string first = test::askedCountry(d.screen());
        // Every other round the first question needs a second attempt.
        if (i % 2 == 1) {
            d.typeLine("falsch");
            // One Return for the notice and one for the countries, after which the first question
            // stands again.
            d.press(key::kReturn);
            d.press(key::kReturn);
            ASSERT_EQ(test::askedCountry(d.screen()), first);
        }
        d.typeLine("Stadt " + first.substr(5));
        std::string second = test::askedCountry(d.screen());
        // Also holds after a repeated first question: the second attempt must not lose track of
        // which country was asked.
        ASSERT_NE(second, first);
        d.typeLine("Stadt " + second.substr(5));
        pairs.insert({first, second});
    }
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(pairs.size(), 6u);  // every ordered pair of the three turns up
}

TEST(CapitalQuestion, ALongCountryNameGivesTheWidestWindow) {
    Driver d;
    const std::string longest = "Zentralafrikanische Republik";  // 28 characters
    test::writeCapitalsFile(d.dir(), [&](int n) {
        // All three countries of the run get the longest name, so the draw of the question does
        // not matter.
        return n <= 3 ? std::pair<std::string, std::string>{longest, "Bangui"} : test::numberedCapital(n);
    });
    // startWithCountries would not do here, as it writes numbered names over this file.
    startOnCountries(d, {1, 2, 3}, askFirstCapital);
    // The name has 22 characters more than "Land 5", which adds 11 columns on each side: 19
    // becomes 8 and 61 becomes 72.
    expectArea(d.screen(), 8, 8, 72, 12, 7);
    expectArea(d.screen(), 7, 8, 7, 12, 1);
    expectArea(d.screen(), 73, 8, 73, 12, 1);
    expectText(d.screen(), 11, 9, "Wie heißt die Hauptstadt von " + longest + " ?", 7, 4);
    d.typeLine("Bangui");
    EXPECT_TRUE(d.finished());
}

// No key gives a control code or DEL, so a capital stored with one would trap the user in a
// question nobody can answer: those bytes do not count, every other one does.
TEST(CapitalQuestion, BytesThatNoKeyCanTypeDoNotCountInTheAnswer) {
    Driver d;
    test::writeCapitalsFile(d.dir());
    {
        // Records 1 to 3: capital "B", 01, "on", 1B, "n", 7F; country "Land", 07.
        std::fstream f(d.dir() / "Hauptst.TVX", std::ios::binary | std::ios::in | std::ios::out);
        for (int n = 0; n < 3; ++n) {
            // The first byte is the length, the text follows without a closing zero. Here 5 counts
            // four letters and the control code.
            const char country[] = {5, 'L', 'a', 'n', 'd', 7};
            const char capital[] = {7, 'B', 1, 'o', 'n', 27, 'n', 127};
            // A record takes 50 bytes: a length byte and 28 for the country, then a length byte
            // and 20 for the capital. The capital therefore starts at offset 29, for the second
            // record at byte 79.
            f.seekp(50 * n);
            f.write(country, sizeof country);
            f.seekp(50 * n + 29);
            f.write(capital, sizeof capital);
        }
    }
    startOnCountries(d, {1, 2, 3}, askFirstCapital);
    // The table keeps the untypable bytes; they are passed over when the answer is compared, not
    // when the file is read.
    ASSERT_EQ(d.session().capitals.table[0].capital, std::string("B\x01on\x1bn\x7f"));
    d.typeLine("Bon");  // still wrong: what can be typed must be typed
    ASSERT_TRUE(test::screenContains(d.screen(), "Die Hauptstadt wurde falsch eingegeben."));
    d.press(key::kReturn);
    d.press(key::kReturn);
    // Without 01, 1B and 7F the stored name leaves exactly these four letters.
    d.typeLine("Bonn");
    EXPECT_TRUE(d.finished());
}

}  // namespace
}  // namespace tvx
