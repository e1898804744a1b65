// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Fills the screen with a pattern, so that a test sees what a dialog leaves standing.
void pattern(Session& s) {
    // The green fill is what later tells a kept background from a cleared one: the dialogs clear
    // to blue, so a green row 1 proves that the screen around a panel was left alone.
    wholeScreen(s);
    clearInColours(s, colour::kGreen, colour::kYellow);
}

// Corners are screen columns and rows counted from 1 and both ends belong to the panel, so 'm'
// with columns 27 to 54 is 28 wide. The panel field is the background colour, and cursorHidden is
// the state expected while the question waits.
struct QuestionCase {
    char code;
    int x1, y1, x2, y2, panel;
    const char* heading;
    const char* yesNo;
    bool cursorHidden;
};

// Each case gets its own Driver, so no screen or cursor state carries over. The session body stops
// inside readYesNo, which lets the test inspect the drawn question before it types any answer.
TEST(ConfirmAbort, EachCodeDrawsItsPanelWithItsTexts) {
    const QuestionCase cases[] = {
        {'m', 27, 6, 54, 11, 3, "MERKEN und WIEDERGEBEN ", "            J/ N", true},
        {'f', 21, 6, 61, 11, 3, "MERKEN und WIEDERGEBEN mit Fenstern", "                   J/ N", false},
        {'b', 27, 6, 54, 11, 5, "RECHNEN mit BUCHSTABEN ", "            J/ N", true},
        {'s', 25, 6, 56, 11, 5, "SPIEL mit GRUNDRECHENARTEN", "              J/ N", true},
        {'S', 12, 8, 43, 13, 5, "SPIEL mit GRUNDRECHENARTEN", "              J/ N", true},
        {'w', 28, 6, 52, 11, 3, "Den WETTBEWERB ", "           J/ N", true},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.code);
        Driver d;
        d.start([&](Session& s) {
            pattern(s);
            // The cursor is switched on first, so that finding it hidden later is the work of
            // confirmAbort; for 'f' it must still be visible.
            showCursor(s);
            confirmAbort(s, c.code);
            // confirmAbort only draws, so this read holds the session at the question. Its answer
            // is dropped, because the test asks only whether the read has ended.
            readYesNo(s);
            return 0;
        });
        const TextScreen& s = d.screen();
        expectArea(s, c.x1, c.y1, c.x2, c.y2, c.panel);
        // The shadow is black, two columns wide and one row lower than the panel. For 'm' it
        // covers columns 55 and 56 in rows 7 to 12, and the next check adds row 12 from column 29
        // to 56.
        expectArea(s, c.x2 + 1, c.y1 + 1, c.x2 + 2, c.y2 + 1, 0);
        expectArea(s, c.x1 + 2, c.y2 + 1, c.x2 + 2, c.y2 + 1, 0);
        // The heading is checked from three columns inside the panel, while the two lines below it
        // are checked from the panel's edge because their strings carry their own leading blanks.
        expectText(s, c.x1 + 3, c.y1 + 1, c.heading, c.panel, 15);
        expectText(s, c.x1, c.y1 + 2, "   wirklich abbrechen?", c.panel, 15);
        expectText(s, c.x1, c.y1 + 4, c.yesNo, c.panel, 15);
        EXPECT_EQ(s.cursorVisible(), !c.cursorHidden);
        // The game's in-play question leaves the game screen around it; the others clear it blue.
        expectArea(s, 1, 1, 80, 1, c.code == 'S' ? colour::kGreen : colour::kBlue);
        // A key that is neither yes nor no must leave the question waiting; only then does the n
        // show that an answer ends it.
        d.type("x");
        EXPECT_FALSE(d.finished());
        d.type("n");
        EXPECT_TRUE(d.finished());
    }
}

// Codes are case-sensitive: 'm' has a panel but 'M' has none, and 'z' is known to the abort notice
// only. The pattern must still give way to blue on all 25 rows.
TEST(ConfirmAbort, UnknownCodesDrawNothingButStillClear) {
    for (char code : {'z', 'x', 'M'}) {
        Driver d;
        d.start([&](Session& s) {
            pattern(s);
            confirmAbort(s, code);
            readKey(s);
            return 0;
        });
        expectArea(d.screen(), 1, 1, 80, 25, colour::kBlue);
    }
}

// There is no colour field, since each notice is checked as red text on light grey, and no cursor
// field, since the test derives that state from the code.
struct NoticeCase {
    char code;
    int x1, y1, x2, y2;
    const char* heading;
    const char* message;
    const char* returnLine;
};

