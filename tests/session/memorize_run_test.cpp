// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorize/memorize_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::playRun;
using test::resultLine;
using test::shownString;

// Plays memorize runs of six strings through the driver and checks screens, times on the driver's
// clock, points, the review and the stored best. startRun puts a RunSetup into the session and
// starts the run; playRun or a loop in the test then types an answer for each string. Keys meant
// to arrive during a display must be queued before the key that starts that display, because the
// driver runs on to the next input by itself. A finished run still waits in its result box and at
// the review question, so a test answers both before it expects the run to have returned.
struct RunSetup {
    int grade = 1;
    bool distraction = false;
    DistractionSource source = DistractionSource::Texts;
    // Percentage for the display times: 100 gives 2500 ms per character, 33 gives 825 ms.
    std::int16_t pfz = 100;
};

void startRun(Driver& d, RunSetup c) {
    // The setup is copied into the lambda, which is still running, fed by later keys, when
    // startRun has returned and its parameter is gone.
    d.start([c](Session& s) {
        s.distraction = {c.distraction, c.source};
        s.time.prozentfaktorZeit = c.pfz;
        // The time factor is derived from the percentage, so it is recomputed after the percentage
        // is set and before the run uses it.
        s.time.recomputeTimeFactor();
        runMemorize(s, c.grade);
        return 0;
    });
}

// From the result box: Return, then N to the review question.
void endWithoutReview(Driver& d) {
    d.press(key::kReturn);
    d.type("N");
}

// Turns "A B C" into " a  b  c  ": the blanks shown are dropped, each symbol is lowered and
// followed by two blanks, and one blank leads. The cast to unsigned char is needed because tolower
// is undefined for negative values other than EOF. The unnamed number is the presentation, which
// playRun hands to its answer function.
std::string lowerWithBlanks(const std::string& shown, int) {
    std::string out;
    for (char c : shown) {
        if (c == ' ') continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += "  ";
    }
    return " " + out;
}

std::string nothing(const std::string&, int) { return {}; }

TEST(MemorizeStartScreen, BannerWithDarkenedShadowAndTheStartPanel) {
    Driver d;
    startRun(d, {});
    const TextScreen& s = d.screen();
    const std::string slogan = "Wer sich viel merken kann, ist besser dran.* ";
    // The slogan has 45 characters, so three copies give 135, cut to 120. Each row starts one
    // character further on: row 12 begins at index 11 in column 2, so column 29 shows index 38,
    // the "d" of "dran.*" expected under the shadow below. Row 25 needs indices 24 to 101 and
    // still fits.
    const std::string banner = (slogan + slogan + slogan).substr(0, 120);
    for (int row : {1, 12, 25}) {
        ASSERT_EQ(test::textAt(s, 2, row, 78), banner.substr(static_cast<std::size_t>(row - 1), 78)) << row;
    }
    expectColours(s, 2, 1, 1, 2);
    // Columns 28 and 57 are the neighbours of the shadow, which covers 29 to 56 in this row; they
    // must keep the banner's colours.
    expectColours(s, 28, 12, 1, 2);
    expectColours(s, 57, 12, 1, 2);
    // Under the shadow the banner stays legible in dark grey on black.
    expectText(s, 55, 10, "ke", 0, 8);
    expectText(s, 55, 11, "en", 0, 8);
    expectText(s, 29, 12, "dran.* Wer sich viel merken", 0, 8);
    // The shadow is the panel of columns 27 to 54 and rows 9 to 11 moved two columns right and one
    // row down. What shows of it is the row below the panel and two columns at its right.
    expectArea(s, 29, 12, 56, 12, 0);
    expectArea(s, 55, 10, 56, 12, 0);
    expectArea(s, 27, 9, 54, 11, 3);
    expectText(s, 30, 10, "Mit RETURN geht's los!", 3, 15);
    d.type("x ");
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
    d.press(key::kReturn);
    EXPECT_TRUE(shownString(d, 1).has_value());
}

