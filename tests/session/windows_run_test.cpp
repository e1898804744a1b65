// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;
using test::playWindowsRun;
using test::ShownWindow;
using test::startWindows;

// Plays runs of the windows exercise on a driver with a virtual clock and checks order, timing,
// input, scoring and aborting. startWindows brings up the start screen for a grade and a time
// factor, and playWindowsRun answers with what the windows showed and returns them task by task.
// The driver keeps the presented screens with their times, so a test can look back at screens long
// replaced; it notes the size of presents() before a key and searches from there. The clock stands
// still while the program waits for a key, which is why key times can be worked out from d.now().
// Such keys have to be queued before the key press that sets the clock going.
std::vector<int> windowNumbers(const std::vector<ShownWindow>& shown) {
    std::vector<int> out;
    for (const ShownWindow& w : shown) out.push_back(w.window);
    return out;
}

// The size is tested first, so an empty window content is simply no digit and t[0] is not taken
// for one. "0" and "12" are refused too.
bool isDigit(const std::string& t) { return t.size() == 1 && t[0] >= '1' && t[0] <= '9'; }

// Searches the recorded screens, not just the current one, so text that stood only briefly is
// found. A start index at or past the end gives false.
bool anyScreenShows(const Driver& d, std::string_view text, std::size_t from = 0) {
    for (std::size_t i = from; i < d.presents().size(); ++i)
        if (test::screenContains(d.presents()[i].screen, text)) return true;
    return false;
}

TEST(WindowsStartScreen, BannerWithDarkenedShadowThenTheTaskBox) {
    Driver d;
    startWindows(d, '1');
    const TextScreen& s = d.screen();
    // Converted to code page 437 first, so that one character is one byte and substr counts screen
    // columns.
    const std::string slogan =
        utf8ToCp437("* Wer viel weiß, kann auch viel vergessen. Aber: Wer nichts weiß, .. *");
    // The slogan has 70 characters. Row r starts at index r - 1, so the last row needs indexes 24
    // to 101, more than one copy holds.
    const std::string banner = (slogan + slogan + slogan).substr(0, 120);
    for (int row : {1, 13, 25})
        EXPECT_EQ(s.text(2, row, 78), banner.substr(static_cast<std::size_t>(row - 1), 78)) << row;
    expectColours(s, 2, 1, 1, 2);
    expectColours(s, 57, 11, 1, 2);
    // Under the shadow the banner stays legible in dark grey on black.
    expectText(s, 55, 10, "iß", 0, 8);
    // The box covers columns 27 to 54 and rows 9 to 11. Its shadow lies two columns to the right
    // and one row down: columns 55 and 56 beside it, row 12 below it.
    expectText(s, 55, 11, "ß,", 0, 8);
    expectText(s, 29, 12, "sen. Aber: Wer nichts weiß, ", 0, 8);
    // Column 29 lies 27 places after column 2, where the banner starts, and row 12 is shifted by
    // 11. The text under the shadow therefore starts at index 38.
    EXPECT_EQ(s.text(29, 12, 28), banner.substr(12 - 1 + 27, 28));
    EXPECT_EQ(s.text(55, 10, 2), banner.substr(10 - 1 + 53, 2));
    expectArea(s, 27, 9, 54, 11, 3);
    expectText(s, 30, 10, "Mit RETURN geht's los!", 3, 15);
    EXPECT_FALSE(s.cursorVisible());
    // Keys other than Return and Esc leave the start screen standing.
    d.type("x1 ");
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");

    // Taken before Return because the press returns only when the program waits for input again;
    // by then the task box, the windows and the request have all gone by.
    const std::size_t from = d.presents().size();
    d.press(key::kReturn);
    const TextScreen& box = d.presents().at(from).screen;
    expectText(box, 37, 10, "Aufgabe 1:", 3, 15);
    expectArea(box, 34, 9, 48, 11, 3);
    expectArea(box, 49, 10, 50, 12, 0);
    expectArea(box, 36, 12, 50, 12, 0);
    expectArea(box, 1, 1, 80, 8, 1);
    EXPECT_EQ(test::rowText(box, 1), "");
    EXPECT_FALSE(box.cursorVisible());
}