// showAbortNotice waits for its key itself, so the body needs no read after it. The code 'z'
// shares its place and heading with 's' and differs in the message alone.
TEST(AbortNotice, EachCodeDrawsItsNoticeAndWaitsForReturnOnly) {
    const NoticeCase cases[] = {
        {'m', 27, 6, 54, 11, "MERKEN und WIEDERGEBEN ", "   wurde abgebrochen!", "        Weiter mit RETURN"},
        {'f', 21, 6, 61, 11, "MERKEN und WIEDERGEBEN mit Fenstern", "   wurde abgebrochen!",
         "                     Weiter mit RETURN"},
        {'b', 27, 6, 54, 11, "RECHNEN mit BUCHSTABEN ", "   wurde abgebrochen!", "        Weiter mit RETURN"},
        {'s', 25, 6, 56, 11, "SPIEL mit GRUNDRECHENARTEN", "   wurde abgebrochen!",
         "            Weiter mit RETURN"},
        {'z', 25, 6, 56, 11, "SPIEL mit GRUNDRECHENARTEN", "   nach 2 Fehlern beendet!",
         "            Weiter mit RETURN"},
        {'w', 26, 6, 54, 11, "Der WETTBEWERB ", "   wurde abgebrochen!", "        Weiter mit RETURN"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.code);
        Driver d;
        d.start([&](Session& s) {
            pattern(s);
            showAbortNotice(s, c.code);
            return 0;
        });
        const TextScreen& s = d.screen();
        expectArea(s, c.x1, c.y1, c.x2, c.y2, colour::kLightGrey);
        expectArea(s, c.x2 + 1, c.y1 + 1, c.x2 + 2, c.y2 + 1, 0);
        expectText(s, c.x1 + 3, c.y1 + 1, c.heading, 7, 4);
        expectText(s, c.x1, c.y1 + 2, c.message, 7, 4);
        expectText(s, c.x1, c.y1 + 4, c.returnLine, 7, 4);
        expectArea(s, 1, 1, 80, 1, colour::kBlue);
        EXPECT_EQ(s.cursorVisible(), c.code == 'f');
        // Neither Esc nor the yes key may dismiss the notice, although j would answer the question
        // that comes before an abort.
        d.press(key::kEsc);
        d.type("j");
        EXPECT_FALSE(d.finished());
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // Once Return has ended the body, the check reads the session's own console screen: the
        // notice and its shadow must be gone and the whole screen blue.
        expectArea(d.session().con.screen, 1, 1, 80, 25, colour::kBlue);
    }
}

TEST(AbortNotice, AReturnTypedBeforeItAppearedEndsItAtOnce) {
    Driver d;
    // The Return is queued for time 0, before the session starts. The test would fail if the
    // notice emptied the keyboard queue before waiting.
    d.queueCodesAt(0, {key::kReturn});
    d.start([](Session& s) {
        showAbortNotice(s, 'm');
        return 0;
    });
    EXPECT_TRUE(d.finished());
}