TEST(MemorizeRun, StringsTypedBackScoreTheGradesMaximum) {
    struct Case {
        int grade;
        const char* result;
    };
    // A digit is worth 3 points and a letter 4. Grade 1 gives digit strings of 3, 4, 5 and 6
    // symbols and letter strings of 3 and 4: 18 * 3 + 7 * 4 = 82. Grade 15 gives 23 digits and 42
    // letters: 69 + 168 = 237.
    const Case cases[] = {
        {1, "   Sie haben  82 von  82 Punkten erreicht."},
        {7, "   Sie haben 144 von 144 Punkten erreicht."},
        {15, "   Sie haben 237 von 237 Punkten erreicht."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        Driver d;
        // A percentage other than the default 100 makes it visible that the best score is stored
        // together with the percentage of its own run.
        startRun(d, {c.grade, false, DistractionSource::Texts, 37});
        test::PlayedRun run = playRun(d);
        expectText(d.screen(), 19, 9, c.result, 3, 15);
        expectArea(d.screen(), 19, 8, 63, 10, 3);
        expectArea(d.screen(), 64, 9, 65, 11, 0);
        EXPECT_FALSE(d.screen().cursorVisible());
        endWithoutReview(d);
        const KindBest& best = d.session().bests[ExerciseKind::Memorize];
        EXPECT_EQ(best.score, d.session().memorizeRun.maximum);
        EXPECT_EQ(best.scorePfZ, 37);
        EXPECT_EQ(d.session().bests.memorizeMark, ' ');
        for (char m : d.session().memorizeRun.distractionMarks) EXPECT_EQ(m, ' ');
        for (bool i : run.interrupted) EXPECT_FALSE(i);
    }
}

TEST(MemorizeRun, BlanksAndCaseDoNotMatterInTheAnswer) {
    Driver d;
    startRun(d, {2});  // level 2 is the first letter level
    test::PlayedRun run = playRun(d, lowerWithBlanks);
    // Three letters with a blank between neighbours make five characters. Against grade 1 this
    // grade drops the level worth 9 points and gains one worth 20, hence 82 - 9 + 20 = 93.
    EXPECT_EQ(run.shown[0].size(), 5u);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(run.shown[0][0])));
    EXPECT_EQ(resultLine(d), "   Sie haben  93 von  93 Punkten erreicht.");
}

TEST(MemorizeRun, DisplayTimeIsTimeFactorTimes2500PerCharacterThenHalfOfItAsPause) {
    for (std::int16_t pfz : {std::int16_t{100}, std::int16_t{33}}) {
        SCOPED_TRACE(pfz);
        Driver d;
        startRun(d, {1, false, DistractionSource::Texts, pfz});
        d.press(key::kReturn);
        for (int p = 1; p <= 6; ++p) {
            auto shown = shownString(d, p);
            ASSERT_TRUE(shown);
            const auto& presents = d.presents();
            // Three screens have to exist from the string on: the string itself, the pause, and
            // the input that ends the pause. Without this check the indices below could run past
            // the end.
            ASSERT_GE(presents.size(), shown->present + 3);
            const auto length = static_cast<std::int64_t>(shown->text.size());
            // The length counts the blanks too, so "1 1 1" is 5 characters and stands 33 * 2500 *
            // 5 / 100 = 4125 ms at 33 percent. Adding 50 before the division by 100 rounds to the
            // nearest millisecond.
            const std::int64_t display = (pfz * 2500 * length + 50) / 100;
            const auto& stringScreen = presents[shown->present].screen;
            const auto& pause = presents[shown->present + 1];
            EXPECT_EQ(pause.atMs - shown->atMs, display);
            // Integer division drops the half millisecond: a display of 4125 ms is followed by a
            // pause of 2062 ms.
            EXPECT_EQ(presents[shown->present + 2].atMs - pause.atMs, display / 2);
            // Centred in the 25 columns of the string panel, the cursor hidden.
            expectText(stringScreen, 28 + (25 - static_cast<int>(length)) / 2, 12, shown->text, 3, 15);
            expectText(stringScreen, 35, 7, std::to_string(p) + ". Vorgabe:", 3, 15);
            EXPECT_FALSE(stringScreen.cursorVisible());
            expectText(pause.screen, 34, 7, "Bitte warten!", 3, 4);
            // The area takes in the string panel, columns 28 to 52 and rows 11 to 13, together
            // with its shadow two columns and one row further, so nothing of the string is left to
            // read during the pause.
            expectArea(pause.screen, 28, 11, 54, 14, 1);
            d.typeLine(shown->text);
        }
        if (pfz == 100) {
            auto first = shownString(d, 1);
            // A plain figure as a counterweight to the formula above, which would hide an error
            // made in both places: 5 characters * 2500 ms.
            EXPECT_EQ(d.presents()[first->present + 1].atMs - first->atMs, 12500);
        }
    }
}

