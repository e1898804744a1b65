// SPDX-License-Identifier: GPL-3.0-or-later
// The four exercises as the main menu reaches them: each key opens its menu and Esc leads back,
// a whole run ends in its menu with its best kept, and a signal during or after a run still
// saves what the run made.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/main_menu.h"
#include "support/arithmetic_helpers.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/memorize_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using namespace test;

// A text the screen shows; without colours only the characters are compared.
struct ScreenText {
    int column = 0, row = 0;
    const char* text = nullptr;
    int bg = -1, fg = -1;
};

::testing::AssertionResult shows(const TextScreen& s, const ScreenText& t) {
    return t.bg < 0 ? textIs(s, t.column, t.row, t.text) : textIs(s, t.column, t.row, t.text, t.bg, t.fg);
}

// Keys typed one at a time (\r is Return), then what the screen shows after them, if given.
struct Step {
    const char* keys;
    ScreenText then{};
};

void take(Driver& d, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        d.typeEach(step.keys);
        if (step.then.text != nullptr) {
            ASSERT_TRUE(shows(d.screen(), step.then));
        }
    }
}

// Where a signal comes, from the main menu on, and what it leaves in the exercise's file.
struct SignalCase {
    const char* where;
    std::function<void(Driver&)> reach;
    int signal;
    int score, pfz;
    KindBest before{};  // the exercise's unsaved best when the program starts
};

struct Exercise {
    const char* name;
    ExerciseKind kind;
    char key;  // in the main menu, either case
    ScreenText menuTitle;
    const char* noMenuKey;  // starts nothing: the menu is drawn again
    int helpPages;
    // A run of this grade broken off at once with Esc and J comes back to the menu; nullptr: not tried.
    const char* brokenOffGrade;
    bool (*brokenOff)(const Session&);  // how the run says so; nullptr: it keeps nothing to ask
    // A whole run of grade 1 at this Prozentfaktor_Zeit, after these keys in the main menu:
    // played from its grade key to its score, which the screen shows, then on to its menu.
    std::int16_t percentage;
    const char* beforeTheMenu;
    std::function<void(Driver&)> play;
    ScreenText scored;
    std::vector<Step> toTheMenu;
    int score;
    std::vector<SignalCase> signals;
    // The result's distraction mark and its line in ERGEBNIS.TXT, where they are checked.
    const char* mark = nullptr;
    const char* logLine = nullptr;
};

void PrintTo(const Exercise& e, std::ostream* os) { *os << e.name; }

void startProgram(Driver& d, std::int16_t percentage) {
    writeTimeFile(d.dir(), percentage);
    d.start([](Session& s) { return runProgram(s); });
}

const char* const kMemorized = "   Sie haben  82 von  82 Punkten erreicht.";

// A memorize run of grade 1 with distraction as after the start, up to its result box, then these keys.
std::function<void(Driver&)> memorizedThen(const char* keys) {
    return [keys](Driver& d) {
        d.typeEach("M1");
        playRun(d);
        ASSERT_EQ(resultLine(d), kMemorized);
        d.typeEach(keys);
    };
}

// Windows' best before the run, not yet saved.
constexpr KindBest kUnsavedWindows{20, 70, false, -1};

// A windows run of grade 1 up to evaluation screen `screen` of its three.
std::function<void(Driver&)> windowsEvaluatedUpTo(int screen) {
    return [screen](Driver& d) {
        d.typeEach("F1");
        playWindowsRun(d, false);
        for (int i = 1; i < screen; ++i) d.press(key::kReturn);
        ASSERT_TRUE(textIs(d.screen(), 1, 3, " AUFGABE " + std::to_string(screen)));
    };
}

// A letter run of grade 1 with the last task answered wrong, then these keys.
std::function<void(Driver&)> lettersScoredThen(const char* keys) {
    return [keys](Driver& d) {
        d.typeEach("b1");
        playLetterRun(d, [](int task, std::int64_t v) { return std::to_string(task == 6 ? v + 1 : v); });
        d.typeEach(keys);
    };
}

