// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "bests/player_details.h"
#include "console/cp437.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Screen rows of the dialog: its window starts at (12, 6).
constexpr int kNameRow = 7, kSexPromptRow = 8, kSexRow = 9, kAgePromptRow = 10, kAgeRow = 11;

// Sets other colours before the dialog, so that the blue screen and the white text found by the
// tests must come from the dialog itself. The argument true makes it ask the questions; with false
// it fills in placeholders without asking.
void startDialog(Driver& d) {
    d.start([](Session& s) {
        setColours(s, colour::kBlack, colour::kLightGrey);
        enterPlayerDetails(s, true);
        return 0;
    });
}

TEST(PlayerDetails, EmptyNamesAreAskedAgainOnTheSameRow) {
    Driver d;
    startDialog(d);
    const TextScreen& s = d.screen();
    expectText(s, 12, 6, " Geben Sie bitte Ihren Namen ein: ", 1, 15);
    expectArea(s, 1, 1, 80, 25, 1);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorColumn(), 13);
    EXPECT_EQ(s.cursorRow(), kNameRow);
    // Two empty entries in a row: the cursor must come back to the same row each time, and the
    // next question must not appear.
    d.press(key::kReturn);
    d.press(key::kReturn);
    EXPECT_EQ(d.screen().cursorRow(), kNameRow);
    EXPECT_FALSE(test::screenContains(d.screen(), "weiblich"));
    d.typeLine(" ");  // one blank is a name
    expectText(d.screen(), 12, kSexPromptRow,
               " Geben Sie bitte w oder m für 'weiblich' oder 'männlich' ein: ");
    // The name is not trimmed, so the single blank is stored as it was typed.
    EXPECT_EQ(d.session().player.name, " ");
}

TEST(PlayerDetails, ANameKeepsEightCharactersWithOnlyAToZInCapitals) {
    Driver d;
    startDialog(d);
    // Fifteen characters are typed and the first eight count: j, ö, -, r, g, 7, a, b. Only a to z
    // are raised, so ö stays small. The expected name is converted to code page 437, where ö is
    // one byte and eight characters are eight bytes.
    d.typeLine("jö-rg7abcdefghi");
    EXPECT_EQ(d.session().player.name, utf8ToCp437("Jö-RG7AB"));
    expectText(d.screen(), 13, kNameRow, "jö-rg7ab ");  // echoed as typed, the rest not taken
}

TEST(PlayerDetails, OnlyWAndMAnswerTheSexQuestionAndLeaveTheirTrace) {
    Driver d;
    startDialog(d);
    d.typeLine("ANNA");
    // Wrong keys, the blank among them, are neither echoed nor do they move the cursor. The right
    // one is taken at once, without Return.
    d.type("x1 ");
    EXPECT_EQ(test::rowText(d.screen(), kSexRow), "");
    EXPECT_EQ(d.screen().cursorColumn(), 13);
    d.type("W");
    // The letter is kept in the case it was typed in.
    EXPECT_EQ(d.session().player.sex, "W");
    expectText(d.screen(), 13, kSexRow, "W", 1, 15);
    expectText(d.screen(), 12, kAgePromptRow, " Geben Sie bitte Ihr Alter in Jahren ein: ");
    EXPECT_EQ(d.screen().cursorColumn(), 13);
    EXPECT_EQ(d.screen().cursorRow(), kAgeRow);
}

TEST(PlayerDetails, AgesOutsideOneToAHundredTwentyAreAskedAgainOnAClearedRow) {
    // The entry takes three characters, so 1234 is read as 123 and is still too high. 257 would
    // pass as 1 if it were cut to a byte. A blank after the digits is refused, although one before
    // them is accepted below.
    const char* rejected[] = {"0", "121", "257", "abc", "12a", "7 ", "", "1234", "-5"};
    struct Accepted {
        const char* typed;
        int age;
        const char* text;
    };
    // The text is kept as typed, up to three characters, beside the number read from it. $78 is
    // hexadecimal, 7 * 16 + 8 = 120, the highest age allowed; 1201 loses its last digit and
    // becomes 120 too.
    const Accepted accepted[] = {
        {" 12", 12, " 12"}, {"120", 120, "120"}, {"$78", 120, "$78"}, {"1201", 120, "120"}, {"+1", 1, "+1"}};
    for (const Accepted& a : accepted) {
        SCOPED_TRACE(a.typed);
        Driver d;
        startDialog(d);
        d.typeLine("ANNA");
        d.type("m");
        // All refused entries go into the same dialog, so the accepted one must still work after
        // nine failures.
        for (const char* entry : rejected) {
            d.typeLine(entry);
            ASSERT_FALSE(d.finished()) << "accepted " << entry;
            EXPECT_EQ(test::rowText(d.screen(), kAgeRow), "") << entry;
            EXPECT_EQ(d.screen().cursorRow(), kAgeRow);
        }
        d.typeLine(a.typed);
        ASSERT_TRUE(d.finished());
        const PlayerDetails& p = d.session().player;
        EXPECT_EQ(p.age, a.age);
        EXPECT_EQ(p.ageText, a.text);
        EXPECT_EQ(p.name, "ANNA");
        EXPECT_EQ(p.sex, "m");
    }
}

TEST(PlayerDetails, AtProgramEndThePlaceholdersAfterABlueScreen) {
    Driver d;
    d.start([](Session& s) {
        // Real details and a hidden cursor come first, so the placeholders and the visible cursor
        // at the end can only be the work of the call.
        s.player = {"ANNA", "34", "w", 34};
        hideCursor(s);
        enterPlayerDetails(s, false);
        return 0;
    });
    // No key was pressed: this path must not wait for the player.
    ASSERT_TRUE(d.finished());
    const Session& s = d.session();
    EXPECT_EQ(s.player.name, "---");
    EXPECT_EQ(s.player.ageText, "---");
    EXPECT_EQ(s.player.sex, "-");
    EXPECT_EQ(s.player.age, 0);
    expectArea(s.con.screen, 1, 1, 80, 25, 1);
    EXPECT_EQ(s.con.screen.cell(40, 12).fg, 15);
    EXPECT_TRUE(s.con.screen.cursorVisible());
}

TEST(TimeStamp, DayMonthHourMinuteTwoDigitsEachWithoutTheYear) {
    // The clock gives year, month, day, weekday, hour and minute first. So {2026, 3, 5, 4, 9, 7,
    // ...} becomes 05.03./09:07, with day and month swapped round and zeros put in front.
    const std::pair<LocalTime, const char*> cases[] = {
        {{2026, 3, 5, 4, 9, 7, 41, 99}, "05.03./09:07"},
        {{1999, 12, 31, 5, 23, 59, 59, 0}, "31.12./23:59"},
        {{2030, 10, 10, 4, 0, 0, 0, 0}, "10.10./00:00"},
    };
    for (const auto& [clock, stamp] : cases) {
        Driver d;
        d.backend().setClock(clock);
        d.start([](Session& s) {
            takeTimeStamp(s);
            return 0;
        });
        EXPECT_EQ(timeStamp(d.session().stamp), stamp);
        // The year is kept in the stamp as text, although the printed form leaves it out.
        EXPECT_EQ(d.session().stamp.year, std::to_string(clock.year));
    }
}

}  // namespace
}  // namespace tvx
