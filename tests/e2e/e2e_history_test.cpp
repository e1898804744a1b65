#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

const char* kHistory =
    "Zeitpunkt,Art,Schwierigkeitsgrad,Punkte,Maximum,Prozentfaktor_Zeit,Störung,Wettbewerb\n"
    "2026-11-02T19:05:00+01:00,M,1,41,82,100,,0\n"
    "2026-11-09T19:05:00+01:00,M,2,70,93,100,T,0\n"
    "2026-11-30T08:00:00+01:00,M,3,102,102,100,,0\n";

std::size_t entriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

std::string dashes(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "─";
    return out;
}

std::string textOf(const std::vector<TerminalCell>& row) {
    std::string out;
    for (const TerminalCell& c : row) out += c.ch;
    return out;
}

TEST(EndToEndHistory, TheChartFillsTheTerminalsWidthInColourAndChangesNoFile) {
    TmuxSession t(100, 60);
    std::ofstream(t.dir() / "VERLAUF.CSV") << kHistory;
    const std::size_t before = entriesIn(t.dir()) + 1;  // and tmux's configuration
    t.start("", TmuxSession::Title::Keep, shellQuoted(TALVOREX_BINARY) + " --verlauf");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
    const auto cells = t.cells();
    bool sawTop = false, sawAxis = false;
    for (const auto& row : cells) {
        const std::string text = textOf(row);
        if (text.starts_with("100%┤")) {
            sawTop = true;
            ASSERT_GE(row.size(), 100u) << text;
            // The third run: the last of the 95 plot columns, in the colour of grade 3.
            EXPECT_EQ(row[99].ch, "3");
            EXPECT_EQ(row[99].fg, 4);
            EXPECT_EQ(row[4].fg, -1);
        }
        if (text.starts_with("    └")) {
            sawAxis = true;
            // Three runs spread 47 columns apart, each with its date.
            EXPECT_EQ(text, "    └┬" + dashes(46) + "┬" + dashes(46) + "┬");
            EXPECT_EQ(row.size(), 100u);
        }
    }
    EXPECT_TRUE(sawTop && sawAxis) << t.screenDump();
    EXPECT_EQ(entriesIn(t.dir()), before);
}

TEST(EndToEndHistory, OptionsAnswerWithoutATerminalInPlainText) {
    TempDir dir;
    std::ofstream(dir.path() / "VERLAUF.CSV") << kHistory;
    const std::string cd = "cd '" + dir.path().string() + "' && env LANG=C.UTF-8 TERM=xterm ";
    const std::string bin = std::string("'") + TALVOREX_BINARY + "'";
    int code = -1;

    std::string chart = runCommand(cd + "COLUMNS=50 " + bin + " --verlauf m 2>&1 </dev/null", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chart.find('\x1b'), std::string::npos);
    EXPECT_NE(chart.find("\n    └┬" + dashes(21) + "┬" + dashes(21) + "┬\n"), std::string::npos) << chart;

    std::string bad = runCommand(cd + bin + " --verlauf Q 2>/dev/null", &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(bad, "");

    std::string csv = runCommand(cd + bin + " --export 2>&1 </dev/null", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(csv, "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n");
    runCommand(cd + bin + " --export zuviel 2>/dev/null", &code);
    EXPECT_EQ(code, 2);
    // Nothing was created: no best-values files, no results log.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(EndToEndHistory, AHistoryThatCannotBeWrittenIsReportedAfterTheTerminalIsRestored) {
    TmuxSession t;
    std::filesystem::create_directory(t.dir() / "VERLAUF.CSV");
    writeTimeFile(t.dir(), 4);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("r");
    ASSERT_TRUE(t.waitFor("Wollen Sie St")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor(" Jetzt: aus ")) << t.screenDump();
    t.keys("m");
    ASSERT_TRUE(t.waitFor("M E R K E N und W I E D E R G E B E N")) << t.screenDump();
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    for (int p = 1; p <= 6; ++p) {
        ASSERT_TRUE(t.waitFor(std::to_string(p) + ". Vorgabe:", 5s)) << t.screenDump();
        ASSERT_TRUE(t.waitFor("Bitte wiederholen:", 5s)) << t.screenDump();
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("Sie haben   0 von  82 Punkten erreicht.", 5s)) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
    t.keys("Escape");
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    const auto rows = t.rows();
    const std::string message =
        "talvorex: VERLAUF.CSV konnte nicht geschrieben werden (an ihrer Stelle steht ein Verzeichnis); "
        "1 Lauf fehlt im Verlauf.";
    std::string all;
    for (const auto& r : rows) all += r;  // a long line wraps in the 80 columns
    const auto at = all.find(message);
    ASSERT_NE(at, std::string::npos) << t.screenDump();
    EXPECT_LT(at, all.find("[exit 0]"));
    EXPECT_EQ(all.find("H A U P T"), std::string::npos) << "the message must stand on the restored screen";
}

}  // namespace
}  // namespace tvx::test