// The second row must begin in column 12 again, below the first, and not at the left edge. Upper
// and lower case match for M, F, B, G and A, but h and k have labels while H and K write nothing.
TEST(ExerciseLabel, WritesEveryCodeAtTheCursorAndASecondRowUnderTheFirst) {
    const struct {
        char code;
        const char* first;
        const char* second;
    } cases[] = {
        {'M', "Merken und Wiedergeben", ""},
        {'m', "Merken und Wiedergeben", ""},
        {'F', "Merken und Wiedergeben", "(mit Fenstern)"},
        {'f', "Merken und Wiedergeben", "(mit Fenstern)"},
        {'B', "Rechnen mit Buchstaben", ""},
        {'b', "Rechnen mit Buchstaben", ""},
        {'G', "Spiel Grundrechenarten", ""},
        {'g', "Spiel Grundrechenarten", ""},
        {'A', "Wettbewerb abgebrochen", ""},
        {'a', "Wettbewerb abgebrochen", ""},
        {'h', "Merk. u. Wied. abgebr.", ""},
        {'k', "Merk. u. Wied. m. Fenst.", "abgebrochen"},
        {'i', "Rechn. m. Buchst. abgebr.", ""},
        {'l', "Spiel Grundr. abgebr.", ""},
        {'K', "", ""},
        {'H', "", ""},
        {'x', "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Driver d;
        d.start([&](Session& s) {
            window(s, 1, 1, 80, 25);
            clearInColours(s, colour::kBlue, colour::kWhite);
            gotoXY(s, 12, 5);
            exerciseLabel(s, c.code);
            readKey(s);
            return 0;
        });
        const TextScreen& s = d.screen();
        expectText(s, 12, 5, c.first);
        expectText(s, 12, 6, c.second);
        // An empty expected text gives expectText no characters to compare, so the whole row is
        // read to prove that nothing was written.
        if (*c.first == 0) {
            EXPECT_EQ(test::rowText(s, 5), "");
        }
        if (*c.second == 0) {
            EXPECT_EQ(test::rowText(s, 6), "");
        }
    }
}

// The motto texts as the screens show them, in CP437.
const std::string kSlogan = utf8ToCp437("Wer sich viel merken kann, ist besser dran.* ");
// The verse starts with one star and ends with two, so three stand together wherever a copy
// follows another.
const std::string kVerse = utf8ToCp437(
    "* Also lautet ein Beschluß, daß der Mensch was lernen muß. Nicht allein das ABC bringt den "
    "Menschen in die Höh'; nicht allein im Schreiben, Lesen übt sich ein vernünftig Wesen. Auch in "
    "allen Rechnungssachen soll der Mensch sich Mühe machen **");

TEST(BannerScreen, EveryRowIsTheOneAboveShiftedByOneCharacter) {
    Driver d;
    d.start([](Session& s) {
        wholeScreen(s);
        showBannerScreen(s, colour::kBlue, colour::kGreen, 25, kSlogan);
        readKey(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    // The slogan has 45 characters. Row 25 starts at offset 24 and needs 78 more, 102 in all, so
    // two copies (90) would be too short and three are joined before the cut to 120.
    const std::string t = (kSlogan + kSlogan + kSlogan).substr(0, 120);
    expectText(s, 2, 1, "Wer sich viel merken kann", 1, 2);
    expectText(s, 2, 2, "er sich viel merken kann");
    for (int r = 1; r <= 25; ++r) {
        // Row r starts at offset r - 1 and fills columns 2 to 79; columns 1 and 80 stay blank.
        EXPECT_EQ(s.text(2, r, 78), t.substr(static_cast<std::size_t>(r - 1), 78)) << "row " << r;
        expectText(s, 1, r, " ");
        expectText(s, 80, r, " ");  // column 80 untouched, so row 25 does not scroll
    }
    expectArea(s, 1, 1, 80, 25, colour::kBlue);
}

TEST(BannerScreen, UmlautsCountAsOneCharacter) {
    Driver d;
    d.start([](Session& s) {
        wholeScreen(s);
        showBannerScreen(s, 1, 2, 25, "* Mathe ist schööön ** Mathe ist schööön **"_cp);
        readKey(s);
        return 0;
    });
    // 43 characters each, umlauts included: row 1 holds the first copy and 35 characters of the
    // second, so it ends in column 79 with "sc".
    expectText(d.screen(), 2, 1, "* Mathe ist schööön ** Mathe ist schööön *** Mathe ist schööön **");
    // Each copy holds six umlauts. Counted as two bytes each they would make it 49 long, and the
    // row would end elsewhere.
    expectText(d.screen(), 76, 1, "t sc ");
}

TEST(VerseScreen, BlocksOfFourRowsAndTheLastRowRepeatsTheStart) {
    // The row checks below rest on this length: 242 is three full rows of 78 plus 8 characters
    // left for the fourth.
    ASSERT_EQ(kVerse.size(), 242u);
    Driver d;
    d.start([](Session& s) {
        wholeScreen(s);
        showVerseScreen(s, colour::kBlue, colour::kGreen, "Verse_Kopfr");
        readKey(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    for (int block = 0; block < 6; ++block) {
        // Blocks start in rows 1, 5, 9, 13, 17 and 21, each from the beginning of the verse,
        // whatever point the fourth row before it had reached.
        int r = block * 4 + 1;
        EXPECT_EQ(s.text(2, r, 78), kVerse.substr(0, 78)) << r;
        EXPECT_EQ(s.text(2, r + 1, 78), kVerse.substr(78, 78)) << r;
        EXPECT_EQ(s.text(2, r + 2, 78), kVerse.substr(156, 78)) << r;
        // The fourth row opens with the 8 leftover characters, "achen **", and goes on with the
        // first 70 of the verse, so offset 59, "Nicht allei", lands in columns 69 to 79.
        expectText(s, 2, r + 3, "achen *** Also lautet ein Beschluß");
        expectText(s, 69, r + 3, "Nicht allei");
    }
    expectText(s, 2, 2, "C bringt den Menschen");
    // Row 25 is the first row of a seventh block that has no room for more. The blank at the end
    // of the string is column 80, which must stay empty.
    expectText(s, 2, 25, "* Also lautet ein Beschluß, daß der Mensch was lernen muß. Nicht allein das AB ");
    for (int r = 1; r <= 25; ++r) expectText(s, 80, r, " ");
    expectColours(s, 2, 1, 1, 2);
}

}  // namespace
}  // namespace tvx
