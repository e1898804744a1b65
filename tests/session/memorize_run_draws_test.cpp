// SPDX-License-Identifier: GPL-3.0-or-later
// The draws of a memorize run in their order, each at both ends of its range: the two
// interrupted presentations, the strings, the text distraction and the capital questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memorize/memorize_run.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::Driver;
using test::ScriptedRandom;
constexpr int kLow = ScriptedRandom::kLow, kHigh = ScriptedRandom::kHigh;

void startRun(Driver& d, DistractionSource source, int grade = 1) {
    d.start([source, grade](Session& s) {
        s.distraction = {true, source};
        runMemorize(s, grade);
        return 0;
    });
}

// The question of the text distraction on the screen now, as "<position>. Zeichen der <line>.".
std::string textQuestion(const TextScreen& s) {
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string row = test::rowText(s, r);
        std::size_t at = row.find("Geben Sie bitte das ");
        if (at == std::string::npos) continue;
        std::size_t end = row.find(" Zeile", at);
        return row.substr(at + 20, end + 6 - at - 20);
    }
    return {};
}

// Grade 1 with text distraction: the two presentations first, then each presentation's
// string, and the text distraction's line and position where it interrupts.
TEST(MemorizeRunDraws, TextRunDrawsInTheOrderOfTheRunAtTheLowestValues) {
    Driver d;
    ScriptedRandom draws(d.session().con);
    draws.script({kLow, kHigh});  // presentations 2 and 5
    startRun(d, DistractionSource::Texts);
    std::vector<std::string> questions;
    test::PlayedRun run;
    {
        d.press(key::kReturn);
        for (int p = 1; p <= 6; ++p) {
            if (test::showsTextQuestion(d.screen())) {
                questions.push_back(textQuestion(d.screen()));
                d.typeLine(test::textDistractionAnswer(d.screen()));
            }
            ASSERT_TRUE(test::showsInput(d.screen())) << p << "\n" << test::dump(d.screen());
            auto shown = test::shownString(d, p);
            ASSERT_TRUE(shown);
            run.shown[static_cast<std::size_t>(p - 1)] = shown->text;
            d.typeLine(shown->text);
        }
    }
    EXPECT_EQ(run.shown, (std::array<std::string, 6>{"1 1 1", "A A A", "1 1 1 1", "1 1 1 1 1", "A A A A",
                                                     "1 1 1 1 1 1"}));
    // The lowest line and position: the first character of the first line.
    EXPECT_EQ(questions, (std::vector<std::string>{"1. Zeichen der 1. Zeile", "1. Zeichen der 1. Zeile"}));
    EXPECT_EQ(d.session().memorizeRun.distractionMarks, (std::array<char, 6>{' ', 'T', ' ', ' ', 'T', ' '}));
    EXPECT_EQ(test::describe(draws.events()),
              "R 4 4 "                  // the two interrupted presentations, 2 to 5
              "R 9 9 9 "                // 1: level 1, three digits
              "R 24 24 24 R 2 10 "      // 2: level 2, three letters; then line and position
              "R 9 9 9 9 R 9 9 9 9 9 "  // 3 and 4
              "R 24 24 24 24 R 2 10 "   // 5, interrupted
              "R 9 9 9 9 9 9");         // 6
}

TEST(MemorizeRunDraws, TextRunAtTheHighestValues) {
    Driver d;
    ScriptedRandom draws(d.session().con, kHigh);
    draws.script({kHigh, kLow});  // 5 and 2
    startRun(d, DistractionSource::Texts, 15);
    std::vector<std::string> questions;
    std::array<std::string, 6> shown;
    d.press(key::kReturn);
    for (int p = 1; p <= 6; ++p) {
        if (test::showsTextQuestion(d.screen())) {
            questions.push_back(textQuestion(d.screen()));
            // The tenth character other than a blank of the second line:
            // "und am Ufer singt ..." -> u n d a m U f e r s.
            d.typeLine("r");
            EXPECT_TRUE(test::showsTextQuestion(d.screen()));
            d.typeLine("s");
        }
        ASSERT_TRUE(test::showsInput(d.screen())) << p << "\n" << test::dump(d.screen());
        shown[static_cast<std::size_t>(p - 1)] = test::shownString(d, p)->text;
        d.typeLine("");
    }
    // Grade 15: levels 15 to 20, every symbol the last of its alphabet.
    EXPECT_EQ(shown, (std::array<std::string, 6>{"9 9 9 9 9 9 9 9 9 9 9", "Z Z Z Z Z Z Z Z Z",
                                                 "9 9 9 9 9 9 9 9 9 9 9 9", "Z Z Z Z Z Z Z Z Z Z",
                                                 "Z Z Z Z Z Z Z Z Z Z Z", "Z Z Z Z Z Z Z Z Z Z Z Z"}));
    EXPECT_EQ(questions, (std::vector<std::string>{"10. Zeichen der 2. Zeile", "10. Zeichen der 2. Zeile"}));
    EXPECT_EQ(d.session().memorizeRun.distractionMarks, (std::array<char, 6>{' ', 'T', ' ', ' ', 'T', ' '}));
}