const std::vector<Exercise>& exercises() {
    static const std::vector<Exercise> all = {
        {.name = "Memorize",
         .kind = ExerciseKind::Memorize,
         .key = 'M',
         .menuTitle = {23, 4, "M E R K E N und W I E D E R G E B E N"},
         .noMenuKey = "x",
         .helpPages = 2,
         .brokenOffGrade = nullptr,
         .brokenOff = nullptr,
         .percentage = 100,
         .beforeTheMenu = "RN",  // without distraction
         .play = [](Driver& d) { playRun(d); },
         .scored = {19, 9, kMemorized},
         .toTheMenu = {{"\rN"}},
         .score = 82,
         // A score is final once the result box shows it: a signal on that box, on the review
         // question or on the review itself still saves it.
         .signals = {{"on the result box", memorizedThen(""), SIGINT, 82, 100},
                     {"on the review question", memorizedThen("\r"), SIGHUP, 82, 100},
                     {"on the review", memorizedThen("\rJ"), SIGTERM, 82, 100}},
         .mark = "T",
         .logLine = "MERK    :      82/ 100/ T\r\n"},
        {.name = "Windows",
         .kind = ExerciseKind::Windows,
         .key = 'F',
         .menuTitle = {15, 4, "M E R K E N und W I E D E R G E B E N (mit Fenstern)"},
         .noMenuKey = "7",
         .helpPages = 2,
         .brokenOffGrade = nullptr,
         .brokenOff = nullptr,
         .percentage = 100,
         .beforeTheMenu = "",
         .play =
             [](Driver& d) {
                 playWindowsRun(d, false);
                 toSummary(d);
             },
         .scored = {8, 9, " Von 36 Punkten haben Sie 36 Punkte erreicht. ", 7, 4},
         .toTheMenu = {{"\r"}},
         .score = 36,
         // During a run the signal saves what was unsaved before it; once the run is scored, its score.
         .signals = {{"while a window is asked", [](Driver& d) { d.typeEach("F1\r"); }, SIGHUP, 20, 70,
                      kUnsavedWindows},
                     {"on the first evaluation screen", windowsEvaluatedUpTo(1), SIGHUP, 36, 100,
                      kUnsavedWindows},
                     {"on the third", windowsEvaluatedUpTo(3), SIGHUP, 36, 100, kUnsavedWindows}}},
        {.name = "Letters",
         .kind = ExerciseKind::Letters,
         .key = 'B',
         .menuTitle = {23, 4, "R E C H N E N mit B U C H S T A B E N"},
         .noMenuKey = "0",
         .helpPages = 1,
         .brokenOffGrade = "2",
         .brokenOff = [](const Session& s) { return s.letterRun.aborted; },
         .percentage = 100,
         .beforeTheMenu = "",
         .play = [](Driver& d) { playLetterRun(d); },
         .scored = {19, 7, "    Sie haben  42 von  42 Punkten erreicht."},
         .toTheMenu = {{"\rJ", {48, 24, "Bitte RETURN drücken"}}, {"\r"}},
         .score = 42,
         // The score is final once shown: at the score panel or at the question after it.
         .signals = {{"at the score panel", lettersScoredThen(""), SIGHUP, 30, 100},
                     {"at the comparison question", lettersScoredThen("\r"), SIGHUP, 30, 100}}},
        {.name = "Arithmetic",
         .kind = ExerciseKind::Arithmetic,
         .key = 'G',
         .menuTitle = {19, 4, "S P I E L mit G R U N D R E C H E N A R T E N"},
         .noMenuKey = "9",
         .helpPages = 3,
         .brokenOffGrade = "2",
         .brokenOff = nullptr,
         // The game runs with the program's Prozentfaktor_Zeit and stores it with its best.
         .percentage = 50,
         .beforeTheMenu = "",
         .play =
             [](Driver& d) {
                 enterField(d);
                 int total = 0;
                 for (int i = 1; i <= 12; ++i) answerTask(d, i, total);
                 EXPECT_EQ(d.session().arithmeticPfZ, 50);
             },
         .scored = {19, 7, "   Sie haben  48 von  48 Punkten erreicht."},
         .toTheMenu = {{"\rj", {37, 18, "Prozentfaktor_Zeit = 50"}}, {"\r"}},
         .score = 48,
         // The best is raised after every task: a signal in the middle of a game still saves the
         // points of the tasks before.
         .signals = {{"in the middle of a game",
                      [](Driver& d) {
                          d.typeEach("g1");
                          enterField(d);
                          int total = 0;
                          answerTask(d, 1, total);
                          answerTask(d, 2, total);
                          ASSERT_TRUE(asksResult(d.screen()));
                      },
                      SIGTERM, 8, 100}}},
    };
    return all;
}