// A run answered without a mistake has to reach the maximum of its grade: three tasks of 12 points
// make 36, three of 16 make 48. The score and its time factor must then become the best.
TEST(WindowsRun, ContentsTypedBackScoreTheGradesMaximum) {
    struct Case {
        int key;
        bool nine;
        int perTask, maximum;
    };
    const Case cases[] = {{'1', false, 12, 36}, {'2', true, 16, 48}, {'3', false, 16, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.key));
        Driver d;
        startWindows(d, c.key, 37);
        auto shown = playWindowsRun(d, c.nine);
        for (const auto& task : shown) {
            ASSERT_EQ(task.size(), c.nine ? 9u : 4u);
            // Grade 2 shows nine windows, but as in the other grades only four hold a digit; the
            // other five must be empty.
            int digits = 0;
            for (const ShownWindow& w : task) {
                if (isDigit(w.content)) {
                    ++digits;
                } else {
                    EXPECT_EQ(w.content, "") << w.window;
                }
            }
            EXPECT_EQ(digits, 4);
        }
        const WindowsRun& run = d.session().windowsRun;
        for (const WindowsTask& t : run.tasks) EXPECT_EQ(t.points, c.perTask);
        EXPECT_EQ(run.score, c.maximum);
        EXPECT_EQ(run.maximum, c.maximum);
        EXPECT_FALSE(run.aborted);
        const std::string per = " Von  " + std::to_string(c.perTask) +
                                " Punkten für richtige Wiederholungen haben Sie  " +
                                std::to_string(c.perTask) + " Punkte erreicht.";
        expectText(d.screen(), 1, 5, per, 7, 4);
        // The points of the tasks stand on a screen of their own before the summary with the
        // total.
        test::toSummary(d);
        const std::string total = std::to_string(c.maximum);
        expectText(d.screen(), 8, 9, " Von " + total + " Punkten haben Sie " + total + " Punkte erreicht.", 7,
                   4);
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // Read only after the program has finished; the time factor 37 given at the start must be
        // kept with the score.
        const KindBest& best = d.session().bests[ExerciseKind::Windows];
        EXPECT_EQ(best.score, c.maximum);
        EXPECT_EQ(best.scorePfZ, 37);
    }
}

// Box and request stand for 100 ms times the time factor. A window stands for 100, 104 or 120 ms
// times the factor in grades 1, 2 and 3; grade 2 at factor 33 gives 33 * 104 = 3432.
TEST(WindowsRun, TaskBoxWindowsAndRequestStandForTheirScaledTimes) {
    struct Case {
        int key;
        std::int16_t pfz;
        std::int64_t box, window;
    };
    const Case cases[] = {
        {'1', 100, 10000, 10000}, {'2', 100, 10000, 10400}, {'3', 100, 10000, 12000},
        {'1', 37, 3700, 3700},    {'2', 33, 3300, 3432},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " at " + std::to_string(c.pfz));
        const bool nine = c.key == '2';
        Driver d;
        startWindows(d, c.key, c.pfz);
        const std::size_t from = d.presents().size();
        const std::int64_t start = d.now();
        d.press(key::kReturn);
        const auto& p = d.presents();
        ASSERT_TRUE(test::textIs(p.at(from).screen, 37, 10, "Aufgabe 1:"));
        // The box appears without delay at the time of the key press, so start can serve as the
        // origin for the times below.
        EXPECT_EQ(p.at(from).atMs, start);
        auto shown = test::windowsShown(d, from);
        ASSERT_EQ(shown.size(), nine ? 9u : 4u);
        EXPECT_EQ(p.at(shown.front().present).atMs - start, c.box);
        for (const ShownWindow& w : shown) EXPECT_EQ(w.forMs, c.window) << w.window;
        // The request must be the very next screen after the last window, with nothing presented
        // in between.
        const std::size_t request = shown.back().present + 1;
        ASSERT_TRUE(test::textIs(p.at(request).screen, 33, 10,
                                 nine ? "Bitte wiederholen: " : "Bitte wiederholen:", 3, 15));
        expectArea(p.at(request).screen, 29, 9, 53, 11, 3);
        expectArea(p.at(request).screen, 31, 12, 55, 12, 0);
        // The input starts once the request has stood for its time.
        EXPECT_EQ(d.now() - p.at(request).atMs, c.box);
        if (c.key == '1' && c.pfz == 100) {
            // Box, four windows and request at 10000 ms each make 60000 ms before the first input.
            EXPECT_EQ(d.now() - start, 60000);
        }
    }
}

