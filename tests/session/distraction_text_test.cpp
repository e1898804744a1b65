// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "console/cp437.h"
#include "distraction/text_distraction.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Checks how the distraction task picks the character it asks for, and how it shows and judges
// that question. The first test calls the picking function directly; the others run the task under
// a Driver and know the question solely from what the screen says. They read position and line
// back from the question box, type answers and watch whether the task ends. The task chooses its
// text and question itself, so expected boxes are computed from the text found on screen.
TEST(PickTextCharacter, CountsOnlyCharactersOtherThanBlanks) {
    struct Case {
        const char* line;
        int n;
        char expected;
    };
    const Case cases[] = {
        {"Der Hund bellt", 4, 'H'},  // three letters, then the second word
        {"Der Hund bellt", 1, 'D'},
        {"  a  b c", 3, 'c'},
        {"Der Hund bellt", 12, 't'},
        {"Der Hund", 8, 0},  // fewer than n: nothing
        {"", 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pickTextCharacter(c.line, c.n), c.expected) << c.line << " " << c.n;
}

struct Question {
    int position = 0, line = 0, row = 0;
};

// Searches the rows from 1 down for the question's first line and reads both numbers out of it.
// Without a question all fields stay 0, which is no valid row, position or line.
Question questionOnScreen(const TextScreen& s) {
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string row = test::rowText(s, r);
        std::size_t at = row.find("   Geben Sie bitte das ");
        if (at == std::string::npos) continue;
        // The searched phrase is 23 characters long, so p stands on the first digit. stoi stops at
        // the full stop: "10. Zeichen der 2. Zeile" gives position 10.
        std::size_t p = at + 23;
        Question q{std::stoi(row.substr(p)), 0, r};
        q.line = std::stoi(row.substr(row.find("der ", p) + 4));
        return q;
    }
    return {};
}

TEST(TextDistraction, TextAndQuestionBoxesFollowTheTextsWidth) {
    Driver d;
    d.start([](Session& s) {
        runTextDistraction(s);
        return 0;
    });
    const TextScreen& s = d.screen();
    // The panel's text lines start three columns in; the widest sets both boxes.
    std::vector<std::string> lines;
    int first = 0;
    // A text has one or two lines. With one, row 8 is the blank last row of the box and ends the
    // loop.
    for (int r = 7; r <= 8; ++r) {
        std::string row = test::rowText(s, r);
        if (row.find_first_not_of(' ') == std::string::npos) break;
        if (first == 0) first = static_cast<int>(row.find_first_not_of(' ')) + 1;
        lines.push_back(test::trimmed(row));
    }
    ASSERT_FALSE(lines.empty());
    std::size_t width = 0;
    for (const std::string& l : lines) {
        // In CP437 a character is one byte, so size() counts screen columns; an umlaut in UTF-8
        // would count twice.
        std::string cp = utf8ToCp437(l);
        width = std::max(width, cp.size());
        EXPECT_GE(cp.size(), 40u);
        EXPECT_LE(cp.size(), 60u);
        // Positions up to 10 may be asked in either line, so each needs at least ten characters
        // that are not blanks.
        EXPECT_GE(std::count_if(cp.begin(), cp.end(), [](char c) { return c != ' '; }), 10);
    }
    const int L = static_cast<int>(lines.size());
    // A width of 40 gives f = 17: the box covers columns 17 to 63 and its text starts in column
    // 20. The division rounds down, so an odd width leaves one more blank column on the right.
    const int f = (74 - static_cast<int>(width)) / 2;
    EXPECT_EQ(first, f + 3);
    expectArea(s, f, 6, 80 - f, L + 7, 7);
    expectColours(s, f + 3, 7, 7, 4);
    // The strip beside a box is two columns wide and starts one row lower. The question box begins
    // directly under the text box, so a strip below is checked for the question box alone.
    expectArea(s, 81 - f, 7, 82 - f, L + 8, 0);
    expectArea(s, f, L + 8, 80 - f, L + 12, 5);
    expectArea(s, 81 - f, L + 9, 82 - f, L + 13, 0);
    expectArea(s, f + 2, L + 13, 82 - f, L + 13, 0);
    expectArea(s, 1, 1, 80, 5, 1);

    Question q = questionOnScreen(s);
    EXPECT_EQ(q.row, L + 9);
    EXPECT_GE(q.position, 1);
    EXPECT_LE(q.position, 10);
    EXPECT_GE(q.line, 1);
    EXPECT_LE(q.line, L);
    std::string asked = "   Geben Sie bitte das " + std::to_string(q.position) + ". Zeichen der " +
                        std::to_string(q.line) + ". Zeile";
    expectText(s, f, L + 9, asked, 5, 15);
    expectText(s, f, L + 10, "   des obigen Textes ein, und drücken Sie dann", 5, 15);
    expectText(s, f, L + 11, "   bitte die RETURN-Taste: ", 5, 15);
    EXPECT_TRUE(s.cursorVisible());
    // The prompt fills 27 columns from f on, so the cursor waits directly behind its last blank.
    EXPECT_EQ(s.cursorColumn(), f + 27);
    EXPECT_EQ(s.cursorRow(), L + 11);

    d.typeLine(test::textDistractionAnswer(s));
    ASSERT_TRUE(d.finished());
    expectArea(d.session().con.screen, 1, 1, 80, 25, 1);
    EXPECT_EQ(d.session().con.screen.window(), (Window{1, 1, 80, 25}));
}

// Swaps the case of a letter; other characters have no other case.
std::string otherCase(const std::string& utf8) {
    std::string t = utf8;
    for (char& c : t)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return t;
}

TEST(TextDistraction, OnlyTheAskedCharacterInItsCaseEndsTheTaskFirstCharacterCounts) {
    // Many tasks, so that letters of both cases and every position get asked.
    constexpr int kTasks = 100;
    int done = 0;  // read only while the program waits for a key
    Driver d;
    d.start([&done](Session& s) {
        for (int i = 0; i < kTasks; ++i) {
            runTextDistraction(s);
            ++done;
        }
        return 0;
    });
    std::set<std::string> asked;
    std::set<int> positions;
    for (int i = 0; i < kTasks; ++i) {
        // Read once per task and still typed after the wrong answers, so a wrong line must leave
        // the asked character as it was.
        std::string target = test::textDistractionAnswer(d.screen());
        ASSERT_FALSE(target.empty());
        asked.insert(target);
        positions.insert(questionOnScreen(d.screen()).position);
        // The wrong lines are the letter in its other case, an empty line, and the right character
        // in second place.
        for (std::string wrong : {otherCase(target), std::string(), "#" + target}) {
            if (wrong == target) continue;  // a character without another case
            d.typeLine(wrong);
            ASSERT_EQ(done, i) << "\"" << wrong << "\" ended the task asking for " << target;
        }
        d.typeLine(target + "#x");  // the rest of the line is not looked at
        ASSERT_EQ(done, i + 1);
    }
    EXPECT_TRUE(d.finished());
    EXPECT_GT(asked.size(), 5u);
    // Comparing the whole set shows both that each position came up at least once and that none
    // lay outside 1 to 10.
    EXPECT_EQ(positions, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace tvx