TEST(MemorizeRun, InputScreenReadsAtColumnEightOfTheStringPanel) {
    Driver d;
    startRun(d, {});
    d.press(key::kReturn);
    const TextScreen& s = d.screen();
    expectText(s, 32, 7, "Bitte wiederholen:", 3, 15);
    expectArea(s, 28, 11, 52, 13, 3);
    expectArea(s, 53, 12, 54, 14, 0);
    EXPECT_TRUE(s.cursorVisible());
    // Column 8 of a panel that starts at screen column 28 is 28 + 8 - 1 = 35.
    EXPECT_EQ(s.cursorColumn(), 35);
    EXPECT_EQ(s.cursorRow(), 12);
    d.type("12");
    expectText(d.screen(), 35, 12, "12", 3, 15);
}

TEST(MemorizeRun, EmptyAnswersScoreNothingAndTheReviewShowsDashes) {
    Driver d;
    startRun(d, {});
    test::PlayedRun run = playRun(d, nothing);
    EXPECT_EQ(resultLine(d), "   Sie haben   0 von  82 Punkten erreicht.");
    d.press(key::kReturn);
    d.type("J");
    for (int p = 1; p <= 6; ++p) {
        // The string shown has a blank between neighbouring symbols, so n symbols take 2n - 1
        // characters; "1 1 1" gives (5 + 1) / 2 = 3. The review prints one dash and one f for each
        // of them.
        std::size_t n = (run.shown[static_cast<std::size_t>(p - 1)].size() + 1) / 2;
        expectText(d.screen(), 37, 3 + p, std::string(n, '-') + " ");
        expectText(d.screen(), 57, 3 + p, std::string(n, 'f') + " ");
        expectText(d.screen(), 73, 3 + p, "  0");
    }
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
    // Nothing above the start value 0 was reached.
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].scorePfZ, 100);
}

struct EarlyKeyCase {
    const char* name;
    // Key codes queued for the same moment, in this order. An extended key takes two entries, a 0
    // and then its second code.
    std::vector<int> keys;
    std::int64_t atMs;  // after the first string appeared; it shows 12500 ms, then pauses 6250
    bool penalty;
};

TEST(MemorizeRun, AKeyBeforeTheInputCostsThePresentationOnceTheLastKeyDecides) {
    // What counts is the last code waiting when the input is due: a minus there cancels the
    // penalty even after an x, while an x after a minus brings it back. Several keys cost no more
    // than one. 12600 ms lies 100 ms inside the pause, since the first string stands for 12500 ms.
    const EarlyKeyCase cases[] = {
        {"one key during the display", {'x'}, 100, true},
        {"several keys", {'x', 'y', '1', '2'}, 100, true},
        {"a key during the pause", {'7'}, 12600, true},
        {"an extended key: its second code counts", {0, key::kUp}, 100, true},
        {"a minus is no key", {'-'}, 100, false},
        {"the last key decides: a minus", {'x', '-'}, 100, false},
        {"the last key decides: not a minus", {'-', 'x'}, 100, true},
    };
    for (const EarlyKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        startRun(d, {});
        // The keys are queued while the start screen still waits for Return. The first string
        // appears at this same clock reading, so the delay counts from its appearance.
        for (int k : c.keys) d.queueCodesAt(d.now() + c.atMs, {k});
        std::size_t before = d.presents().size();
        test::PlayedRun run = playRun(d);
        // The notice stood 6000 ms between the pause and the input of presentation 1.
        bool noticed = false;
        const auto& p = d.presents();
        // The notice ends where the next screen is presented, so the last screen, which has no
        // successor, is left out. Starting at the count taken before the run skips the start
        // screen.
        for (std::size_t i = before; i + 1 < p.size(); ++i) {
            if (!test::textIs(p[i].screen, 23, 10, " Zu früh gezuckt:  9 Punkt(e) Abzug!", 4, 15)) continue;
            noticed = true;
            expectArea(p[i].screen, 20, 9, 62, 11, 4);
            expectArea(p[i].screen, 63, 10, 64, 12, 0);
            EXPECT_EQ(p[i + 1].atMs - p[i].atMs, 6000);
        }
        EXPECT_EQ(noticed, c.penalty);
        // The penalty is what the presentation could have earned: three digits at 3 points make 9,
        // and 82 - 9 = 73. The right answer still earns its own 9 points.
        EXPECT_EQ(resultLine(d), c.penalty ? "   Sie haben  73 von  82 Punkten erreicht."
                                           : "   Sie haben  82 von  82 Punkten erreicht.");
        // The early keys never reach the answer.
        EXPECT_EQ(d.session().memorizeRun.correct[0], 3);
        endWithoutReview(d);
    }
}

