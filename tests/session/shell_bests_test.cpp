// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "bests/best_files.h"
#include "bests/save_menu.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/unprivileged.h"

namespace tvx {
namespace {

using test::Driver;

// The expected texts below name these kinds in different ways. M has BEST_Mer.ERG and the log tag
// MERK, F has BEST_M_F.ERG and MERK_F, B has BEST_bu.ERG and BUCHST, and G has BEST_Sp.ERG and
// SPIEL.
constexpr ExerciseKind M = ExerciseKind::Memorize, F = ExerciseKind::Windows;
constexpr ExerciseKind B = ExerciseKind::Letters, G = ExerciseKind::Arithmetic;

constexpr auto program = test::runCalibratedProgram;

// Whatever the start-up check is meant to see must be in d.dir() before this call; a file damaged
// afterwards is met only by a save. The ASSERT returns from this helper alone, so the calling test
// runs on after a failed start.
void startAt(Driver& d, const LocalTime& clock) {
    // The clock is set before the start because the stamps of records and log blocks come from it:
    // {2026, 12, 31, 4, 23, 59, 0, 0} gives "31.12./23:59".
    d.backend().setClock(clock);
    d.start(program);
    ASSERT_TRUE(showsMainMenu(d));
}

// Works only from the main menu. If the save at exit meets a file it cannot use, the program still
// waits at a notice when this returns, and the caller has to press Return.
void quit(Driver& d) {
    d.press(key::kEsc);
    d.type("J");
}

std::string logText(const Driver& d) { return test::fileText(d.dir() / "ERGEBNIS.TXT"); }

TEST(BestsAtStartUp, TheFourFilesGetTheirSpareRecordsAndTheLogIsEmptied) {
    Driver d;
    std::ofstream(d.dir() / "ERGEBNIS.TXT") << "old block\r\n";
    // Three results are a valid file that must survive the start byte for byte. The 120 below are
    // too many: a later test counts 6 free slots beside 93 results, which makes 99 the limit.
    test::writeNumberedResults(d.dir(), F, 3);
    test::writeNumberedResults(d.dir(), B, 120);
    Bytes windows = test::fileBytes(test::bestPath(d.dir(), F));
    startAt(d, {});
    // No file was written for M, so the start has to create one holding exactly one encoded spare
    // record. Record sizes differ by kind: 39 bytes here, 37 for G.
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), M)), encodeBestRecord(M, spareBestRecord(M)));
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), M)).size(), 39u);
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), G)).size(), 37u);
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), F)), windows);
    // recordCount includes the spare record, so 1 means that no result is left of the 120.
    // readResults, used further down, leaves the spare out.
    EXPECT_EQ(test::recordCount(d.dir(), B), 1u);
    EXPECT_EQ(logText(d), "");
}

TEST(BestsAtStartUp, AnUnreadableFileShowsItsNoticeAndTheStartGoesOn) {
    Driver d;
    // 36 bytes is one short of G's 37-byte record, so not even the spare record can be read.
    test::writeBytes(test::bestPath(d.dir(), G), Bytes(36, 0));
    // startAt would fail here, as it expects the main menu at once and the notice comes first.
    d.start(program);
    expectText(d.screen(), 19, 6, "   Die Datei BEST_SP.ERG im aktuellen");
    d.press(key::kReturn);
    EXPECT_TRUE(showsMainMenu(d));
    // The size is unchanged, so the start reported the damaged file without replacing it by a
    // fresh one.
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), G)).size(), 36u);
}

TEST(BestsAtStartUp, WhatAKilledRunLeftBehindIsRemoved) {
    Driver d;
    for (const char* stale : {"BEST_Mer.ERG.tvx-Ab12Cd", "ZEIT.TVX.tvx-000000", "BEST_bu.ERG.neu"})
        test::writeBytes(d.dir() / stale, {1, 2, 3});
    test::writeBytes(d.dir() / "NOTIZEN.TXT.tvx-Ab12Cd", {1});  // not one of the program's files
    startAt(d, {});
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(d.dir())) files.push_back(e.path().filename());
    // directory_iterator gives no fixed order. The sort is by character code, which puts BEST_M_F
    // before BEST_Mer because '_' is less than 'e'.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"BEST_M_F.ERG", "BEST_Mer.ERG", "BEST_Sp.ERG", "BEST_bu.ERG",
                                               "ERGEBNIS.TXT", "NOTIZEN.TXT.tvx-Ab12Cd", "ZEIT.TVX"}));
}

