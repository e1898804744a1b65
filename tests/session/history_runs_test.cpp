// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of run leaves its line in the history the moment its score is shown.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "arithmetic/arithmetic_run.h"
#include "competition/competition.h"
#include "history/run_history.h"
#include "letters/letter_run.h"
#include "shell/main_menu.h"
#include "support/arithmetic_helpers.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;

// The lines of VERLAUF.CSV after its header, each without its time stamp.
std::vector<std::string> recordedFields(const Driver& d) {
    std::istringstream in(test::fileText(d.dir() / std::string(kHistoryFileName)));
    std::vector<std::string> out;
    std::string line;
    for (bool header = true; std::getline(in, line); header = false) {
        if (header) {
            EXPECT_EQ(line, kHistoryHeader);
            continue;
        }
        out.push_back(line.substr(line.find(',')));
    }
    return out;
}

void runOnly(Driver& d, std::function<void(Session&)> run) {
    d.start([run](Session& s) {
        s.distraction.enabled = false;
        run(s);
        return 0;
    });
}

// A game whose first two results are wrong: it ends with no points after task 2.
void loseGame(Driver& d) {
    test::enterField(d);
    int total = 0;
    test::answerTask(d, 1, total, {.result = -1});
    d.press(key::kReturn);  // the first error's note
    test::answerTask(d, 2, total, {.result = -1});
}

TEST(HistoryOfEveryRun, EachKindAppendsOneLineAtItsScoreScreen) {
    struct Case {
        const char* name;
        std::function<void(Session&)> run;
        std::function<void(Driver&)> play;  // up to the screen that shows the score
        const char* fields;
    };
    const Case cases[] = {
        {"windows", [](Session& s) { runMemorizeWindows(s, '1'); },
         [](Driver& d) { test::playWindowsRun(d, false); }, ",F,1,36,36,100,,0"},
        {"letters", [](Session& s) { runLetterArithmetic(s, 2); }, [](Driver& d) { test::playLetterRun(d); },
         ",B,2,54,54,100,,0"},
        {"game",
         [](Session& s) {
             s.arithmeticPfZ = 150;
             runArithmeticGame(s, 1, s.bests[ExerciseKind::Arithmetic], s.arithmeticPfZ);
         },
         [](Driver& d) {
             loseGame(d);
             d.press(key::kReturn);  // the second error's note
             d.press(key::kReturn);  // "nach 2 Fehlern beendet!"
         },
         ",G,1,0,48,150,,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        runOnly(d, c.run);
        c.play(d);
        EXPECT_EQ(recordedFields(d), std::vector<std::string>{c.fields}) << test::dump(d.screen());
        // Nothing more is written by the screens that follow.
        for (int i = 0; i < 6 && !d.finished(); ++i) d.type(i % 2 ? "N" : "\r");
        EXPECT_EQ(recordedFields(d).size(), 1u);
    }
}

// The best is raised before "nach 2 Fehlern beendet!" waits; the run's line must not wait
// for the end screen after it, or a signal at the notice keeps the one and loses the other.
TEST(HistoryOfEveryRun, AGameEndedByTwoErrorsHasItsLineWrittenWithItsBest) {
    Driver d;
    d.start(test::runCalibratedProgram);
    d.type("G");
    d.type("1");
    test::enterField(d);
    int total = 0;
    test::answerTask(d, 1, total);  // result and sum right: 4 points
    test::answerTask(d, 2, total, {.result = -1});
    d.press(key::kReturn);  // the first error's note
    test::answerTask(d, 3, total, {.result = -1});
    d.press(key::kReturn);  // the second error's note
    ASSERT_TRUE(test::screenContains(d.screen(), "nach 2 Fehlern beendet!")) << test::dump(d.screen());
    EXPECT_EQ(recordedFields(d), std::vector<std::string>{",G,1,4,48,100,,0"});
    d.signal(1);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 129);
    EXPECT_EQ(recordedFields(d), std::vector<std::string>{",G,1,4,48,100,,0"});
    const auto saved = test::readResults(d.dir(), ExerciseKind::Arithmetic);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].score, 4);
}

TEST(HistoryOfEveryRun, RunsBrokenOffBeforeTheirScoreAppendNothing) {
    const std::function<void(Session&)> runs[] = {
        [](Session& s) { runMemorizeWindows(s, '2'); },
        [](Session& s) { runLetterArithmetic(s, 1); },
        [](Session& s) { runArithmeticGame(s, 1, s.bests[ExerciseKind::Arithmetic], s.arithmeticPfZ); },
    };
    for (const auto& run : runs) {
        Driver d;
        runOnly(d, run);
        d.press(key::kEsc);
        d.type("J");
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_FALSE(std::filesystem::exists(d.dir() / std::string(kHistoryFileName)));
    }
}

TEST(HistoryOfEveryRun, CompetitionPartsAreMarkedAndAGameBrokenOffInPlayCounts) {
    Driver d;
    runOnly(d, [](Session& s) {
        competitionSetup(s);
        // A run after the competition is no part of it.
        runLetterArithmetic(s, 1);
    });
    d.press(key::kReturn);
    for (const char* line : {"b", "1", "g", "2", "a", "a", "a", "a"}) d.typeLine(line);
    d.type(" ");
    d.press(key::kReturn);
    d.press(key::kReturn);  // announcement 1
    test::playLetterRun(
        d, [](int task, std::int64_t value) { return std::to_string(task == 6 ? value + 1 : value); });
    d.press(key::kReturn);
    d.type("N");
    d.press(key::kReturn);  // announcement 2
    d.press(key::kReturn);  // the game's start screen
    // Esc while the first number of task 1 is shown, then J after the first step of the
    // second number: the game ends with its 0 points.
    d.stopAtSleeps(true);
    d.press(key::kReturn);  // the field
    ASSERT_TRUE(d.sleeping());
    d.stopAtSleeps(false);
    d.press({key::kEsc}, 100);
    ASSERT_TRUE(test::asksAbort(d.screen())) << test::dump(d.screen());
    d.type("J");
    d.press(key::kReturn);  // the game's score panel
    d.type("N");
    d.type("x");  // the competition's end panel
    test::playLetterRun(d);
    EXPECT_EQ(recordedFields(d),
              (std::vector<std::string>{",B,1,30,42,100,,1", ",G,2,0,72,100,,1", ",B,1,42,42,100,,0"}));
}

}  // namespace
}  // namespace tvx
