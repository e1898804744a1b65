#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

std::string trimmed(std::string t) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// The string panel (screen columns 28 to 52 of row 12) while a string is shown.
std::string shownString(TmuxSession& t) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto rows = t.rows();
        if (rows.size() >= 12 && rows[11].size() > 27) {
            std::string s = trimmed(rows[11].substr(27, 25));
            if (!s.empty()) return s;
        }
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

// The characters of the terminal at (column, row), one cell each.
std::string textAt(TmuxSession& t, int column, int row, int length) {
    auto cells = t.cells();
    std::string out;
    if (cells.size() < static_cast<std::size_t>(row)) return out;
    const auto& line = cells[static_cast<std::size_t>(row - 1)];
    for (int c = column; c < column + length && c <= static_cast<int>(line.size()); ++c)
        out += line[static_cast<std::size_t>(c - 1)].ch;
    return out;
}

// A competition of one memorize part, grade 1, typed back from the screen; then its results
// table, and the overview of key E with the same row and totals.
TEST(EndToEndCompetition, OneMemorizePartThroughItsResultsAndTheOverview) {
    TmuxSession t;
    writeTimeFile(t.dir(), 4);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("r");
    ASSERT_TRUE(t.waitFor("Wollen Sie St")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor(" Jetzt: aus ")) << t.screenDump();
    t.keys("w");
    ASSERT_TRUE(t.waitFor("Einstellungen zu einem Konzentrations-Wettbewerb:")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Schwierigkeitsgrad")) << t.screenDump();
    for (const char* line : {"m", "1", "a", "a", "a", "a", "a"}) {
        t.text(line);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor(" Weiter mit einer Taste")) << t.screenDump();
    t.keys("Space");
    ASSERT_TRUE(t.waitFor("Wettbewerb starten")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("1. Teil des Wettbewerbs")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(t.waitFor(std::to_string(p) + ". Vorgabe:", 5s)) << t.screenDump();
        std::string shown = shownString(t);
        ASSERT_FALSE(shown.empty()) << t.screenDump();
        ASSERT_TRUE(t.waitFor("Bitte wiederholen:", 5s)) << t.screenDump();
        t.text(shown);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("Punkten erreicht.", 5s)) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor("Schluß des Wettbewerbs")) << t.screenDump();
    t.keys("e");
    ASSERT_TRUE(t.waitFor("Die Ergebnisse des zuletzt")) << t.screenDump();
    EXPECT_EQ(textAt(t, 3, 9, 2), "1.") << t.screenDump();
    EXPECT_EQ(textAt(t, 10, 9, 22), "Merken und Wiedergeben");
    EXPECT_EQ(textAt(t, 48, 9, 2), " 1");
    EXPECT_EQ(textAt(t, 60, 9, 3), " 82");
    EXPECT_EQ(textAt(t, 72, 9, 3), " 82");
    EXPECT_EQ(textAt(t, 1, 24, 71), "  Sie haben in diesem Wettbewerb 82 von 82 möglichen Punkten erreicht.");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();

    t.keys("e");
    ASSERT_TRUE(t.waitFor("Die höchsten Punktzahlen")) << t.screenDump();
    EXPECT_EQ(textAt(t, 56, 2, 17), " 82 (PfZ =    4),") << t.screenDump();
    EXPECT_EQ(textAt(t, 3, 12, 2), "1.");
    EXPECT_EQ(textAt(t, 10, 12, 22), "Merken und Wiedergeben");
    EXPECT_EQ(textAt(t, 60, 12, 3), " 82");
    EXPECT_EQ(textAt(t, 1, 25, 71), "  Sie haben in diesem Wettbewerb 82 von 82 möglichen Punkten erreicht.");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Programm wirklich beenden?")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), 0);
}

}  // namespace
}  // namespace tvx::test