// A file the program may read but not write passed the check and then ended the program on
// the save, losing the score. Now it counts as unreadable from the start, a save to it shows
// the notice, and its score stays unsaved for the next save; the others are saved.
TEST(SaveAtExit, AFileThatCannotBeWrittenKeepsItsScoreForTheNextSave) {
    // Root ignores permission bits, so mode 0444 would refuse nothing unless the body runs as an
    // ordinary user.
    test::asOrdinaryUser([] {
        Driver d;
        test::writeNumberedResults(d.dir(), M, 2);
        ASSERT_EQ(::chmod(test::bestPath(d.dir(), M).c_str(), 0444), 0);
        d.start(program);
        expectText(d.screen(), 19, 6, "   Die Datei BEST_Mer.ERG im aktuellen");
        d.press(key::kReturn);
        ASSERT_TRUE(showsMainMenu(d));
        // The values are score, percentage, not yet included in a save, and the save marker, where
        // -1 is also what a completed save leaves behind.
        d.session().bests[M] = {40, 90, false, -1};
        d.session().bests[G] = {7, 100, false, -1};
        // The first S opens the save menu and the second starts the save, which then asks for
        // name, sex and age in that order.
        d.type("SS");
        d.typeLine("anna");
        d.type("m");
        d.typeLine("40");
        expectText(d.screen(), 19, 6, "   Die Datei BEST_Mer.ERG im aktuellen");
        d.press(key::kReturn);
        expectText(d.screen(), 12, 9, "     MERKEN und WIEDERGEBEN: 40 Punkte");
        expectText(d.screen(), 12, 11, "   Die übrigen Bestwerte wurden gespeichert.");
        d.press(key::kReturn);
        d.press(key::kEsc);
        ASSERT_TRUE(showsMainMenu(d));
        // The refused kind keeps both score and percentage, while G, which was stored, is back at
        // 0. That difference is what lets a later save retry M alone.
        EXPECT_EQ(d.session().bests[M].score, 40);
        EXPECT_EQ(d.session().bests[M].scorePfZ, 90);
        EXPECT_EQ(d.session().bests[G].score, 0);
        EXPECT_EQ(test::readResults(d.dir(), G).size(), 1u);
        // Quitting tries M again, so the same notice returns. The exit code is still 0: a score
        // that could not be stored does not count as a failed run.
        quit(d);
        expectText(d.screen(), 19, 6, "   Die Datei BEST_Mer.ERG im aktuellen");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.exitCode(), 0);
        EXPECT_EQ(test::readResults(d.dir(), M).size(), 2u);
        // The log has the score from both saves, and stderr gets it once the terminal is back.
        std::string log = logText(d);
        // The log line is written even though the record file refused the score. No memorizeMark
        // was set, so a blank stands where another test has 'T'. The second search starts at first
        // + 1 so that it cannot find the same line again.
        std::size_t first = log.find("MERK    :      40/ 90/  \r\n");
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_NE(log.find("MERK    :      40/ 90/  \r\n", first + 1), std::string::npos) << log;
        EXPECT_EQ(lostBestsMessage(d.session()),
                  "talvorex: nicht gespeichert: MERKEN und WIEDERGEBEN, 40 Punkte, Prozentfaktor_Zeit 90\n");
    });
}

