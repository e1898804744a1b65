// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "history/run_history.h"
#include "memorize/memorize_run.h"
#include "shell/main_menu.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/time_zone.h"

namespace tvx {
namespace {

using test::Driver;

// Checks that a finished memorize run leaves one line in the history file, and what happens when
// it is broken off or the file cannot be written. The first tests start a run directly with chosen
// settings on a virtual clock, play it to its score and compare the file with a stamp computed
// from that clock. Others go through the main menu, to see the history beside the saved bests, the
// exit code and the closing message. The last ones call the append and message functions without
// playing a run.
constexpr LocalTime kMorning{2026, 12, 21, 1, 9, 0, 0, 0};
const std::string kHeaderLine = std::string(kHistoryHeader) + "\n";

std::filesystem::path historyPath(const Driver& d) { return d.dir() / std::string(kHistoryFileName); }
std::string historyText(const Driver& d) { return test::fileText(historyPath(d)); }

// 09:00:00 on the virtual clock at its time 0, as it stands now.
std::string stampNow(const Driver& d, const char* offset) {
    // The virtual clock counts milliseconds: at 3725000, s is 3725 and the stamp reads 10:02:05.
    // The hour does not wrap, so this holds for less than 15 hours after the start.
    const std::int64_t s = d.now() / 1000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "2026-12-21T%02lld:%02lld:%02lld%s", static_cast<long long>(9 + s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60), offset);
    return buf;
}

// Answers every question with an empty line, which brings a run to its end with 0 points.
std::string nothing(const std::string&, int) { return {}; }

void startRun(Driver& d, int grade, bool distraction, std::int16_t pfz, bool competition = false) {
    d.backend().setClock(kMorning);
    // Captured by value, since startRun returns while the program is still waiting for keys and
    // its parameters are gone by then.
    d.start([=](Session& s) {
        s.distraction = {distraction, DistractionSource::Texts};
        s.time.prozentfaktorZeit = pfz;
        // The time factor is derived from the percentage just set, so it has to be computed anew
        // before the run begins.
        s.time.recomputeTimeFactor();
        s.history.competitionPart = competition;
        runMemorize(s, grade);
        return 0;
    });
}

TEST(HistoryOfMemorizeRuns, ACompletedRunAppendsOneLineTheMomentItsScoreIsShown) {
    struct Case {
        int grade;
        bool distraction;
        std::int16_t pfz;
        bool competition;
        bool typedBack;
        const char* fields;  // after the stamp
    };
    // Typed back, a run reaches full marks (82 of 82); with empty answers it gets 0 of 114. The T
    // stands for a run with distraction, the closing 1 for a part of a competition.
    const Case cases[] = {
        {1, false, 100, false, true, ",M,1,82,82,100,,0"},
        {4, true, 37, false, false, ",M,4,0,114,37,T,0"},
        {2, false, 250, true, true, ",M,2,93,93,250,,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Berlin is on winter time in December, hence the offset +01:00 expected below.
        test::ScopedTimeZone zone(test::kBerlin);
        Driver d;
        startRun(d, c.grade, c.distraction, c.pfz, c.competition);
        test::playRun(d, c.typedBack ? test::AnswerFn(test::typedBack) : test::AnswerFn(nothing));
        ASSERT_TRUE(test::textIs(d.screen(), 19, 9, "   Sie haben"));
        // Still at the result box, before its Return.
        EXPECT_EQ(historyText(d), kHeaderLine + stampNow(d, "+01:00") + c.fields + "\n");
        d.press(key::kReturn);
        d.type("J");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        const std::string after = historyText(d);
        // Two line ends are the header and the one run: leaving the result box must not append the
        // run again.
        EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
    }
}

TEST(HistoryOfMemorizeRuns, ARunBrokenOffBeforeItsScoreAppendsNothing) {
    {
        Driver d;
        startRun(d, 1, false, 100);
        d.press(key::kEsc);
        d.type("J");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
    }
    Driver d;
    startRun(d, 1, false, 100);
    d.press(key::kReturn);
    // Queued before the answer is typed, so the Esc comes due 100 ms from here on the virtual
    // clock, with the run already under way.
    d.queueCodesAt(d.now() + 100, {key::kEsc});
    d.typeLine(test::shownString(d, 1)->text);
    d.type("j");
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_TRUE(d.session().memorizeRun.aborted);
    // Not even a header may be there: the file comes into being with its first run.
    EXPECT_FALSE(std::filesystem::exists(historyPath(d)));
}

TEST(HistoryOfMemorizeRuns, SecondRunGoesBehindTheFirstAndATornLastLineStaysOnItsOwn) {
    Driver d;
    // The temporary stream closes at the end of this statement, so the text is on the disk before
    // the run starts. Its last line deliberately has no line end.
    std::ofstream(historyPath(d)) << kHeaderLine
                                  << "2026-12-20T10:00:00+01:00,M,1,82,82,100,,0\n2026-12-20T1";
    test::ScopedTimeZone zone("UTC0");
    startRun(d, 1, false, 100);
    test::playRun(d);
    // The torn line gets its missing line end first, otherwise the new run would be glued to it
    // and both be lost. The older stamp keeps its own offset.
    EXPECT_EQ(historyText(d), kHeaderLine +
                                  "2026-12-20T10:00:00+01:00,M,1,82,82,100,,0\n"
                                  "2026-12-20T1\n" +
                                  stampNow(d, "+00:00") + ",M,1,82,82,100,,0\n");
}

// From the main menu: memorize without distraction, grade 1, typed back; stops at the score.
void playFromTheMainMenu(Driver& d) {
    d.type("R");
    d.type("N");
    d.type("M");
    d.type("1");
    test::playRun(d);
}

TEST(HistoryOfMemorizeRuns, ASignalAtTheScoreKeepsBothTheHistoryLineAndTheBest) {
    Driver d;
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(showsMainMenu(d));
    playFromTheMainMenu(d);
    d.signal(1);
    ASSERT_TRUE(d.finished());
    // 128 plus the signal's number, 1, as shells report a program ended by a signal.
    EXPECT_EQ(d.exitCode(), 129);
    auto saved = test::readResults(d.dir(), ExerciseKind::Memorize);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].score, 82);
    // The clock was not set to kMorning here, so the fields after the stamp are all that is
    // compared.
    EXPECT_NE(historyText(d).find(",M,1,82,82,100,,0\n"), std::string::npos);
}