TEST(MemorizeRun, EarlyKeysInEveryPresentationWithWrongAnswersGiveMinusTheMaximum) {
    Driver d;
    d.start([](Session& s) {
        s.distraction.enabled = false;
        // The percentage 55 serves as a marker: a score of -82 does not beat the initial best of
        // 0, so neither value may change.
        s.bests[ExerciseKind::Memorize].scorePfZ = 55;
        runMemorize(s, 1);
        return 0;
    });
    // Each key arrives 100 ms after its string appeared; every answer is wrong.
    d.queueAt(d.now() + 100, "x");
    d.press(key::kReturn);
    for (int p = 1; p <= 6; ++p) {
        ASSERT_TRUE(test::showsInput(d.screen()));
        // The answer typed next starts the following string at once, so its early key has to be in
        // the queue first. After the sixth there is no string left, and the key would land in the
        // result box instead.
        if (p < 6) d.queueAt(d.now() + 100, "x");
        // A question mark is neither a digit nor a letter, so it is wrong for any string.
        d.typeLine("?");
    }
    EXPECT_EQ(resultLine(d), "   Sie haben -82 von  82 Punkten erreicht.");
    endWithoutReview(d);
    EXPECT_EQ(d.session().memorizeRun.score, -82);
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 0);
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].scorePfZ, 55);
}

TEST(MemorizeRun, EscOnTheStartScreenAnsweredNoStartsJaAborts) {
    {
        Driver d;
        startRun(d, {});
        d.press(key::kEsc);
        expectText(d.screen(), 30, 7, "MERKEN und WIEDERGEBEN ", 3, 15);
        // The question takes only its own answers: x leaves it standing, and n works in lower case
        // as well. The run then goes through display and pause by itself up to the first input.
        d.type("x");
        d.type("n");
        EXPECT_TRUE(shownString(d, 1).has_value());
        EXPECT_TRUE(test::showsInput(d.screen()));
    }
    {
        Driver d;
        d.start([](Session& s) {
            // A best and a mark from an earlier run, to show that an aborted run leaves them
            // alone.
            s.bests[ExerciseKind::Memorize] = {40, 80, false, -1};
            s.bests.memorizeMark = 'E';
            runMemorize(s, 1);
            return 0;
        });
        d.press(key::kEsc);
        d.type("J");
        expectText(d.screen(), 27, 8, "   wurde abgebrochen!", 7, 4);
        EXPECT_FALSE(d.finished());
        // The notice of the abort has to be confirmed before the run returns.
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_TRUE(d.session().memorizeRun.aborted);
        EXPECT_FALSE(shownString(d, 1).has_value());
        EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 40);
        EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].scorePfZ, 80);
        EXPECT_EQ(d.session().bests.memorizeMark, 'E');
    }
}

TEST(MemorizeRun, EscAtTheEndOfAPauseAnsweredNoGoesOnWithoutPenalty) {
    Driver d;
    startRun(d, {1, true});
    // An Esc after another key in every presentation; each time the run goes on with the
    // distraction, if one is due, and the input of the same string.
    d.queueCodesAt(d.now() + 100, {'x', key::kEsc});
    d.press(key::kReturn);
    int distractions = 0;
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        expectText(d.screen(), 30, 7, "MERKEN und WIEDERGEBEN ", 3, 15);
        expectText(d.screen(), 27, 8, "   wirklich abbrechen?", 3, 15);
        // With N the run picks up where the pause ended: first the distraction if this
        // presentation has one, then the input. The string is not shown a second time.
        d.type("N");
        if (test::showsTextQuestion(d.screen())) {
            ++distractions;
            d.typeLine(test::textDistractionAnswer(d.screen()));
        }
        ASSERT_TRUE(test::showsInput(d.screen())) << test::dump(d.screen());
        std::string shown = shownString(d, p)->text;
        if (p < 6) d.queueCodesAt(d.now() + 100, {'x', key::kEsc});
        d.typeLine(shown);
    }
    EXPECT_EQ(distractions, 2);
    EXPECT_EQ(resultLine(d), "   Sie haben  82 von  82 Punkten erreicht.");
    // The x typed before Esc costs nothing, because Esc came last and the last key decides.
    for (bool premature : d.session().memorizeRun.premature) EXPECT_FALSE(premature);
}