// Every way out of the program keeps what no file took for stderr, and only that.
TEST(SaveAtExit, WhatNoFileCouldTakeIsKeptForStderrOnEveryWayOut) {
    // Each entry ends the program or leaves it at one last notice, which the loop below dismisses.
    // A new way out must keep to that, or the finished() check fails.
    const std::pair<const char*, std::function<void(Driver&)>> waysOut[] = {
        {"quit",
         [](Driver& d) {
             quit(d);
             d.press(key::kReturn);  // the first unreadable file's notice
         }},
        {"quit, the log refused",
         [](Driver& d) {
             // A directory under the log's name makes opening it for writing fail, even for root.
             // G's record must still reach its own file.
             std::filesystem::remove(d.dir() / "ERGEBNIS.TXT");
             std::filesystem::create_directory(d.dir() / "ERGEBNIS.TXT");
             quit(d);
             d.press(key::kReturn);
         }},
        {"signal", [](Driver& d) { d.signal(15); }},
        {"run-time error",
         [](Driver& d) {
             // A capitals file cut short is a failure the program does not handle.
             test::writeBytes(d.dir() / "Hauptst.TVX", Bytes(50 * 10, 3));
             // The distraction has to be on, with Europe as its source, for the exercise to read
             // the capitals file and fail on it.
             d.session().distraction = {true, DistractionSource::Europe};
             d.type("m");
             d.type("1");
             d.press(key::kReturn);
         }},
    };
    for (const auto& [name, wayOut] : waysOut) {
        SCOPED_TRACE(name);
        Driver d;
        startAt(d, {});
        // Both files are cut short after the start, so the start-up check passes and only the save
        // on the way out finds them unreadable.
        test::writeBytes(test::bestPath(d.dir(), B), Bytes(5, 0));
        test::writeBytes(test::bestPath(d.dir(), F), Bytes(7, 0));
        d.session().bests[F] = {36, 250, false, -1};
        d.session().bests[B] = {9, 80, false, -1};
        d.session().bests[G] = {8, 100, false, -1};
        wayOut(d);
        // A quit shows two notices, for F and then B, and the entry above dismissed only the
        // first. A signal shows none, so the program has already finished and no key may be sent.
        if (!d.finished()) d.press(key::kReturn);  // the second notice, where one waits
        ASSERT_TRUE(d.finished()) << test::dump(d.screen());
        EXPECT_EQ(test::readResults(d.dir(), G).size(), 1u);
        // One line for each lost kind, F before B. G is missing from the message because its file
        // took the score.
        EXPECT_EQ(lostBestsMessage(d.session()),
                  "talvorex: nicht gespeichert: MERKEN und WIEDERGEBEN (mit Fenstern), 36 Punkte, "
                  "Prozentfaktor_Zeit 250\n"
                  "talvorex: nicht gespeichert: RECHNEN mit BUCHSTABEN, 9 Punkte, Prozentfaktor_Zeit 80\n");
    }
}

TEST(SaveAtExit, ScoresForMemorizeAndTheGameOnly) {
    Driver d;
    startAt(d, {2026, 12, 31, 4, 23, 59, 0, 0});
    Session& s = d.session();
    s.bests[M] = {50, 38, false, -1};
    s.bests.memorizeMark = 'T';
    s.bests[G] = {120, 100, false, -1};
    quit(d);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 0);
    auto memorize = test::readResults(d.dir(), M);
    auto game = test::readResults(d.dir(), G);
    ASSERT_EQ(memorize.size(), 1u);
    ASSERT_EQ(game.size(), 1u);
    // The fields are stamp, name, score, percentage, sex, age and mark. A save at exit asks
    // nothing, so name, sex and age hold the placeholders "---", "-" and 0.
    EXPECT_EQ(memorize[0], test::result("31.12./23:59", "---", 50, 38, "-", 0, "T"));
    EXPECT_EQ(game[0], test::result("31.12./23:59", "---", 120, 100, "-", 0, ""));
    EXPECT_EQ(test::recordCount(d.dir(), F), 1u);
    EXPECT_EQ(test::recordCount(d.dir(), B), 1u);
    EXPECT_EQ(logText(d),
              "31.12./23:59---------\r\n"
              "MERK    :      50/ 38/ T\r\n"
              "SPIEL   :      120/ 100\r\n"
              "----------------------------------- \r\n");
    // The flag is set just for the kinds that had a score to store, and it can still be read from
    // the session after the program has ended.
    EXPECT_TRUE(s.bests[M].includedInSave);
    EXPECT_FALSE(s.bests[F].includedInSave);
    EXPECT_FALSE(s.bests[B].includedInSave);
    EXPECT_TRUE(s.bests[G].includedInSave);
    // No question was asked: the farewell followed the save.
    const auto& p = d.presents();
    // The last present is the restored console, so the farewell is the one before it. The size
    // check keeps the unsigned subtraction from wrapping round.
    ASSERT_GE(p.size(), 2u);
    expectText(p[p.size() - 2].screen, 30, 9, "Bis dann mal wieder!");
}