class FromTheMainMenu : public ::testing::TestWithParam<Exercise> {};

TEST_P(FromTheMainMenu, ItsKeyOpensItsMenuAgainAfterEveryActionUntilEsc) {
    const Exercise& e = GetParam();
    for (char key : {e.key, static_cast<char>(std::tolower(e.key))}) {
        SCOPED_TRACE(key);
        Driver d;
        startProgram(d, 100);
        d.type(std::string(1, key));
        ASSERT_TRUE(shows(d.screen(), e.menuTitle));
        d.type(e.noMenuKey);
        ASSERT_TRUE(shows(d.screen(), e.menuTitle));
        d.type("?");
        for (int page = 0; page < e.helpPages; ++page) d.press(key::kReturn);
        ASSERT_TRUE(shows(d.screen(), e.menuTitle));
        if (e.brokenOffGrade != nullptr) {
            // An Esc inside a run belongs to the run: broken off, it returns to this menu.
            d.type(e.brokenOffGrade);
            d.press(key::kEsc);
            d.type("J");
            d.press(key::kReturn);
            ASSERT_TRUE(shows(d.screen(), e.menuTitle));
            if (e.brokenOff != nullptr) {
                EXPECT_TRUE(e.brokenOff(d.session()));
            }
        }
        d.press(key::kEsc);
        EXPECT_TRUE(showsMainMenu(d));
    }
}

TEST_P(FromTheMainMenu, AWholeRunEndsBackInItsMenuWithItsBest) {
    const Exercise& e = GetParam();
    Driver d;
    startProgram(d, e.percentage);
    d.typeEach(e.beforeTheMenu);
    d.type(std::string(1, e.key));
    d.type("1");
    ASSERT_NO_FATAL_FAILURE(e.play(d));
    EXPECT_TRUE(shows(d.screen(), e.scored));
    ASSERT_NO_FATAL_FAILURE(take(d, e.toTheMenu));
    ASSERT_TRUE(shows(d.screen(), e.menuTitle));
    d.press(key::kEsc);
    ASSERT_TRUE(showsMainMenu(d));
    EXPECT_EQ(d.session().bests[e.kind].score, e.score);
    EXPECT_EQ(d.session().bests[e.kind].scorePfZ, e.percentage);
}

// The program ends through its save of the unsaved bests, with the signal's exit code: the
// exercise's file gets one result, the others keep only their spare records.
TEST_P(FromTheMainMenu, ASignalDuringOrAfterARunSavesWhatItMade) {
    const Exercise& e = GetParam();
    for (const SignalCase& c : e.signals) {
        SCOPED_TRACE(c.where);
        Driver d;
        startProgram(d, 100);
        d.session().bests[e.kind] = c.before;
        ASSERT_NO_FATAL_FAILURE(c.reach(d));
        ASSERT_TRUE(d.waitingForKey());
        d.signal(c.signal);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.exitCode(), 128 + c.signal);
        ASSERT_EQ(fileBytes(bestPath(d.dir(), e.kind)).size(), 2 * bestRecordSize(e.kind));
        const BestRecord saved = readResults(d.dir(), e.kind).at(0);
        EXPECT_EQ(saved.score, c.score);
        EXPECT_EQ(saved.scorePfZ, c.pfz);
        if (e.mark != nullptr) {
            EXPECT_EQ(saved.distractionMark, e.mark);
        }
        if (e.logLine != nullptr) {
            EXPECT_NE(fileText(d.dir() / "ERGEBNIS.TXT").find(e.logLine), std::string::npos);
        }
        for (ExerciseKind other : kAllKinds) {
            if (other == e.kind) continue;
            EXPECT_EQ(fileBytes(bestPath(d.dir(), other)).size(), bestRecordSize(other))
                << bestFileName(other);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exercises, FromTheMainMenu, ::testing::ValuesIn(exercises()),
                         [](const ::testing::TestParamInfo<Exercise>& p) { return p.param.name; });

}  // namespace
}  // namespace tvx
