// SPDX-License-Identifier: GPL-3.0-or-later
#include "distraction/distraction_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;
using test::repeated;

// Plays the two menus that set the distraction: a yes or no question, then the choice of a source.
// startMenu stores given settings before it opens the first menu, so a test can tell what the keys
// changed and what they left alone. No ends the dialogue at once, while yes leads on to the source
// menu, which stays until a key with a source is pressed. The last test opens the source menu
// directly.
void startMenu(Driver& d, DistractionSettings before) {
    d.start([before](Session& s) {
        s.distraction = before;
        distractionMenu(s);
        return 0;
    });
}

TEST(DistractionMenu, AsksWhetherDistractionIsAllowed) {
    Driver d;
    startMenu(d, {});
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 7, 1);
    expectArea(s, 22, 8, 59, 12, 2);
    expectArea(s, 60, 9, 61, 13, 0);
    // Together with the strip on the right this forms the shadow: it starts two columns in from
    // the panel's left edge and lies one row below it.
    expectArea(s, 24, 13, 61, 13, 0);
    expectText(s, 22, 9, "   Wollen Sie Störfragen zulassen ?", 2, 15);
    expectText(s, 22, 11, "                J/ N", 2, 15);
    EXPECT_FALSE(s.cursorVisible());
    // The question has no way out but an answer: Esc and x leave it waiting.
    d.press(key::kEsc);
    d.type("x");
    EXPECT_FALSE(d.finished());
}

TEST(DistractionMenu, NoSwitchesOffAndKeepsTheSource) {
    for (const char* no : {"N", "n"}) {
        Driver d;
        // Starts switched on with Asia, so that both results show: the switch changes and the
        // source does not.
        startMenu(d, {true, DistractionSource::Asia});
        d.type(no);
        ASSERT_TRUE(d.finished());
        EXPECT_FALSE(d.session().distraction.enabled);
        EXPECT_EQ(d.session().distraction.source, DistractionSource::Asia);
    }
}

TEST(DistractionSourceMenu, YesLeadsThroughTheSourceMenuEvenWhenItWasOn) {
    Driver d;
    startMenu(d, {false, DistractionSource::Europe});
    d.type("j");
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 2, 7);
    expectArea(s, 11, 3, 70, 5, 7);
    expectArea(s, 71, 4, 72, 6, 0);
    expectArea(s, 13, 6, 72, 6, 0);
    // The line character takes several bytes in UTF-8, so it is repeated as a string; std::string
    // with a count can only repeat a single char. With its corners the frame is 58 columns wide,
    // from 12 to 69.
    expectText(s, 12, 3, "┌" + repeated("─", 56) + "┐", 7, 0);
    expectText(s, 27, 4, "A U S W A H L   S T O E R E N", 7, 4);
    struct Row {
        int row;
        std::string text;
        int fg;
    };
    const Row rows[] = {
        {8, "  ZIEL                                               TASTE", 4},
        {9, repeated("═", 60), 0},
        {10, std::string(58, ' '), 4},
        {11, "  STOEREN durch eingeblendete TEXTE                    <T>", 4},
        {12, repeated("─", 60), 0},
        {13, "  STOEREN durch Abfragen vorgegebener HAUPTSTÄDTE         ", 4},
        {15, "          aus                              EUROPA      <E>", 4},
        {16, "          aus                               ASIEN      <A>", 4},
        {17, "          aus                              AFRIKA      <F>", 4},
        {18, "          aus       NORD-, MITTEL- und SÜDAMERIKA      <M>", 4},
        {19, "          aus             AUSTRALIEN und OZEANIEN      <S>", 4},
        {20, "          aus                     allen ERDTEILEN      <L>", 4},
        {21, std::string(58, ' '), 15},
        {24, std::string(58, ' '), 15},
    };
    for (const Row& r : rows) expectText(s, 11, r.row, r.text, 7, r.fg);
    expectArea(s, 1, 8, 80, 25, 7);
    // Yes takes effect at once: distraction is already on while the source menu still waits for
    // its key.
    EXPECT_TRUE(d.session().distraction.enabled);
    // Esc and other keys do not leave it.
    d.press(key::kEsc);
    // None of these three belongs to a source, and each must leave the menu open.
    d.type("xZ1");
    EXPECT_FALSE(d.finished());
    d.type("m");
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.session().distraction.source, DistractionSource::Americas);
}

TEST(DistractionSourceMenu, EveryKeyInEitherCaseChoosesItsSource) {
    struct Case {
        char key;
        DistractionSource source;
    };
    const Case cases[] = {
        {'T', DistractionSource::Texts},         {'E', DistractionSource::Europe},
        {'A', DistractionSource::Asia},          {'F', DistractionSource::Africa},
        {'M', DistractionSource::Americas},      {'S', DistractionSource::Oceania},
        {'L', DistractionSource::AllContinents},
    };
    for (const Case& c : cases) {
        // The distance between 'A' and 'a' turns the capital into its small letter, T into t. The
        // sum is an int, and the cast is needed because both list elements must have the same
        // type.
        for (char k : {c.key, static_cast<char>(c.key - 'A' + 'a')}) {
            SCOPED_TRACE(k);
            Driver d;
            // Capturing by reference works because the case outlives the driver, which is created
            // anew for each key.
            d.start([&c](Session& s) {
                // Start from another source, so that the choice shows.
                s.distraction.source = c.source == DistractionSource::Texts ? DistractionSource::Europe
                                                                            : DistractionSource::Texts;
                distractionSourceMenu(s);
                return 0;
            });
            d.type(std::string(1, k));
            ASSERT_TRUE(d.finished());
            EXPECT_EQ(d.session().distraction.source, c.source);
        }
    }
}

}  // namespace
}  // namespace tvx