TEST(SaveAtExit, NothingIsWrittenWhenEveryScoreIsNought) {
    Driver d;
    startAt(d, {});
    d.session().bests[F] = {0, 55, false, -1};
    // A negative score counts like 0: only a positive best is worth a record, whatever its
    // percentage.
    d.session().bests[B] = {-4, 100, false, -1};
    std::size_t before = d.presents().size();
    quit(d);
    ASSERT_TRUE(d.finished());
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(test::recordCount(d.dir(), k), 1u);
    EXPECT_EQ(logText(d), "");
    // The quit dialog, the farewell, the restored console: nothing in between.
    EXPECT_EQ(d.presents().size(), before + 3);
}

TEST(SaveAtExit, AnUnreadableFileShowsItsNoticeAndTheOtherKindsAreSaved) {
    Driver d;
    startAt(d, {});
    test::writeBytes(test::bestPath(d.dir(), B), Bytes(5, 0));
    d.session().bests[B] = {9, 100, false, -1};
    d.session().bests[G] = {8, 100, false, -1};
    quit(d);
    expectText(d.screen(), 19, 6, "   Die Datei BEST_BU.ERG im aktuellen");
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(test::readResults(d.dir(), G).size(), 1u);
    EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), B)).size(), 5u);
}

TEST(SaveAtExit, ASignalWhileTheMenuWaitsSavesTheUnsavedBest) {
    // On Linux these are SIGTERM, SIGHUP and SIGINT, so the exit codes expected below are 143, 129
    // and 130.
    for (int sig : {15, 1, 2}) {
        SCOPED_TRACE(sig);
        Driver d;
        startAt(d, {});
        d.session().bests[F] = {33, 70, false, -1};
        // An unreadable file's notice must not wait for a terminal that may be gone.
        test::writeBytes(test::bestPath(d.dir(), B), Bytes(5, 0));
        d.session().bests[B] = {4, 100, false, -1};
        d.signal(sig);
        // No key was pressed after the signal, so a notice for B's damaged file would leave the
        // program waiting and fail here.
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.exitCode(), 128 + sig);
        auto results = test::readResults(d.dir(), F);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].score, 33);
        EXPECT_EQ(results[0].scorePfZ, 70);
        EXPECT_EQ(results[0].name, "---");
        EXPECT_NE(logText(d).find("MERK_F  :      33/ 70\r\n"), std::string::npos);
    }
}

TEST(SaveMenuFromTheMainMenu, SavingResetsTheScoresAndASecondSaveFindsNothing) {
    Driver d;
    startAt(d, {2026, 5, 7, 4, 18, 30, 0, 0});
    d.session().bests[G] = {250, 80, false, -1};
    d.type("s");
    expectText(d.screen(), 32, 4, "S P E I C H E R N");
    d.type("S");
    d.typeLine("anna");
    d.type("w");
    d.typeLine("34");
    expectText(d.screen(), 21, 8, "   Die Bestwerte wurden gespeichert.");
    d.press(key::kReturn);
    expectText(d.screen(), 32, 4, "S P E I C H E R N");
    // A stored best goes back to score 0 and percentage 100. Without this reset the second save
    // below would write the 250 points again.
    const KindBest& g = d.session().bests[G];
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.scorePfZ, 100);
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(d.session().bests[k].saveMarker, -1);
    d.type("s");
    expectText(d.screen(), 18, 8, "   Da keine positiven Bestwerte vorliegen,");
    d.press(key::kReturn);
    expectText(d.screen(), 32, 4, "S P E I C H E R N");
    d.press(key::kEsc);
    EXPECT_TRUE(showsMainMenu(d));
    auto results = test::readResults(d.dir(), G);
    ASSERT_EQ(results.size(), 1u);
    // The name is stored in capitals although it was typed as "anna".
    EXPECT_EQ(results[0], test::result("07.05./18:30", "ANNA", 250, 80, "w", 34, ""));
    EXPECT_EQ(logText(d),
              "07.05./18:30------ANNA\r\nSPIEL   :      250/ 80\r\n----------------------------------- \r\n");
    // Nothing is left for the exit to save.
    quit(d);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(test::readResults(d.dir(), G).size(), 1u);
}

