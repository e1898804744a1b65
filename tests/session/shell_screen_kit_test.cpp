// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Checks the drawing and input helpers of the shell one by one, without the menus. Each drawing
// test hands Driver::start a small lambda that sets a window and colours, draws, and then calls
// readKey, which holds the program at the finished picture while the test compares it. The helpers
// work in window coordinates, but the expectations are in screen coordinates, so a window starting
// at column 11 shifts everything by ten. Drawing depends on the window and colours set before it.
TEST(DrawFrame, InASixtyColumnWindowStopsShortOfTheEdgeAndDoesNotScroll) {
    Driver d;
    d.start([](Session& s) {
        // Columns 11 to 70 make 60 columns, and rows 3 to 5 make three rows.
        window(s, 11, 3, 70, 5);
        clearInColours(s, colour::kGreen, colour::kWhite);
        // Window columns 2 to 59 are screen columns 12 to 69. The frame fills the last row, so it
        // stays out of column 60: a character in the last cell of a window would scroll it and
        // push the top edge out.
        drawFrame(s, 2, 1, 59, 3);
        readKey(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    std::string dashes;
    // The frame is 58 columns wide, and the two corners leave 56 for dashes.
    for (int i = 0; i < 56; ++i) dashes += "─";
    expectText(s, 12, 3, "┌" + dashes + "┐");
    expectText(s, 12, 4, "│");
    expectText(s, 69, 4, "│");
    expectText(s, 12, 5, "└" + dashes + "┘");
    expectText(s, 13, 4, std::string(56, ' '));
    expectText(s, 70, 3, " ");  // column 60 of the window is untouched
    expectText(s, 70, 5, " ");
    expectArea(s, 11, 3, 70, 5, colour::kGreen);
}

// Two by two cells leave no room for a dash or an inside, so the corners have to touch.
TEST(DrawFrame, NarrowFramesStillGetTheirCorners) {
    Driver d;
    d.start([](Session& s) {
        drawFrame(s, 5, 5, 6, 6);
        readKey(s);
        return 0;
    });
    expectText(d.screen(), 5, 5, "┌┐");
    expectText(d.screen(), 5, 6, "└┘");
}

TEST(ShadowPanel, ShadowIsTwoRightOneDownAndThePanelStaysTheWindow) {
    Driver d;
    d.start([](Session& s) {
        wholeScreen(s);
        clearInColours(s, colour::kBlue, colour::kBlue);
        // The background is blue on blue beforehand, so every cell that the panel or its shadow
        // changes stands out.
        drawShadowPanel(s, 25, 8, 56, 12, colour::kLightGrey, colour::kRed);
        // The x lands in the panel's upper left corner in the panel's colours, which shows that
        // the panel is now the current window and that drawing the shadow did not leave its own
        // window or colours behind.
        write(s, "x");
        readKey(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    expectArea(s, 25, 8, 56, 12, colour::kLightGrey);
    expectArea(s, 57, 9, 58, 13, colour::kBlack);
    expectArea(s, 27, 13, 58, 13, colour::kBlack);
    // The shadow is the panel moved by two columns and one row, so the first two cells below the
    // panel and the two to the right of its top row must keep the background.
    expectArea(s, 25, 13, 26, 13, colour::kBlue);
    expectArea(s, 57, 8, 58, 8, colour::kBlue);
    expectText(s, 25, 8, "x", colour::kLightGrey, colour::kRed);
}

TEST(RuleLine, WithoutALineEndTheCursorStaysOnItsRow) {
    Driver d;
    d.start([](Session& s) {
        window(s, 5, 3, 30, 6);
        clearInColours(s, colour::kBlue, colour::kWhite);
        write(s, "  ");
        // The rule takes columns 7 to 10 and leaves the cursor at column 11, where the x goes.
        // writeRuleLine ends its row, so the y starts the next one at the window's left edge.
        writeRule(s, kSingleRule, 4);
        write(s, "x");
        writeRuleLine(s, kDoubleRule, 3);
        write(s, "y");
        readKey(s);
        return 0;
    });
    expectText(d.screen(), 5, 3, "  ────x═══ ");
    expectText(d.screen(), 5, 4, "y");
}

// The box drawn and the rectangle given back to blue need not be the same.
TEST(ReviewQuestion, IgnoresOtherKeysAndErasesWhatItIsToldTo) {
    for (const char* answer : {"j", "N"}) {
        Driver d;
        bool wanted = false;
        d.start([&](Session& s) {
            wholeScreen(s);
            clearInColours(s, colour::kBlue, colour::kWhite);
            setColours(s, colour::kCyan, colour::kWhite);
            // This text stands at column 5, left of the box that begins at column 10, so it
            // survives the drawing and disappears with the larger erased rectangle.
            writeAt(s, 5, 6, "left");
            wanted = reviewWanted(s, {.box = {10, 6, 72, 10, colour::kMagenta},
                                      .erased = ShadowPanel{5, 6, 72, 10},
                                      .closingBlanks = true});
            write(s, "z");
            readKey(s);
            return 0;
        });
        expectText(d.screen(), 10, 7, "   Möchten Sie Ihre Antworten mit den Lösungen vergleichen?   ",
                   colour::kMagenta, colour::kWhite);
        expectText(d.screen(), 10, 9, "                              J/ N");
        expectText(d.screen(), 5, 6, "left");
        d.type("x");
        EXPECT_TRUE(d.waitingForKey());
        d.type(answer);
        // wanted is assigned when reviewWanted returns, so it is meaningful just after the answer;
        // x before it must not have ended the question.
        EXPECT_EQ(wanted, answer[0] == 'j');
        // The shadow is erased too: the rectangle ends at 72, 10, and the blue reaches two columns
        // and one row further, to 74, 11.
        expectArea(d.screen(), 5, 6, 74, 11, colour::kBlue);
        // What follows is written white on blue, from the erased rectangle's corner.
        expectText(d.screen(), 5, 6, "z   ", colour::kBlue, colour::kWhite);
    }
}

// The last key typed ahead decides: a Return at the end counts as the answer, anything after it
// makes the wait go on. The keys are queued before start so that they are already there when
// waitForReturn begins.
TEST(WaitForReturn, SwallowsKeysTypedAheadAndNeedsAReturnLast) {
    {
        Driver d;
        d.queueAt(0, "x");
        d.queueCodesAt(0, {key::kReturn});
        d.queueAt(0, "y");
        d.start([](Session& s) {
            waitForReturn(s);
            return 0;
        });
        EXPECT_FALSE(d.finished());  // x, Return, y: a further Return is needed
        EXPECT_TRUE(d.waitingForKey());
        d.press(key::kReturn);
        EXPECT_TRUE(d.finished());
    }
    {
        Driver d;
        d.queueCodesAt(0, {key::kReturn});
        d.start([](Session& s) {
            waitForReturn(s);
            return 0;
        });
        EXPECT_TRUE(d.finished());  // Return typed ahead, nothing after it
    }
}

TEST(SecondsSinceMidnight, CountsHundredths) {
    Driver d;
    // Ten hours are 36000 seconds, and 50 hundredths add 0.5.
    d.backend().setClock({2026, 12, 21, 1, 10, 0, 0, 50});
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(d.session()), 36000.5);
}

TEST(LineInput, EchoesInTheCurrentColoursAndBackspaceRemovesTheLastCharacter) {
    Driver d;
    std::string line;
    d.start([&](Session& s) {
        // The field is a single row of six columns, so the whole input has to fit without
        // wrapping.
        window(s, 61, 19, 66, 19);
        clearInColours(s, colour::kLightGrey, colour::kRed);
        line = readLine(s);
        readKey(s);
        return 0;
    });
    d.type("12x");
    expectText(d.screen(), 61, 19, "12x", colour::kLightGrey, colour::kRed);
    d.press(key::kBackspace);
    expectText(d.screen(), 61, 19, "12 ");
    d.press({0, key::kLeft});  // cursor keys are not part of a line
    d.type("3ß");
    d.press(key::kReturn);
    // Left has added nothing, and the ß arrives as the single CP437 byte E1, not as its two UTF-8
    // bytes.
    EXPECT_EQ(line, "123\xE1");
}

}  // namespace
}  // namespace tvx