TEST(MemorizeRun, EscAtTheEndOfAPauseAnsweredJaEndsTheRunUnscored) {
    Driver d;
    startRun(d, {});
    d.press(key::kReturn);
    // Esc during the second display.
    d.queueCodesAt(d.now() + 100, {key::kEsc});
    // The right answer to the first string starts the second display, into which the queued Esc
    // falls. The 9 points it earned must not survive the abort, so score and maximum are both
    // expected to be 0.
    d.typeLine(shownString(d, 1)->text);
    d.type("j");
    expectText(d.screen(), 27, 8, "   wurde abgebrochen!", 7, 4);
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    const MemorizeRun& run = d.session().memorizeRun;
    EXPECT_TRUE(run.aborted);
    EXPECT_EQ(run.score, 0);
    EXPECT_EQ(run.maximum, 0);
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 0);
    EXPECT_FALSE(test::screenContains(d.screen(), "Bitte wiederholen:"));
}

TEST(MemorizeRun, WithTextDistractionTwoDifferentMiddlePresentationsAreInterrupted) {
    constexpr int kRuns = 8;
    Driver d;
    d.start([](Session& s) {
        // All runs share one session, so the best and its mark carry over from one to the next.
        for (int i = 0; i < kRuns; ++i) runMemorize(s, 1);  // distraction on with texts
        return 0;
    });
    std::set<std::pair<int, int>> pairs;
    for (int round = 0; round < kRuns; ++round) {
        SCOPED_TRACE(round);
        test::PlayedRun run = playRun(d);
        std::vector<int> interrupted;
        for (int p = 1; p <= 6; ++p)
            if (run.interrupted[static_cast<std::size_t>(p - 1)]) interrupted.push_back(p);
        // Two entries mean two different presentations, since each is listed at most once. The
        // first and the sixth are never interrupted.
        ASSERT_EQ(interrupted.size(), 2u);
        EXPECT_GE(interrupted.front(), 2);
        EXPECT_LE(interrupted.back(), 5);
        pairs.insert({interrupted[0], interrupted[1]});
        EXPECT_EQ(resultLine(d), "   Sie haben  82 von  82 Punkten erreicht.");
        const MemorizeRun& r = d.session().memorizeRun;
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(r.distractionMarks[static_cast<std::size_t>(p - 1)],
                      run.interrupted[static_cast<std::size_t>(p - 1)] ? 'T' : ' ');
        EXPECT_EQ(r.runMark, 'T');
        endWithoutReview(d);  // the next run starts
        if (round == 0) {
            EXPECT_EQ(d.session().bests.memorizeMark, 'T');
        }
    }
    EXPECT_TRUE(d.finished());
    // Presentations 2 to 5 allow six pairs. Eight runs with the same pair each time would point to
    // a fixed choice instead of a drawn one.
    EXPECT_GT(pairs.size(), 1u);
}

TEST(MemorizeRun, CapitalSourceShowsTheCountriesFirstAndAsksTwoOfThem) {
    Driver d;
    // The capitals file has to be in the driver's directory before the run starts, because the
    // countries are shown ahead of the first string.
    test::writeCapitalsFile(d.dir());
    startRun(d, {1, true, DistractionSource::Africa});
    test::PlayedRun run = playRun(d);
    std::set<std::string> countries;
    for (const auto& c : run.countries) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. It has to stop the test on failure, as the number is cut out behind those
        // five characters: "Land 100" gives 100.
        ASSERT_EQ(c.country.rfind("Land ", 0), 0u) << c.country;
        int record = std::stoi(c.country.substr(5));
        EXPECT_GE(record, 100);
        EXPECT_LE(record, 152);
        EXPECT_EQ(c.capital, "Stadt " + std::to_string(record));
        countries.insert(c.country);
    }
    EXPECT_EQ(countries.size(), 3u);
    ASSERT_EQ(run.askedCountries.size(), 2u);
    EXPECT_NE(run.askedCountries[0], run.askedCountries[1]);
    EXPECT_EQ(resultLine(d), "   Sie haben  82 von  82 Punkten erreicht.");
    endWithoutReview(d);
    for (std::size_t p = 0; p < 6; ++p)
        EXPECT_EQ(d.session().memorizeRun.distractionMarks[p], run.interrupted[p] ? 'F' : ' ');
    EXPECT_EQ(d.session().bests.memorizeMark, 'F');
}