TEST(SaveMenuFromTheMainMenu, LeavingWithoutSavingKeepsTheScores) {
    Driver d;
    startAt(d, {});
    d.session().bests[M] = {17, 45, false, -1};
    d.type("S");
    d.type("x");  // redraws the save menu
    expectText(d.screen(), 32, 4, "S P E I C H E R N");
    d.press(key::kEsc);
    ASSERT_TRUE(showsMainMenu(d));
    EXPECT_EQ(d.session().bests[M].score, 17);
    EXPECT_EQ(d.session().bests[M].scorePfZ, 45);
    EXPECT_EQ(d.session().bests[M].saveMarker, -1);
}

TEST(SaveMenuFromTheMainMenu, ASignalDuringASaveNeverWritesAResultTwice) {
    // During the details dialog nothing is written yet: the exit saves it once.
    Driver asking;
    startAt(asking, {});
    asking.session().bests[M] = {21, 100, false, -1};
    asking.type("SS");
    asking.typeLine("anna");
    // The signal arrives at the sex prompt. The name already typed is dropped, and the record is
    // stored under "---" like that of any other exit.
    asking.signal(1);
    ASSERT_TRUE(asking.finished());
    EXPECT_EQ(asking.exitCode(), 129);
    auto results = test::readResults(asking.dir(), M);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, "---");

    // At the saved notice the records are written: the exit finds nothing more to save.
    Driver saved;
    startAt(saved, {});
    saved.session().bests[M] = {21, 100, false, -1};
    saved.session().bests[B] = {3, 100, false, -1};
    saved.type("SS");
    saved.typeLine("anna");
    saved.type("m");
    saved.typeLine("40");
    expectText(saved.screen(), 21, 8, "   Die Bestwerte wurden gespeichert.");
    // Return has not been pressed, so the notice is still open. The scores must already be marked
    // as stored by then, or the exit would add a second record under "---".
    saved.signal(1);
    ASSERT_TRUE(saved.finished());
    for (ExerciseKind k : {M, B}) {
        auto r = test::readResults(saved.dir(), k);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].name, "ANNA");
    }
}

// The blocks of ERGEBNIS.TXT: the name of each block's first line and the kind lines under it.
struct LogBlock {
    std::string name;
    std::vector<std::string> lines;
};

// Splits the log at CR LF and tracks with one flag whether a block is open. Malformed input is
// reported as a test failure, and the blocks read so far are still returned.
std::vector<LogBlock> logBlocks(const std::string& log) {
    std::vector<LogBlock> blocks;
    bool open = false;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its CR LF: " << log.substr(at);
            break;
        }
        const std::string line = log.substr(at, end - at);
        // The only step that moves the loop on; 2 is the length of CR LF.
        at = end + 2;
        if (!open) {
            // The stamp takes 12 characters and six dashes follow, so the name starts at 18:
            // "07.05./18:30------ANNA" gives "ANNA". For "---" there are nine dashes in a row,
            // find still returns 12, and the last three remain as the name.
            const std::size_t dashes = line.find("------");
            EXPECT_EQ(dashes, 12u) << "not the first line of a block: " << line;
            blocks.push_back({dashes == 12 ? line.substr(18) : line, {}});
            open = true;
        } else if (line == "----------------------------------- ") {
            open = false;
        } else {
            blocks.back().lines.push_back(line);
        }
    }
    EXPECT_FALSE(open) << "a block without its closing line";
    return blocks;
}

