// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "timing/time_setting.h"

namespace tvx {
namespace {

using test::Driver;

// Starts the time-setting screen with this Prozentfaktor_Zeit in force.
void startScreen(Driver& d, std::int16_t pfz) {
    // The percentage is assigned directly, so the time factor derived from it has to be recomputed
    // by hand. Both happen before the start, so the screen opens on a pair that agrees.
    d.session().time.prozentfaktorZeit = pfz;
    d.session().time.recomputeTimeFactor();
    d.start([](Session& s) {
        timeSettingScreen(s);
        return 0;
    });
}

// The value comes in as text, not as a number, because its padding and notation are part of what
// is checked: four characters such as "  38", " +80" or " $64".
std::string currentValueRow(std::string_view shown) {
    return "  Der zur Zeit eingestellte Prozentfaktor_Zeit ist " + std::string(shown) + ". ";
}

// Checks the screen as it waits for an entry. It serves the first display and the display after a
// refusal alike, so a refused entry must bring back the explanation, the old value, the empty
// field and the cursor. The colour pairs are background first, then foreground.
void expectEntryScreen(const TextScreen& s, std::string_view shownValue) {
    const std::pair<int, const char*> rows[] = {
        {3, "Nur Ergebnisse, die bei gleichen Wartezeiten erzielt wurden,"},
        {5, "automatisch der Prozentfaktor_zeit eingestellt, der die"},
        {8, "HANDBUCH.TXT aufgeführt sind."},
        {9, "Wollen Sie Ihre Ergebnisse nicht mit denen in HANDBUCH.TXT "},
        {11, "kleineren und für längere Wartezeiten einen größeren Prozent-"},
        {12, "faktor_Zeit eingeben als den zur Zeit eingestellten."},
        {16, "Geben Sie bitte hier den Prozentfaktor_Zeit zur Korrektur der"},
        {19, "nochmals ein und drücken dann die RETURN-Taste:"},
    };
    for (auto [row, text] : rows) expectText(s, 10, row, text, 1, 14);
    expectText(s, 10, 14, currentValueRow(shownValue), 7, 4);
    expectArea(s, 68, 14, 80, 14, 1);       // the rest of the row stays blue
    // The field covers columns 61 to 66. An accepted value stands in 62 to 65 with a blank on
    // either side, which is why the cursor waits in 62 and not at the field's left edge.
    expectText(s, 61, 19, "      ", 7, 4);  // the empty input field
    expectColours(s, 1, 1, 1, 0);
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.cursorColumn(), 62);
    EXPECT_EQ(s.cursorRow(), 19);
}

TEST(TimeSetting, ShowsTheValueInForceAndAnEmptyField) {
    Driver d;
    startScreen(d, 38);
    ASSERT_TRUE(d.waitingForKey());
    expectEntryScreen(d.screen(), "  38");
}

TEST(TimeSetting, RefusedEntriesRedrawTheScreenAndLeaveTheValue) {
    // 0 and 10000 lie just outside the accepted range of 1 to 9999. 65537 would turn into 1 if it
    // were cut to 16 bits before the range check. "80 " shows that a trailing blank is refused
    // although leading blanks are accepted.
    for (const char* entry : {"0", "10000", "-5", "abc", "12x", "", "65537", "99999", "80 "}) {
        Driver d;
        startScreen(d, 38);
        d.typeLine(entry);
        ASSERT_TRUE(d.waitingForKey()) << entry;
        expectEntryScreen(d.screen(), "  38");
        // "Taste S" belongs to the key hints drawn after an accepted entry, so its absence shows
        // that the screen is still asking for a value.
        EXPECT_FALSE(test::screenContains(d.screen(), "Taste S")) << entry;
        EXPECT_EQ(d.session().time.prozentfaktorZeit, 38) << entry;
    }
}

TEST(TimeSetting, AcceptedEntriesSetTheValueAndOfferTheKeys) {
    // The value and its display are separate because the entry is echoed as typed, right-aligned
    // in four characters: "$64" is hexadecimal, sets 100 and still reads " $64", and the plus of
    // "+80" stays.
    const struct {
        const char* entry;
        std::int16_t value;
        const char* shown;
    } cases[] = {
        {"  80", 80, "  80"}, {"+80", 80, " +80"},    {"$64", 100, " $64"},
        {"1", 1, "   1"},     {"9999", 9999, "9999"}, {"38", 38, "  38"},
    };
    for (const auto& c : cases) {
        Driver d;
        startScreen(d, 38);
        d.typeLine(c.entry);
        ASSERT_TRUE(d.waitingForKey()) << c.entry;
        EXPECT_EQ(d.session().time.prozentfaktorZeit, c.value) << c.entry;
        const TextScreen& s = d.screen();
        expectText(s, 10, 14, currentValueRow(c.shown), 7, 4);
        expectText(s, 61, 19, " " + std::string(c.shown) + " ", 7, 4);
        expectText(s, 10, 20, "───────────────────────────────────────────────────────────", 1, 14);
        expectText(s, 10, 21, "Zurück in das Hauptmenü:                   ", 1, 14);
        expectText(s, 53, 21, " RETURN-Taste ", 7, 4);
        expectText(s, 10, 23, "Vergleich mit der Standardwartezeit:            ", 1, 14);
        expectText(s, 58, 23, " Taste S ", 7, 4);
        EXPECT_FALSE(s.cursorVisible());
    }
}

TEST(TimeSetting, AnyKeyButSLeavesOnABlueScreenWithTheCursorHidden) {
    for (int k : {int{key::kReturn}, int{'x'}, int{key::kEsc}}) {
        Driver d;
        startScreen(d, 38);
        d.typeLine("50");
        d.press(k);
        ASSERT_TRUE(d.finished());
        const TextScreen& s = d.session().con.screen;
        expectArea(s, 1, 1, 80, 25, 1);
        EXPECT_FALSE(test::screenContains(s, "Prozentfaktor"));
        EXPECT_FALSE(s.cursorVisible());
        // Leaving without the comparison keeps the accepted value; S is not needed to confirm it.
        EXPECT_EQ(d.session().time.prozentfaktorZeit, 50);
    }
}

TEST(StandardWaitComparison, ExplainsThenMeasuresTheScaledWait) {
    Driver d;
    // The clock starts at 9:30:00.37, so a wait of 9.88 s ends at 9:30:10.25. The hundredths run
    // past a full second, and the difference has to borrow one to come out right.
    d.backend().setClock({2026, 12, 21, 1, 9, 30, 0, 37});
    // Opening at 100 and typing 38 makes a stale factor visible: the wait measured below must
    // follow the new entry.
    startScreen(d, 100);
    d.typeLine("38");
    d.type("s");
    ASSERT_TRUE(d.waitingForKey());
    const TextScreen& e = d.screen();
    expectText(e, 23, 3, "Vergleich mit der Standardwartezeit", 1, 15);
    expectArea(e, 3, 2, 78, 4, 1);
    expectArea(e, 3, 6, 78, 16, 1);
    expectArea(e, 3, 18, 78, 24, 1);
    expectArea(e, 1, 1, 80, 1, 7);  // outside the boxes: light grey
    expectArea(e, 1, 5, 80, 5, 7);
    expectArea(e, 79, 2, 80, 25, 7);
    expectText(e, 12, 7, "Nach einem nochmaligen Drücken der RETURN-Taste", 1, 15);
    expectText(e, 12, 9, "bestimmten Zeitabstand automatisch 2-mal hintereinander.", 1, 15);
    expectText(e, 12, 12, "(s. Datei HANDBUCH.TXT!)", 1, 15);
    expectText(e, 12, 14, "zurück, von wo aus (über die Taste Z) die Zeiteinstellung", 1, 15);
    expectText(e, 12, 15, "nochmals korrigiert werden kann.", 1, 15);

    // Stopping at sleeps is switched on only now, so that the driver halts inside the measured
    // wait and the half-finished row can be read.
    d.stopAtSleeps(true);
    d.press(key::kReturn);
    ASSERT_TRUE(d.sleeping());
    // The deadline is in milliseconds: 26000 * 38 / 100 = 9880.
    EXPECT_EQ(d.backend().sleepDeadline() - d.now(), 9880);
    EXPECT_EQ(d.session().time.timeFactorPercent, 38);  // set before it measures
    // The first word is drawn before the wait and the second only after it; the trailing blanks
    // prove that the second is not there yet.
    expectText(d.screen(), 12, 19, "Standardwartezeit               ", 1, 15);
    EXPECT_FALSE(d.screen().cursorVisible());

    d.resume();
    ASSERT_TRUE(d.waitingForKey());
    const TextScreen& r = d.screen();
    expectText(r, 12, 19, "Standardwartezeit               Standardwartezeit", 1, 15);
    expectText(r, 12, 21, " 9.88 Sek. ist die zur Zeit eingestellte Wartezeit.", 1, 15);
    expectText(r, 12, 23, "                                          weiter mit RETURN", 1, 15);

    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    EXPECT_TRUE(d.session().con.screen.cursorVisible());
    expectArea(d.session().con.screen, 1, 1, 80, 25, 1);
}

TEST(StandardWaitComparison, AcrossMidnightTheSecondsComeOutNegative) {
    Driver d;
    d.backend().setClock({2026, 12, 31, 4, 23, 59, 55, 0});
    startScreen(d, 38);
    d.typeLine("38");
    d.type("S");
    d.press(key::kReturn);
    ASSERT_TRUE(d.waitingForKey());
    // 00:00:04.88 - 23:59:55.00
    expectText(d.screen(), 12, 21, "-86390.12 Sek. ist die zur Zeit eingestellte Wartezeit.", 1, 15);
}

}  // namespace
}  // namespace tvx