TEST(MemorizeReview, EveryRowAndColumn) {
    Driver d;
    startRun(d, {1, true, DistractionSource::Texts, 37});
    // Presentation 3 comes with an early key; its answer is still right.
    auto answers = [](const std::string& shown, int p) -> std::string {
        switch (p) {
            // The replacement differs from the first symbol whatever that is: a 1 becomes 2,
            // anything else becomes 1. Presentation 2 of grade 1 shows letters, so a 1 takes the
            // place of the first one.
            case 2: return (shown[0] == '1' ? "2" : "1") + shown.substr(1);  // first symbol wrong
            case 4: return "";
            case 5: return shown + " 9 9 9";  // surplus symbols are ignored
            default: return shown;
        }
    };
    test::PlayedRun run;
    {
        // Presentation 3's key has to arrive while its string is up: play 1 and 2, then queue it.
        d.press(key::kReturn);
        for (int p = 1; p <= 2; ++p) {
            // A wrong answer leaves the distraction question on the screen, hence a loop; it also
            // notes that this presentation was interrupted, for the T expected in the review.
            while (test::showsTextQuestion(d.screen())) {
                run.interrupted[static_cast<std::size_t>(p - 1)] = true;
                d.typeLine(test::textDistractionAnswer(d.screen()));
            }
            run.shown[static_cast<std::size_t>(p - 1)] = shownString(d, p)->text;
            if (p == 2) d.queueAt(d.now() + 100, "k");
            d.typeLine(answers(run.shown[static_cast<std::size_t>(p - 1)], p));
        }
        for (int p = 3; p <= 6; ++p) {
            while (test::showsTextQuestion(d.screen())) {
                run.interrupted[static_cast<std::size_t>(p - 1)] = true;
                d.typeLine(test::textDistractionAnswer(d.screen()));
            }
            ASSERT_TRUE(test::showsInput(d.screen())) << test::dump(d.screen());
            run.shown[static_cast<std::size_t>(p - 1)] = shownString(d, p)->text;
            d.typeLine(answers(run.shown[static_cast<std::size_t>(p - 1)], p));
        }
    }
    // 82 possible; presentation 2 loses one letter (4), 4 all its digits (15), 3 its 12 as penalty.
    EXPECT_EQ(resultLine(d), "   Sie haben  51 von  82 Punkten erreicht.");
    d.press(key::kReturn);
    const TextScreen& q = d.screen();
    expectArea(q, 10, 6, 71, 10, 3);
    expectText(q, 10, 7, "   Möchten Sie Ihre Antworten mit den Lösungen vergleichen?", 3, 15);
    expectText(q, 10, 9, "                              J/ N", 3, 15);
    d.type("x");
    d.type("j");
    const TextScreen& s = d.screen();
    expectText(s, 5, 2, "vorgegeben", 1, 15);
    expectText(s, 23, 2, "Störung", 1, 15);
    expectText(s, 37, 2, "Ihre Eingabe", 1, 15);
    expectText(s, 57, 2, "Wertung", 1, 15);
    expectText(s, 71, 2, "Punkte", 1, 15);
    std::string rule;
    for (int i = 0; i < 74; ++i) rule += "─";
    expectText(s, 3, 3, " " + rule + " ");
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        std::string symbols = run.shown[static_cast<std::size_t>(p - 1)];
        std::erase(symbols, ' ');
        const std::size_t n = symbols.size();
        const int row = 3 + p;
        std::string typed = answers(run.shown[static_cast<std::size_t>(p - 1)], p);
        std::erase(typed, ' ');
        // One call covers both odd answers: the empty one of presentation 4 is filled up to five
        // dashes, and the three surplus symbols of presentation 5 are cut off.
        typed.resize(n, '-');
        std::string marks;
        for (std::size_t k = 0; k < n; ++k) marks += typed[k] == symbols[k] ? 'w' : 'f';
        // A string holds either digits or letters, so its first symbol settles the points for each
        // right one.
        const int w = std::isdigit(static_cast<unsigned char>(symbols[0])) ? 3 : 4;
        int points = w * static_cast<int>(std::count(marks.begin(), marks.end(), 'w'));
        expectText(s, 5, row, symbols + " ", 1, 15);
        expectText(s, 26, row, run.interrupted[static_cast<std::size_t>(p - 1)] ? "T" : " ", 1, 15);
        expectText(s, 37, row, typed + " ", 1, 15);
        expectText(s, 57, row, marks + " ", 1, 15);
        expectText(s, 73, row, (points < 10 ? "  " : " ") + std::to_string(points), 1, 15);
    }
    // Literal marks for the two wrong answers, independent of the loop above: presentation 2 is in
    // row 3 + 2 = 5 and presentation 4 in row 7.
    expectText(s, 57, 5, "fww");
    expectText(s, 57, 7, "fffff");
    expectText(s, 73, 6, " 12");  // the penalty is not taken off here
    expectText(s, 5, 11, "Prozentfaktor_Zeit = 37 ", 1, 15);
    expectText(s, 5, 13, "Merken und Wiedergeben", 1, 15);
    expectText(s, 5, 14, "Schwierigkeit 1:", 1, 15);
    expectText(s, 33, 13, "  3 Punkt(e) pro richtig wiederholter Ziffer.", 1, 15);
    expectText(s, 33, 14, "  4 Punkt(e) pro richtig wiederholtem Buchst.", 1, 15);
    expectText(s, 35, 15, "Bei vorzeitiger Eingabe wird die erreichbare", 1, 15);
    expectText(s, 35, 16, "Punktzahl abgezogen.", 1, 15);
    // The right repetitions give 82 - 4 - 15 = 63. The early key then takes off the four digits of
    // presentation 3, 4 * 3 = 12, which leaves 51.
    expectText(s, 5, 18, " 63  Punkt(e) haben Sie durch richtige Wiederholungen erreicht;", 1, 15);
    expectText(s, 5, 19, " 12  Punkt(e) wurde(n) Ihnen wegen vorzeitiger Eingabe(n) abgezogen;", 1, 15);
    expectText(s, 5, 21, " 51 von 82 Punkten haben Sie also erreicht. ", 7, 4);
    // The review already counts this run.
    expectText(s, 5, 23, " Die höchste Punktzahl nach dem letzten Speichern ist 51. ", 7, 4);
    expectText(s, 50, 25, "Bitte RETURN drücken!", 1, 15);
    // Column 4 is just left of the highlighted total and must keep the normal colours.
    expectColours(s, 4, 21, 1, 15);
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 51);
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].scorePfZ, 37);
    EXPECT_EQ(d.session().bests.memorizeMark, 'T');
}