// A signal at any screen of a save from the menu: every kind's record stands in its file with
// its line in the block of the same name (the player's or the end's "---"), once; the kind
// whose file cannot be read is in neither file nor block under a saved name, and is reported.
TEST(SaveMenuFromTheMainMenu, ASignalAtAnyScreenOfTheSaveKeepsEveryRecordWithItsLogLine) {
    // Each screen is reached by the keys of the screens before it.
    const auto name = [](Driver& d) { d.typeLine("anna"); };
    const auto sex = [](Driver& d) { d.type("w"); };
    const auto age = [](Driver& d) { d.typeLine("34"); };
    const auto enter = [](Driver& d) { d.press(key::kReturn); };
    using Step = std::function<void(Driver&)>;
    // Each row types the answers for all the screens before its own. If the save dialog gains or
    // reorders a screen, every later row needs its steps changed too.
    const std::pair<const char*, std::vector<Step>> screens[] = {
        {"the name", {}},
        {"the sex", {name}},
        {"the age", {name, sex}},
        {"the notice of the unreadable file, after the first kind was saved", {name, sex, age}},
        {"the free-slot warning", {name, sex, age, enter}},
        {"the notice of what could not be saved", {name, sex, age, enter, enter}},
    };
    // F is left out because its file is unreadable. Only the line for M carries a mark; the others
    // end after the percentage.
    const std::pair<ExerciseKind, const char*> saved[] = {
        {M, "MERK    :      40/ 90/ T"}, {B, "BUCHST  :      9/ 80"}, {G, "SPIEL   :      8/ 100"}};
    for (const auto& [screen, steps] : screens) {
        for (int sig : {15, 1}) {  // a kill, a closed terminal
            SCOPED_TRACE(std::string(screen) + ", signal " + std::to_string(sig));
            Driver d;
            test::writeNumberedResults(d.dir(), B, 92);  // the save leaves 6 slots: the warning
            startAt(d, {2026, 5, 7, 4, 18, 30, 0, 0});
            // Damaged after the start, so its notice appears during the save, between the storing
            // of M and of B. That puts some of the signals into a half-finished save.
            test::writeBytes(test::bestPath(d.dir(), F), Bytes(7, 0));
            Session& s = d.session();
            s.bests[M] = {40, 90, false, -1};
            s.bests.memorizeMark = 'T';
            s.bests[F] = {36, 250, false, -1};
            s.bests[B] = {9, 80, false, -1};
            s.bests[G] = {8, 100, false, -1};
            d.type("SS");
            for (const Step& step : steps) step(d);
            // Guards against a row with too many keys, which could end the program before the
            // signal is sent.
            ASSERT_FALSE(d.finished());
            d.signal(sig);
            ASSERT_TRUE(d.finished()) << test::dump(d.screen());
            EXPECT_EQ(d.exitCode(), 128 + sig);

            const std::vector<LogBlock> blocks = logBlocks(logText(d));
            for (const auto& [kind, line] : saved) {
                SCOPED_TRACE(line);
                const auto results = test::readResults(d.dir(), kind);
                // B began with 92 results and gains exactly one, while M and G began empty. A 94th
                // or a second result would mean that both the menu save and the exit wrote it.
                ASSERT_EQ(results.size(), kind == B ? 93u : 1u);
                // New results are appended, so the last one is from this run. Its name is "ANNA"
                // if the menu save wrote it and "---" if the exit did, and the log line must stand
                // in the block of that same name.
                const std::string& player = results.back().name;
                int found = 0;
                for (const LogBlock& block : blocks)
                    for (const std::string& l : block.lines)
                        if (l == line) {
                            ++found;
                            EXPECT_EQ(block.name, player) << "the line stands in another save's block";
                        }
                // 0 would mean a record without its log line, 2 a kind logged by both saves.
                EXPECT_EQ(found, 1) << logText(d);
            }
            EXPECT_EQ(test::fileBytes(test::bestPath(d.dir(), F)).size(), 7u);
            EXPECT_EQ(lostBestsMessage(d.session()),
                      "talvorex: nicht gespeichert: MERKEN und WIEDERGEBEN (mit Fenstern), 36 Punkte, "
                      "Prozentfaktor_Zeit 250\n");
        }
    }
}

TEST(SaveAtExit, ARunTimeErrorStillSavesTheUnsavedBestsBeforeTheProgramEnds) {
    Driver d;
    // B gets results but no unsaved best, so the check at the end can show that the emergency save
    // leaves its file alone.
    test::writeNumberedResults(d.dir(), B, 2);
    // A capitals file cut short is a failure the program does not handle.
    test::writeBytes(d.dir() / "Hauptst.TVX", Bytes(50 * 10, 3));
    startAt(d, {2026, 3, 5, 4, 9, 7, 0, 0});
    d.session().bests[M] = {50, 38, false, -1};
    d.session().distraction = {true, DistractionSource::Europe};
    d.type("m");
    d.type("1");
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    // The driver holds on to the exception that ended the program. Rethrowing it shows that the
    // save did not swallow the error or replace it with another type.
    EXPECT_THROW(d.rethrowFailure(), RuntimeError);
    auto saved = test::readResults(d.dir(), M);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].score, 50);
    EXPECT_EQ(saved[0].scorePfZ, 38);
    EXPECT_EQ(test::readResults(d.dir(), B).size(), 2u);
}

}  // namespace
}  // namespace tvx