// Equal presentation numbers are drawn again, both of them, until they differ.
TEST(MemorizeRunDraws, EqualPresentationNumbersAreDrawnAgainInPairs) {
    struct Case {
        std::vector<int> script;
        std::array<char, 6> marks;
        std::string events;
    };
    const Case cases[] = {
        {{1, 1, 2, 2, 1, 2}, {' ', ' ', 'T', 'T', ' ', ' '}, "R 4 4 4 4 4 4"},
        {{3, 3, 0, 1}, {' ', 'T', 'T', ' ', ' ', ' '}, "R 4 4 4 4"},
        {{2, 1}, {' ', ' ', 'T', 'T', ' ', ' '}, "R 4 4"},
    };
    for (const Case& c : cases) {
        Driver d;
        ScriptedRandom draws(d.session().con);
        draws.script(c.script);
        startRun(d, DistractionSource::Texts);
        test::playRun(d);
        EXPECT_EQ(d.session().memorizeRun.distractionMarks, c.marks) << c.events;
        std::string events = test::describe(draws.events());
        EXPECT_EQ(events.substr(0, c.events.size() + 2), c.events + " R") << events;
    }
}

// A capital source: the countries right after the two presentation numbers and before the
// first string; each question's slot where it interrupts, the second drawn again while it
// is the first's.
TEST(MemorizeRunDraws, CapitalRunDrawsCountriesFirstAndTheSlotsAtTheQuestions) {
    Driver d;
    test::writeCapitalsFile(d.dir());
    ScriptedRandom draws(d.session().con);
    std::vector<int> script = {kLow, kHigh,                          // presentations 2 and 5
                               kLow, kHigh, 1,                       // records 1, 44 and 2
                               kLow, kLow,  kLow, kLow, kLow, kLow,  // strings 1 and 2
                               kLow};                                // the first question: slot 1
    script.insert(script.end(), 4 + 5 + 4, kLow);                    // strings 3 to 5
    script.insert(script.end(), {kLow, kLow, kHigh});                // slot 1 twice more, then slot 3
    draws.script(script);
    startRun(d, DistractionSource::Europe);
    test::PlayedRun run = test::playRun(d);
    EXPECT_EQ(run.countries[0].country, "Land 1");
    EXPECT_EQ(run.countries[1].country, "Land 44");
    EXPECT_EQ(run.countries[2].country, "Land 2");
    EXPECT_EQ(run.askedCountries, (std::vector<std::string>{"Land 1", "Land 2"}));
    EXPECT_EQ(d.session().memorizeRun.distractionMarks, (std::array<char, 6>{' ', 'E', ' ', ' ', 'E', ' '}));
    EXPECT_EQ(test::describe(draws.events()),
              "R 4 4 R 44 44 44 "
              "R 9 9 9 R 24 24 24 R 3 "
              "R 9 9 9 9 R 9 9 9 9 9 R 24 24 24 24 R 3 3 3 "
              "R 9 9 9 9 9 9");
    EXPECT_EQ(draws.scriptLeft(), 0u);
}

// The highest slot first, then the lowest for the second question.
TEST(MemorizeRunDraws, CapitalQuestionsAtTheHighestAndLowestSlot) {
    Driver d;
    test::writeCapitalsFile(d.dir());
    ScriptedRandom draws(d.session().con);
    std::vector<int> script = {kHigh, kLow, kHigh, 2, 0};  // presentations 5 and 2; records 44, 3, 1
    script.insert(script.end(), 6, kLow);
    script.push_back(kHigh);  // slot 3 at presentation 2
    script.insert(script.end(), 13, kLow);
    script.push_back(kLow);  // slot 1 at presentation 5
    draws.script(script);
    startRun(d, DistractionSource::Europe);
    test::PlayedRun run = test::playRun(d);
    EXPECT_EQ(run.askedCountries, (std::vector<std::string>{"Land 1", "Land 44"}));
    EXPECT_EQ(draws.scriptLeft(), 0u);
}

}  // namespace
}  // namespace tvx
