// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// The screen rows as CP437, one byte a column.
std::vector<std::string> screenRows(TmuxSession& t) {
    std::vector<std::string> rows;
    for (const std::string& r : t.rows()) rows.push_back(utf8ToCp437(r));
    rows.resize(25);
    return rows;
}

struct Spot {
    int value = 0, column = 0, row = 0;
};

// A number in the play area, screen columns 9 to 47 and rows 4 to 20.
std::optional<Spot> numberInPlayArea(const std::vector<std::string>& rows) {
    for (int row = 4; row <= 20; ++row) {
        const std::string& r = rows[static_cast<std::size_t>(row - 1)];
        for (int column = 9; column <= 47 && static_cast<std::size_t>(column) <= r.size(); ++column) {
            if (!std::isdigit(static_cast<unsigned char>(r[static_cast<std::size_t>(column - 1)]))) continue;
            std::size_t end = static_cast<std::size_t>(column - 1);
            while (end < r.size() && std::isdigit(static_cast<unsigned char>(r[end]))) ++end;
            return Spot{std::stoi(r.substr(static_cast<std::size_t>(column - 1),
                                           end - static_cast<std::size_t>(column - 1))),
                        column, row};
        }
    }
    return std::nullopt;
}

struct SeenTask {
    int first = -1, second = -1;
    char op = '?';
    int result() const {
        switch (op) {
            case '+': return first + second;
            case '-': return first - second;
        }
        return -1;
    }
};

// Watches task i from its first number until its result panel opens: the first number, the
// pause, then the second number and where it ran.
SeenTask watchTask(TmuxSession& t, int i) {
    enum class Phase { First, Pause, Second } phase = Phase::First;
    SeenTask seen;
    const std::string taskLine = "Aufgabe " + std::to_string(i);
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        std::vector<std::string> rows = screenRows(t);
        if (rows[22].find(taskLine) == std::string::npos ||
            rows[22].find(taskLine + "0") != std::string::npos) {
            std::this_thread::sleep_for(5ms);
            continue;
        }
        if (phase == Phase::Second && rows[3].find("Ergebnis:") != std::string::npos) break;
        std::optional<Spot> spot = numberInPlayArea(rows);
        if (phase == Phase::First && spot) {
            seen.first = spot->value;
            phase = Phase::Pause;
        } else if (phase == Phase::Pause && !spot) {
            phase = Phase::Second;
        } else if (phase == Phase::Second && spot) {
            seen.second = spot->value;
            // The middle of the field is column 28 of row 12; grade 1 runs up or down.
            if (spot->row < 12) seen.op = '+';
            if (spot->row > 12) seen.op = '-';
        }
        std::this_thread::sleep_for(5ms);
    }
    return seen;
}

void answer(TmuxSession& t, int value) {
    t.text(std::to_string(value));
    t.keys("Enter");
}

// Grade 1 from the main menu: three tasks read off the terminal and answered with their sums,
// then two wrong results end the game. At Prozentfaktor_Zeit 10 the first number stands for
// 600 ms and each step of the second takes 80 ms.
TEST(EndToEndArithmetic, AGameReadOffTheTerminalUpToItsResultsTable) {
    TmuxSession t;
    writeTimeFile(t.dir(), 10);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("g");
    ASSERT_TRUE(t.waitFor("S P I E L mit G R U N D R E C H E N A R T E N")) << t.screenDump();
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("  Weiter mit RETURN")) << t.screenDump();
    t.keys("Enter");
    int total = 0;
    std::vector<SeenTask> tasks;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        SeenTask seen = watchTask(t, i);
        ASSERT_NE(seen.op, '?') << t.screenDump();
        ASSERT_GE(seen.first, 10);
        tasks.push_back(seen);
        total += seen.result();
        ASSERT_TRUE(t.waitFor("Ergebnis:", 2s)) << t.screenDump();
        answer(t, seen.result());
        ASSERT_TRUE(t.waitFor("Summe:", 2s)) << t.screenDump();
        answer(t, total);
    }
    for (int i = 4; i <= 5; ++i) {
        SCOPED_TRACE(i);
        watchTask(t, i);
        ASSERT_TRUE(t.waitFor("Ergebnis:", 2s)) << t.screenDump();
        answer(t, 999);
        ASSERT_TRUE(t.waitFor(std::to_string(i - 3) + ".Fehler!", 2s)) << t.screenDump();
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("   nach 2 Fehlern beendet!")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("   Sie haben  12 von  48 Punkten erreicht.")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitFor(" Die höchste Punktzahl nach dem letzten Speichern ist 12.")) << t.screenDump();
    std::vector<std::string> rows = screenRows(t);
    for (int k = 1; k <= 3; ++k) {
        const SeenTask& s = tasks[static_cast<std::size_t>(k - 1)];
        char expected[32];
        std::snprintf(expected, sizeof expected, "%3d %c %2d", s.first, s.op, s.second);
        EXPECT_EQ(rows[static_cast<std::size_t>(3 + k)].substr(11, 8), expected) << t.screenDump();
    }
    EXPECT_EQ(rows[10].substr(11, 8), "  - -  -") << t.screenDump();  // task 6: not played
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
    t.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Sp.ERG"), 2 * 37u);
}

}  // namespace
}  // namespace tvx::test
