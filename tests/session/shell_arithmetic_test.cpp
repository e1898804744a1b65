// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bests/best_files.h"
#include "shell/main_menu.h"
#include "support/arithmetic_helpers.h"
#include "support/program_fixture.h"

namespace tvx {
namespace {

using namespace test;

bool showsGameMenu(const Driver& d) {
    return textIs(d.screen(), 19, 4, "S P I E L mit G R U N D R E C H E N A R T E N");
}

// A program started in a directory whose time file holds this Prozentfaktor_Zeit.
void startProgram(Driver& d, std::int16_t prozentfaktorZeit) {
    writeTimeFile(d.dir(), prozentfaktorZeit);
    d.start([](Session& s) { return runProgram(s); });
}

TEST(MainMenuArithmetic, GOpensTheGameMenuUntilEsc) {
    for (const char* g : {"G", "g"}) {
        SCOPED_TRACE(g);
        Driver d;
        startProgram(d, 100);
        d.type(g);
        ASSERT_TRUE(showsGameMenu(d));
        d.type("9");
        ASSERT_TRUE(showsGameMenu(d));
        d.type("?");
        for (int page = 0; page < 3; ++page) d.press(key::kReturn);
        ASSERT_TRUE(showsGameMenu(d));
        d.type("2");
        d.press(key::kEsc);
        d.type("J");
        d.press(key::kReturn);  // the abort notice
        ASSERT_TRUE(showsGameMenu(d));
        d.press(key::kEsc);
        EXPECT_TRUE(showsMainMenu(d));
    }
}

// The game runs with the Prozentfaktor_Zeit of the program and stores it with its best.
TEST(MainMenuArithmetic, AGameTakesTheProgramsPercentageAndEndsInTheGameMenu) {
    Driver d;
    startProgram(d, 50);
    d.type("g");
    d.type("1");
    enterField(d);
    int total = 0;
    for (int i = 1; i <= 12; ++i) answerTask(d, i, total);
    expectText(d.screen(), 19, 7, "   Sie haben  48 von  48 Punkten erreicht.");
    d.press(key::kReturn);
    d.type("j");
    expectText(d.screen(), 37, 18, "Prozentfaktor_Zeit = 50");
    d.press(key::kReturn);
    ASSERT_TRUE(showsGameMenu(d));
    EXPECT_EQ(d.session().arithmeticPfZ, 50);
    const KindBest& best = d.session().bests[ExerciseKind::Arithmetic];
    EXPECT_EQ(best.score, 48);
    EXPECT_EQ(best.scorePfZ, 50);
}

// The best is raised after every task, so a signal in the middle of a game still saves the
// points of the tasks before.
TEST(MainMenuArithmetic, ASignalInTheMiddleOfAGameSavesThePointsSoFar) {
    Driver d;
    startProgram(d, 100);
    d.type("g");
    d.type("1");
    enterField(d);
    int total = 0;
    answerTask(d, 1, total);
    answerTask(d, 2, total);
    ASSERT_TRUE(asksResult(d.screen()));
    d.signal(SIGTERM);
    EXPECT_EQ(d.exitCode(), 128 + SIGTERM);
    std::ifstream in(d.dir() / "BEST_Sp.ERG", std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 2 * 37u);
    BestRecord saved = decodeBestRecord(ExerciseKind::Arithmetic, Bytes(bytes.begin() + 37, bytes.end()));
    EXPECT_EQ(saved.score, 8);
    EXPECT_EQ(saved.scorePfZ, 100);
    EXPECT_EQ(std::filesystem::file_size(d.dir() / "BEST_Mer.ERG"), 39u);  // nothing else to save
}

}  // namespace
}  // namespace tvx