TEST(HistoryOfMemorizeRuns, AHistoryThatCannotBeWrittenCostsNothingAndIsReportedOnce) {
    Driver d;
    // A directory in the file's place: even root cannot write it.
    std::filesystem::create_directories(historyPath(d));
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(showsMainMenu(d));
    // Two runs, so that the closing message has to count both failures and still come as one.
    for (int run = 0; run < 2; ++run) {
        playFromTheMainMenu(d);
        expectText(d.screen(), 19, 9, "   Sie haben  82 von  82 Punkten erreicht.");
        d.press(key::kReturn);
        d.type("N");
        d.press(key::kEsc);
        ASSERT_TRUE(showsMainMenu(d));
    }
    d.press(key::kEsc);
    d.type("J");
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 0);
    auto saved = test::readResults(d.dir(), ExerciseKind::Memorize);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].score, 82);
    EXPECT_NE(test::fileText(d.dir() / "ERGEBNIS.TXT").find("MERK    :      82/ 100/  \r\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(historyPath(d)));
    // Nothing may have been put into the directory either, such as a file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(historyPath(d)));
    EXPECT_EQ(historyClosingMessage(d.session()),
              "talvorex: VERLAUF.CSV konnte nicht geschrieben werden (dort steht ein Verzeichnis); "
              "2 Läufe fehlen im Verlauf.\n");
}

TEST(HistoryFile, AppendingWritesTheHeaderOnceAndRefusesWhatIsNoFile) {
    test::TempDir dir;
    const auto path = dir.path() / "VERLAUF.CSV";
    // An empty string means the line was written; otherwise the reason comes back in German.
    EXPECT_EQ(appendHistoryLine(path, "a"), "");
    EXPECT_EQ(appendHistoryLine(path, "b"), "");
    EXPECT_EQ(test::fileText(path), kHeaderLine + "a\nb\n");

    // A pipe in the file's place must neither block nor be written to.
    const auto fifo = dir.path() / "fifo";
    // Nobody reads from this pipe, so an ordinary open for writing would wait forever and hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(appendHistoryLine(fifo, "a"), "keine gewöhnliche Datei");
    EXPECT_EQ(appendHistoryLine(dir.path() / "weg" / "VERLAUF.CSV", "a"), "ein Pfadteil fehlt");

    // A link planted in the file's place is not followed, to a file or to where none is yet.
    test::TempDir elsewhere;
    const auto target = elsewhere.path() / "target";
    std::ofstream(target) << "keep me";
    const auto linked = dir.path() / "linked";
    std::filesystem::create_symlink(target, linked);
    // Opening such a link to create a file would make its target, which the last check rules out.
    const auto dangling = dir.path() / "dangling";
    std::filesystem::create_symlink(elsewhere.path() / "new", dangling);
    for (const auto& link : {linked, dangling})
        EXPECT_EQ(appendHistoryLine(link, "a"), "eine Verknüpfung steht im Weg");
    EXPECT_EQ(test::fileText(target), "keep me");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / "new"));
}

TEST(HistoryFile, TheClosingMessageCountsEveryRunThatIsMissing) {
    test::TempDir dir;
    VirtualBackend backend;
    Console console(backend);
    Session s(console, dir.path());
    EXPECT_EQ(historyClosingMessage(s), "");
    // One missing run takes the singular "1 Lauf fehlt", where two take "2 Läufe fehlen".
    s.history = {false, 1, "der Datenträger ist voll"};
    EXPECT_EQ(
        historyClosingMessage(s),
        "talvorex: VERLAUF.CSV konnte nicht geschrieben werden (der Datenträger ist voll); 1 Lauf fehlt im "
        "Verlauf.\n");
}

}  // namespace
}  // namespace tvx
