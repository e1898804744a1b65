// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"
#include "support/letters_helpers.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// The number after "X = " in a screen row, or -1.
int valueAfter(const std::string& row, const std::string& name) {
    // The offset 4 is one letter and " = ", so the name has to be a single character: in "A = 7"
    // the number starts at 4. stoi stops at the first character that is no digit, but throws if no
    // number follows.
    std::size_t at = row.find(name + " = ");
    return at == std::string::npos ? -1 : std::stoi(row.substr(at + 4));
}

// Key B, grade 1, every task worked out from what the terminal showed, then the review.
// At Prozentfaktor_Zeit 20 the letter values stand for 2.4 s.
TEST(EndToEndLetters, AGradeOneRunWorkedOutFromTheScreenScoresItsMaximum) {
    TmuxSession t;
    // Written before the start, so that the program finds the factor when it runs.
    writeTimeFile(t.dir(), 20);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("b");
    ASSERT_TRUE(t.waitFor("R E C H N E N mit B U C H S T A B E N")) << t.screenDump();
    auto cells = t.cells();
    // Guards cells[3] below; rows and columns count from 0 here.
    ASSERT_GE(cells.size(), 4u);
    EXPECT_EQ(cells[3][22].ch, "R");
    EXPECT_EQ(cells[3][22].bg, 5);  // magenta heading panel
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("A = ", 2s)) << t.screenDump();
    // Read as soon as the values appear, since they are shown only for a short time and every
    // answer depends on them.
    const std::string values = t.rows()[5];
    // Grade 1 shows only A and B; the other two places are filled with -1.
    const Letters letters{valueAfter(values, "A"), valueAfter(values, "B"), -1, -1};
    // valueAfter gives -1 for a letter it did not find, and without both values no task can be
    // worked out.
    ASSERT_GE(letters[0], 0) << values;
    ASSERT_GE(letters[1], 0) << values;

    for (int task = 1; task <= 6; ++task) {
        SCOPED_TRACE(task);
        ASSERT_TRUE(t.waitFor("Aufgabe " + std::to_string(task) + ":", 5s)) << t.screenDump();
        std::string row = t.rows()[5];
        // The task's text starts at offset 34 of the row; a shorter row would make substr throw or
        // give an empty task.
        ASSERT_GT(row.size(), 34u) << t.screenDump();
        std::string text = row.substr(34);
        // Drops the blanks behind the task, so that workOut gets the bare expression.
        text.erase(text.find_last_not_of(' ') + 1);
        t.text(std::to_string(workOut(text, letters)));
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("Punkten erreicht.", 5s)) << t.screenDump();
    EXPECT_NE(t.rows()[6].find("    Sie haben  42 von  42 Punkten erreicht."), std::string::npos)
        << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitFor("Bitte RETURN dr")) << t.screenDump();
    auto rows = t.rows();
    // The review has to name the same values that were read from the screen before the tasks.
    EXPECT_NE(rows[1].find("Vorgegeben wurde:    A = " + std::to_string(letters[0]) +
                           ",    B = " + std::to_string(letters[1]) + "."),
              std::string::npos)
        << t.screenDump();
    // r counts screen rows from 1, so rows 7 to 12 are the indexes 6 to 11, one for each of the
    // six tasks.
    for (int r = 7; r <= 12; ++r)
        EXPECT_NE(rows[static_cast<std::size_t>(r - 1)].find(" wahr "), std::string::npos) << t.screenDump();
    EXPECT_NE(rows[17].find(" Von 42 Punkten haben Sie 42 Punkt(e) erreicht."), std::string::npos)
        << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
    t.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_bu.ERG"), 2 * 37u);  // saved at the end
}

}  // namespace
}  // namespace tvx::test