// The random order concerns only the showing; the answers are asked for in ascending order, so
// typing back the contents still gives full points.
TEST(WindowsRun, GradeThreeShowsTheCrossInRandomOrderButAsksTwoFourSixEight) {
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Driver d;
        startWindows(d, '3');
        // playWindowsRun fails unless the windows are asked 2, 4, 6, 8; each gets what it showed.
        auto shown = playWindowsRun(d, false);
        for (const auto& task : shown) {
            std::vector<int> order = windowNumbers(task);
            // Sorting a copy shows that each window of the cross came exactly once, whatever the
            // order.
            std::vector<int> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<int>{2, 4, 6, 8}));
            orders.insert(order);
        }
        // The session keeps the order of the last task only, hence the comparison with shown[2].
        // The bytes are widened to int to match windowNumbers.
        std::vector<std::uint8_t> last(d.session().windowsRun.order);
        EXPECT_EQ(std::vector<int>(last.begin(), last.end()), windowNumbers(shown[2]));
        EXPECT_EQ(d.session().windowsRun.score, 48);
    }
    // At least three different orders must turn up, which a fixed order or two alternating ones
    // would not reach.
    EXPECT_GT(orders.size(), 2u);
}

// The order of the cross is uniform over all 24 orders. The virtual console's seeds are a fixed
// sequence, so the counts of these 480 tasks are always the same: every order turns up, and
// the chi-square statistic stays below 60, which a uniform draw exceeds with a probability of
// 4e-5 (23 degrees of freedom). A draw from fewer orders, a rotation of 2, 4, 6, 8 for
// instance, misses orders and lies far above it.
TEST(WindowsRun, GradeThreeDrawsEveryOrderOfTheCrossEquallyOften) {
    constexpr int kRuns = 160;
    Driver d;
    // All runs happen inside one start, so the seeds go on from run to run instead of beginning
    // again with a new driver.
    d.start([](Session& s) {
        for (int run = 0; run < kRuns; ++run) runMemorizeWindows(s, '3');
        return 0;
    });
    std::map<std::vector<int>, int> count;
    for (int run = 0; run < kRuns; ++run) {
        for (const auto& task : playWindowsRun(d, false)) ++count[windowNumbers(task)];
        test::toSummary(d);
        // Return leaves the summary, and the loop in the lambda goes straight on to the start
        // screen of the next run.
        d.press(key::kReturn);
    }
    ASSERT_TRUE(d.finished());
    std::vector<int> order{2, 4, 6, 8};
    // 160 runs of three tasks are 480 orders, so each of the 24 is expected 20 times. An order
    // that is missing adds (0 - 20)² / 20 = 20 to the statistic.
    const double expected = 3.0 * kRuns / 24;
    double chiSquare = 0;
    // next_permutation walks through all 24 orders only because the vector starts out sorted.
    do {
        const int n = count[order];
        EXPECT_GT(n, 0) << "never shown: " << testing::PrintToString(order);
        chiSquare += (n - expected) * (n - expected) / expected;
    } while (std::next_permutation(order.begin(), order.end()));
    // The loop has looked up all 24 orders and thereby put them in the map, so a larger size would
    // mean that something other than a permutation of the cross was shown.
    EXPECT_EQ(count.size(), 24u);
    EXPECT_LT(chiSquare, 60.0);
}

TEST(WindowsRun, GradeOneAlwaysShowsTheCrossInItsOwnOrder) {
    Driver d;
    startWindows(d, '1');
    auto shown = playWindowsRun(d, false);
    for (const auto& task : shown) EXPECT_EQ(windowNumbers(task), (std::vector<int>{2, 4, 6, 8}));
}

