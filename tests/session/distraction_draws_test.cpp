// SPDX-License-Identifier: GPL-3.0-or-later
// The draws of the distractions at both ends of their ranges: the run countries of every
// source, the slots of the two questions and the text distraction's line and position.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/virtual_backend.h"
#include "distraction/capital_questions.h"
#include "distraction/text_distraction.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::Driver;
using test::ScriptedRandom;
constexpr int kLow = ScriptedRandom::kLow, kHigh = ScriptedRandom::kHigh;

struct Quiet {
    test::TempDir dir;
    VirtualBackend backend;
    Console console{backend};
    Session session{console, dir.path()};
};

struct CountriesCase {
    DistractionSource source;
    std::vector<int> script;
    std::array<int, 3> countries;
    std::string events;
};

// One source at a time: three draws of its group after one reseed; all three again when two
// are equal. All continents: Europe and Asia without the records between them, Africa, the
// Americas and Oceania without the records between them, each drawn again inside the gap.
TEST(CapitalDraws, EverySourceDrawsItsRunCountriesFromItsWholeGroup) {
    using S = DistractionSource;
    const CountriesCase cases[] = {
        {S::Europe, {kLow, kHigh, 1}, {1, 44, 2}, "R 44 44 44"},
        {S::Asia, {kLow, kHigh, 1}, {50, 96, 51}, "R 47 47 47"},
        {S::Africa, {kLow, kHigh, 1}, {100, 152, 101}, "R 53 53 53"},
        {S::Americas, {kLow, kHigh, 1}, {160, 194, 161}, "R 35 35 35"},
        {S::Oceania, {kLow, kHigh, 1}, {200, 212, 201}, "R 13 13 13"},
        // Any two equal: all three again.
        {S::Europe, {5, 5, 6, 7, 8, 7, 1, 2, 3}, {2, 3, 4}, "R 44 44 44 44 44 44 44 44 44"},
        {S::Oceania, {kHigh, 0, kHigh, 0, 1, 2}, {200, 201, 202}, "R 13 13 13 13 13 13"},
        {S::AllContinents, {kLow, kLow, kLow}, {1, 100, 160}, "R 97 53 53"},
        {S::AllContinents, {kHigh, kHigh, kHigh}, {97, 152, 212}, "R 97 53 53"},
        // The gaps at both their ends: 45 and 49, 195 and 199 are drawn again; 44 and 50, 194
        // and 200 are taken.
        {S::AllContinents, {44, 48, 43, 10, 35, 39, 34}, {44, 110, 194}, "R 97 97 97 53 53 53 53"},
        {S::AllContinents, {48, 49, 52, 40}, {50, 152, 200}, "R 97 97 53 53"},
    };
    Quiet q;
    test::writeCapitalsFile(q.dir.path());
    for (const CountriesCase& c : cases) {
        SCOPED_TRACE(c.events);
        ScriptedRandom draws(q.console);
        draws.script(c.script);
        q.session.distraction = {true, c.source};
        prepareCapitals(q.session);
        EXPECT_EQ(q.session.capitals.runCountries, c.countries);
        EXPECT_EQ(test::describe(draws.events()), c.events);
        EXPECT_EQ(draws.scriptLeft(), 0u);
    }
}

// The text source draws no countries.
TEST(CapitalDraws, TheTextSourceDrawsNoCountry) {
    Quiet q;
    ScriptedRandom draws(q.console);
    q.session.distraction = {true, DistractionSource::Texts};
    prepareCapitals(q.session);
    EXPECT_EQ(draws.sizes(), std::vector<int>{});
}

// The question of each slot, the first at both ends; the second drawn again while it is the
// first's slot, whichever that was.
TEST(CapitalDraws, TheQuestionsAskTheSlotsDrawnTheSecondNeverTheFirstsSlot) {
    struct Case {
        std::vector<int> script;  // the first question's draw, then the second's
        std::string first, second;
        std::string events;
    };
    const Case cases[] = {
        {{kLow, kHigh}, "Land 11", "Land 33", "R 3 R 3"},
        {{kHigh, kLow}, "Land 33", "Land 11", "R 3 R 3"},
        {{kLow, kLow, kLow, 1}, "Land 11", "Land 22", "R 3 R 3 3 3"},
        {{1, 1, kHigh}, "Land 22", "Land 33", "R 3 R 3 3"},
        {{kHigh, kHigh, kHigh, kLow}, "Land 33", "Land 11", "R 3 R 3 3 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        Driver d;
        test::writeCapitalsFile(d.dir());
        ScriptedRandom draws(d.session().con);
        draws.script({0, 1, 2});  // the run countries, replaced below
        draws.script(c.script);
        d.start([](Session& s) {
            s.distraction = {true, DistractionSource::Europe};
            prepareCapitals(s);
            s.capitals.runCountries = {11, 22, 33};
            askFirstCapital(s);
            askSecondCapital(s);
            return 0;
        });
        EXPECT_EQ(test::askedCountry(d.screen()), c.first);
        d.typeLine("Stadt " + c.first.substr(5));
        EXPECT_EQ(test::askedCountry(d.screen()), c.second);
        d.typeLine("Stadt " + c.second.substr(5));
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(test::describe(draws.events()), "R 44 44 44 " + c.events);
        EXPECT_EQ(draws.scriptLeft(), 0u);
    }
}

// The line from 1 to the text's line count, the position from 1 to 10: the question names
// both and only the character they point at ends it.
TEST(TextDistractionDraws, LineAndPositionAtBothEnds) {
    struct Case {
        std::vector<int> script;
        std::string question;
        std::string wrong, right;  // the neighbours of the asked character, and it
    };
    const Case cases[] = {
        {{kLow, kLow}, "1. Zeichen der 1. Zeile", "m", "A"},
        {{kLow, kHigh}, "10. Zeichen der 1. Zeile", "z", "i"},  // "Am Morgen zi..."
        {{kHigh, kLow}, "1. Zeichen der 2. Zeile", "n", "u"},
        {{kHigh, kHigh}, "10. Zeichen der 2. Zeile", "r", "s"},  // "und am Ufer s..."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        Driver d;
        ScriptedRandom draws(d.session().con);
        draws.script(c.script);
        d.start([](Session& s) {
            runTextDistraction(s);
            return 0;
        });
        EXPECT_TRUE(test::screenContains(d.screen(), "   Geben Sie bitte das " + c.question));
        d.typeLine(c.wrong);
        EXPECT_FALSE(d.finished());
        d.typeLine(c.right);
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(test::describe(draws.events()), "R 2 10");
    }
}

}  // namespace
}  // namespace tvx