TEST(MemorizeBests, OnlyAStrictlyHigherScoreReplacesScorePfzAndMark) {
    struct Case {
        const char* name;
        // The best before the run, which itself ends with 82 points. The case names tell how the
        // run compares with it, so "higher" goes with a stored 81.
        std::int16_t storedScore;
        bool replaced;
    };
    const Case cases[] = {
        {"higher", 81, true},
        {"equal", 82, false},
        {"lower", 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        d.start([&](Session& s) {
            // Stored and new values differ in percentage (80 and 60) and in mark (E and T), so the
            // checks can tell for each of them whether it was replaced. A tie keeps the older
            // entry whole.
            s.bests[ExerciseKind::Memorize] = {c.storedScore, 80, false, -1};
            s.bests.memorizeMark = 'E';
            s.time.prozentfaktorZeit = 60;
            s.time.recomputeTimeFactor();
            runMemorize(s, 1);  // distraction on with texts, as after the start
            return 0;
        });
        playRun(d);
        endWithoutReview(d);
        const KindBest& best = d.session().bests[ExerciseKind::Memorize];
        EXPECT_EQ(best.score, c.replaced ? 82 : c.storedScore);
        EXPECT_EQ(best.scorePfZ, c.replaced ? 60 : 80);
        EXPECT_EQ(d.session().bests.memorizeMark, c.replaced ? 'T' : 'E');
    }
}

}  // namespace
}  // namespace tvx