// At factor 100 the box ends at 10000 ms, the windows follow every 10000 ms and the request stands
// from 50000 to 60000. The extra 100 ms put each key well inside its screen.
TEST(WindowsRun, KeysTypedWhileWindowsOrTheRequestAreShownNeverReachAnAnswer) {
    Driver d;
    startWindows(d, '1');
    const std::int64_t t0 = d.now();
    d.queueAt(t0 + 10000 + 100, "12");                           // window 2
    // The x after the Esc matters: only an Esc read last brings up the question.
    d.queueCodesAt(t0 + 20000 + 100, {key::kEsc, 'x'});          // window 4: Esc, but not last
    d.queueCodesAt(t0 + 30000 + 100, {0, key::kUp});             // window 6
    d.queueCodesAt(t0 + 50000 + 100, {'9', '9', key::kReturn});  // the request box
    auto shown = playWindowsRun(d, false);
    EXPECT_FALSE(anyScreenShows(d, "wirklich abbrechen?"));
    const WindowsRun& run = d.session().windowsRun;
    // A key left over from the showing would stand in front of the typed answer and make it differ
    // from the content.
    for (int k : {2, 4, 6, 8}) EXPECT_EQ(run.at(1, k).typed, test::contentOf(shown[0], k)) << k;
    EXPECT_EQ(run.score, 36);
}

TEST(WindowsRun, AnEscReadLastAfterAWindowAsksAndNGoesOnWithTheNextWindow) {
    Driver d;
    startWindows(d, '2');
    const std::int64_t t0 = d.now();
    // During window 4 of the first task; the answer comes once the question stands.
    d.queueCodesAt(t0 + 10000 + 3 * 10400 + 100, {'x', key::kEsc});
    // One millisecond after the window ends, so the answer is not read together with the keys
    // typed during it. The x must be ignored by the question; n goes on.
    d.queueAt(t0 + 10000 + 4 * 10400 + 1, "xn");
    auto shown = playWindowsRun(d, true);
    ASSERT_EQ(shown[0].size(), 9u);
    // Without this flag the loop would pass even if the question had not come up.
    bool asked = false;
    for (const auto& p : d.presents()) {
        if (!test::textIs(p.screen, 24, 7, "MERKEN und WIEDERGEBEN mit Fenstern", 3, 15)) continue;
        asked = true;
        expectText(p.screen, 21, 8, "   wirklich abbrechen?", 3, 15);
        expectText(p.screen, 21, 10, "                   J/ N", 3, 15);
        expectArea(p.screen, 21, 6, 61, 11, 3);
        // The question comes when the window's time is over, at 51600 ms, not at the moment of the
        // Esc.
        EXPECT_EQ(p.atMs, t0 + 10000 + 4 * 10400);
    }
    EXPECT_TRUE(asked);
    EXPECT_FALSE(d.session().windowsRun.aborted);
    // Going on costs nothing: the run still reaches the full 48 points.
    EXPECT_EQ(d.session().windowsRun.score, 48);
}

TEST(WindowsRun, JaAfterAnEscEndsTheRunUnscoredAndLeavesTheBestAlone) {
    Driver d;
    d.start([](Session& s) {
        // A best that is already there shows whether an aborted run overwrites or clears it.
        s.bests[ExerciseKind::Windows] = {20, 70, false, -1};
        runMemorizeWindows(s, '1');
        return 0;
    });
    d.press(key::kReturn);
    for (int i = 0; i < 3; ++i) d.typeLine("5");  // windows 2, 4, 6
    // Esc while window 6 of the second task is shown.
    d.queueCodesAt(d.now() + 10000 + 2 * 10000 + 100, {key::kEsc});
    d.typeLine("5");
    expectText(d.screen(), 21, 8, "   wirklich abbrechen?", 3, 15);
    d.type("j");
    expectText(d.screen(), 24, 7, "MERKEN und WIEDERGEBEN mit Fenstern", 7, 4);
    expectText(d.screen(), 21, 8, "   wurde abgebrochen!", 7, 4);
    expectText(d.screen(), 21, 10, "                     Weiter mit RETURN", 7, 4);
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    const WindowsRun& run = d.session().windowsRun;
    EXPECT_TRUE(run.aborted);
    // The first task was answered completely, yet neither its points nor its maximum may remain
    // after the abort.
    EXPECT_EQ(run.score, 0);
    EXPECT_EQ(run.maximum, 0);
    EXPECT_FALSE(anyScreenShows(d, "AUSWERTUNG"));
    EXPECT_FALSE(anyScreenShows(d, "Aufgabe 3:"));
    const KindBest& best = d.session().bests[ExerciseKind::Windows];
    EXPECT_EQ(best.score, 20);
    EXPECT_EQ(best.scorePfZ, 70);
}

TEST(WindowsRun, EscOnTheStartScreenAsksNGoesOnJaEndsTheRun) {
    {
        Driver d;
        startWindows(d, '1');
        d.press(key::kEsc);
        expectText(d.screen(), 24, 7, "MERKEN und WIEDERGEBEN mit Fenstern", 3, 15);
        EXPECT_EQ(test::rowText(d.screen(), 1), "");  // the banner is gone
        const std::size_t from = d.presents().size();
        d.type("N");
        EXPECT_TRUE(anyScreenShows(d, "Aufgabe 1:", from));
        EXPECT_EQ(test::windowsShown(d, from).size(), 4u);
    }
    {
        Driver d;
        d.start([](Session& s) {
            // A run aborted before its first task must still clear this old score, and must not
            // offer it as a best either.
            s.windowsRun.score = 30;  // from an earlier run
            runMemorizeWindows(s, '2');
            return 0;
        });
        d.press(key::kEsc);
        d.type("J");
        expectText(d.screen(), 21, 8, "   wurde abgebrochen!", 7, 4);
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_TRUE(d.session().windowsRun.aborted);
        EXPECT_EQ(d.session().windowsRun.score, 0);
        EXPECT_FALSE(anyScreenShows(d, "Aufgabe 1:"));
        EXPECT_EQ(d.session().bests[ExerciseKind::Windows].score, 0);
    }
}

// The field is 15 columns wide, 33 to 47, and the text is centred again after each change with (15
// - length) / 2 blanks in front, rounded down. Empty puts the cursor in column 40; three
// characters get six blanks and leave it in column 42.
TEST(WindowsRun, TheFieldTakesTenCharactersCentredInsideTheFrame) {
    Driver d;
    startWindows(d, '1');
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    ASSERT_TRUE(test::frameIsOpen(s, test::shownRect(2)));
    EXPECT_EQ(test::openWindow(s), 2);
    expectArea(s, 29, 9, 55, 12, 1);  // the request box is gone
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorColumn(), 40);
    EXPECT_EQ(s.cursorRow(), 6);
    d.type("123");
    expectText(d.screen(), 33, 6, "      123      ", 1, 15);
    EXPECT_EQ(d.screen().cursorColumn(), 42);
    // Fifteen characters have now been typed, but the field keeps the first ten and drops b to f.
    d.type("456789abcdef");
    expectText(d.screen(), 32, 6, "│  123456789a   │", 1, 15);
    // Backspace takes away the a. The two codes of the Left key must be ignored as a pair, leaving
    // neither a character nor a cursor move.
    d.press({key::kBackspace, 0, key::kLeft});
    expectText(d.screen(), 32, 6, "│   123456789   │", 1, 15);
    d.press(key::kReturn);
    EXPECT_EQ(d.session().windowsRun.at(1, 2).typed, "123456789");
    // Return stores the answer and opens the next window asked for, with the cursor in its middle.
    EXPECT_EQ(test::openWindow(d.screen()), 4);
    EXPECT_EQ(d.screen().cursorColumn(), 16);
    EXPECT_EQ(d.screen().cursorRow(), 13);
}

TEST(WindowsRun, OnlyTheGradeKeysStartARun) {
    struct Case {
        int key;
        bool starts;
    };
    const Case cases[] = {{'1', true},  {'2', true},  {'3', true},        {'4', false},
                          {'0', false}, {'a', false}, {key::kEsc, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Driver d;
        d.start([&c](Session& s) {
            runMemorizeWindows(s, c.key);
            // Waiting for a key here keeps the program unfinished in both cases, so the screen
            // tells whether a run started.
            return readKey(s);  // shows what the run left behind
        });
        EXPECT_FALSE(d.finished());
        if (c.starts) {
            expectText(d.screen(), 30, 10, "Mit RETURN geht's los!", 3, 15);
        } else {
            // Only the screen was cleared.
            expectArea(d.screen(), 1, 1, 80, 25, 1);
            EXPECT_EQ(test::rowText(d.screen(), 12), "");
        }
    }
}

}  // namespace
}  // namespace tvx
