// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/file_text.h"
#include "support/screen_assert.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// Three M runs, each of a new grade: 1 with 41 of 82 points, 2 with 70 of 93 and 3 with 102 of
// 102. The last one reaches 100 %, so its mark belongs in the topmost row and the last column of
// the chart.
const char* kHistory =
    "Zeitpunkt,Art,Schwierigkeitsgrad,Punkte,Maximum,Prozentfaktor_Zeit,Störung,Wettbewerb\n"
    "2026-11-02T19:05:00+01:00,M,1,41,82,100,,0\n"
    "2026-11-09T19:05:00+01:00,M,2,70,93,100,T,0\n"
    "2026-11-30T08:00:00+01:00,M,3,102,102,100,,0\n";

// Walks one fresh iterator to the end iterator. Subdirectories count as one entry each and are not
// entered, and a directory that cannot be opened throws.
std::size_t entriesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

// A cell's ch can be several bytes long, as with the box-drawing characters, so a byte offset in
// the result matches a column only while the text before it is ASCII.
std::string textOf(const std::vector<TerminalCell>& row) {
    std::string out;
    for (const TerminalCell& c : row) out += c.ch;
    return out;
}

// The grades' colours follow the background COLORFGBG names; without it the program asks the
// terminal, and tmux, which does not answer that question, leaves it unknown.
TEST(EndToEndHistory, TheChartFillsTheTerminalsWidthInTheBackgroundsColoursAndChangesNoFile) {
    struct Case {
        const char* environment;
        int gradeThree;  // the colour number grade 3 is drawn in
    };
    // The backslash keeps the semicolon in the value when a shell reads the assignment. The same
    // history has to come out in three different colours for grade 3, so a fixed colour would fail
    // two of the cases.
    for (const Case& c : {Case{"COLORFGBG=15\\;0", 12}, Case{"COLORFGBG=0\\;15", 1}, Case{"COLORFGBG=", 9}}) {
        SCOPED_TRACE(c.environment);
        TmuxSession t(100, 60);
        std::ofstream(t.dir() / "VERLAUF.CSV") << kHistory;
        // Counted after the history is written but before the start, hence the 1 added for the
        // file that the start itself brings.
        const std::size_t before = entriesIn(t.dir()) + 1;  // and tmux's configuration
        t.start(c.environment, TmuxSession::Title::Keep, shellQuoted(TALVOREX_BINARY) + " --verlauf");
        ASSERT_TRUE(t.waitForExit()) << t.screenDump();
        EXPECT_EQ(t.exitStatus(), 0);
        const auto cells = t.cells();
        // Without these two flags a chart that lacks the top row or the axis would skip every
        // check in the loop and pass.
        bool sawTop = false, sawAxis = false;
        for (const auto& row : cells) {
            const std::string text = textOf(row);
            if (text.starts_with("100%┤")) {
                sawTop = true;
                // Guards row[99] below. The label and the axis take cells 0 to 4, the plot cells 5
                // to 99.
                ASSERT_GE(row.size(), 100u) << text;
                // The third run: the last of the 95 plot columns, in the colour of grade 3.
                EXPECT_EQ(row[99].ch, "3");
                EXPECT_EQ(row[99].fg, c.gradeThree);
                // Cell 4 is the axis itself, which carries no colour number, unlike the run's
                // mark.
                EXPECT_EQ(row[4].fg, -1);
            }
            if (text.starts_with("    └")) {
                sawAxis = true;
                // Three runs spread 47 columns apart, the axis marking each new grade.
                EXPECT_EQ(text, "    └┬" + repeated("─", 46) + "2" + repeated("─", 46) + "3");
                // Counted in cells, not bytes: 5 for margin and corner, then 1 + 46 + 1 + 46 + 1 =
                // 95. The runs stand at cells 5, 52 and 99.
                EXPECT_EQ(row.size(), 100u);
            }
        }
        EXPECT_TRUE(sawTop && sawAxis) << t.screenDump();
        EXPECT_EQ(entriesIn(t.dir()), before);
    }
}

TEST(EndToEndHistory, OptionsAnswerWithoutATerminalInPlainText) {
    TempDir dir;
    std::ofstream(dir.path() / "VERLAUF.CSV") << kHistory;
    const std::string cd = "cd '" + dir.path().string() + "' && env LANG=C.UTF-8 TERM=xterm ";
    const std::string bin = std::string("'") + TALVOREX_BINARY + "'";
    int code = -1;

    // With no terminal to measure, COLUMNS gives the width: 50 less 5 for the labels leaves 45 = 1
    // + 21 + 1 + 21 + 1. The kind is accepted in lower case too.
    std::string chart = runCommand(cd + "COLUMNS=50 " + bin + " --verlauf m 2>&1 </dev/null", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chart.find('\x1b'), std::string::npos);
    // The newlines at both ends pin the whole line, so an axis that is wider or has trailing text
    // would not match.
    EXPECT_NE(chart.find("\n    └┬" + repeated("─", 21) + "2" + repeated("─", 21) + "3\n"), std::string::npos)
        << chart;

    // Only standard output is captured here, so the empty string means that a refused kind prints
    // no part of a chart there.
    std::string bad = runCommand(cd + bin + " --verlauf Q 2>/dev/null", &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(bad, "");

    // Both streams are captured: with no best-values files in the directory, the heading line has
    // to be the only output.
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
    // A directory under the history's name makes writing the file fail for any user, whereas
    // withdrawn permissions would not stop root.
    std::filesystem::create_directory(t.dir() / "VERLAUF.CSV");
    writeTimeFile(t.dir(), 4);
    t.start();
    // A fatal failure inside a helper only leaves the helper; the macro ends the test as well.
    ASSERT_NO_FATAL_FAILURE(turnDistractionOff(t));
    ASSERT_NO_FATAL_FAILURE(startMemorizeGradeOne(t));
    t.keys("Enter");
    // Enter alone gives an empty answer to each of the six tasks, which leads to the 0 of 82
    // points below. Waiting for the numbered task first keeps the prompt of the previous task from
    // being taken for the next one.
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
        "talvorex: VERLAUF.CSV konnte nicht geschrieben werden (dort steht ein Verzeichnis); "
        "1 Lauf fehlt im Verlauf.";
    // The message is longer than 80 characters, so no single row can hold it; joining the rows
    // without a separator closes the break.
    std::string all;
    for (const auto& r : rows) all += r;  // a long line wraps in the 80 columns
    const auto at = all.find(message);
    ASSERT_NE(at, std::string::npos) << t.screenDump();
    EXPECT_LT(at, all.find("[exit 0]"));
    EXPECT_EQ(all.find("H A U P T"), std::string::npos) << "the message must stand on the restored screen";
}

// Forty days of three memorize runs and one letters run: far more than 25 rows.
std::string tallHistory() {
    std::string csv =
        "Zeitpunkt,Art,Schwierigkeitsgrad,Punkte,Maximum,Prozentfaktor_Zeit,Störung,Wettbewerb\n";
    // Days 0 to 29 are 1 to 30 November, days 30 to 39 are 1 to 10 December. No day is left out,
    // which gives the 40 days in a row and the last date 10.12.2026 the tests look for.
    for (int d = 0; d < 40; ++d) {
        // The longest line, with a two-digit grade and two-digit points, takes 44 characters and
        // the terminating null.
        char line[96];
        for (int k = 0; k < 3; ++k) {
            // 3 * d + k numbers the memorize runs from 0 to 119, and the grades go round from 1 to
            // 15: day 4, k = 2 is run 14 and grade 15, the next run is grade 1 again.
            const int grade = 1 + (3 * d + k) % 15;
            std::snprintf(line, sizeof line, "2026-%s-%02dT%02d:00:00+01:00,M,%d,%d,%d,100,,0\n",
                          d < 30 ? "11" : "12", d < 30 ? d + 1 : d - 29, 9 + k, grade, (7 * d + k) % 40, 40);
            csv += line;
        }
        // At 20:00, after the day's memorize runs at 9, 10 and 11, so the lines stay in order of
        // time.
        std::snprintf(line, sizeof line, "2026-%s-%02dT20:00:00+01:00,B,3,%d,42,100,,0\n",
                      d < 30 ? "11" : "12", d < 30 ? d + 1 : d - 29, d % 43);
        csv += line;
    }
    return csv;
}

std::string withoutColours(std::string text) {
    // Expects sequences that end in m. "\x1b[31m" at 0 has its m at 4, so 4 + 1 - 0 = 5 bytes go.
    // The text then moves up, which is why the search goes on at the same position.
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at))
        text.erase(at, text.find('m', at) + 1 - at);
    return text;
}

TEST(EndToEndHistory, AHistoryTallerThanTheTerminalStopsInLessWithItsColours) {
    TmuxSession t;
    std::ofstream(t.dir() / "VERLAUF.CSV") << tallHistory();
    // Both variables are emptied so that the settings of whoever runs the tests cannot choose
    // another pager or other options for less.
    t.start("PAGER= LESS=", TmuxSession::Title::Keep, shellQuoted(TALVOREX_BINARY) + " --verlauf");
    ASSERT_TRUE(t.waitFor("An 40 Tagen in Folge geübt, zuletzt am 10.12.2026 (")) << t.screenDump();
    // less waits with its prompt in the last row, the first page above it.
    auto prompting = [&] {
        // Fetched anew on each call, so that the polling below sees the screen change.
        const auto rows = t.rows();
        return !rows.empty() && rows.back().starts_with(":");
    };
    // Up to 100 waits of 50 ms, about 5 s. Waiting for the text ":" would not do, since the
    // headings contain colons too; it has to begin the last row.
    for (int i = 0; i < 100 && !prompting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(prompting()) << t.screenDump();
    EXPECT_EQ(t.rows().size(), 25u) << t.screenDump();
    // The plan for today first, then the first kind.
    EXPECT_TRUE(t.rows()[0].starts_with("An 40 Tagen in Folge geübt, zuletzt am 10.12.2026 (vor "))
        << t.screenDump();
    EXPECT_TRUE(t.rows()[1].starts_with("Übung")) << t.screenDump();
    EXPECT_TRUE(t.rows()[2].starts_with("Merken ")) << t.screenDump();
    EXPECT_TRUE(t.rows()[3].starts_with("Buchstaben ")) << t.screenDump();
    // 40 days with three runs make 120, and 80 columns less 5 for label and axis leave room for
    // 75.
    EXPECT_EQ(t.rows()[5], "MERKEN und WIEDERGEBEN: die letzten 75 von 120 Läufen");
    bool coloured = false;
    for (const auto& row : t.cells()) {
        // Only chart rows have the axis right after a three-character percentage, as in "100%┤".
        if (textOf(row).find("%┤") != 3) continue;
        // Starts behind the axis; blanks and dots do not count, so the colour has to be on a mark
        // of a run.
        for (std::size_t c = 5; c < row.size(); ++c)
            coloured |= row[c].ch != " " && row[c].ch != "·" && row[c].fg >= 0;
    }
    EXPECT_TRUE(coloured) << "less shows the grades' colours";
    // This wait is meant to run out: the program must not have ended while less still shows the
    // first page.
    EXPECT_FALSE(t.waitFor("[exit", std::chrono::milliseconds(200))) << t.screenDump();
    t.keys("q");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
}

// One kind of the same history fits the 80 x 25 terminal: 24 rows, the prompt's row below free.
TEST(EndToEndHistory, OneKindFitsTheTerminalWithoutThePager) {
    for (const char* kind : {"M", "B"}) {
        SCOPED_TRACE(kind);
        TmuxSession t;
        std::ofstream(t.dir() / "VERLAUF.CSV") << tallHistory();
        // The sleep takes the shell's place once the chart is printed, so no exit line follows and
        // the rows stay as the program left them.
        t.start("PAGER= LESS=", TmuxSession::Title::Keep,
                shellQuoted(TALVOREX_BINARY) + " --verlauf " + kind + "; exec sleep 600");
        ASSERT_TRUE(t.waitFor("Vorschlag für den nächsten Lauf: Schwierigkeitsgrad ")) << t.screenDump();
        const auto rows = t.rows();
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_TRUE(rows[0].starts_with("An 40 Tagen in Folge geübt")) << t.screenDump();
        EXPECT_TRUE(rows[1].starts_with("Übung")) << t.screenDump();
        // One row higher than in the full history, because the table above lists one kind instead
        // of two.
        EXPECT_TRUE(
            rows[4].starts_with(kind[0] == 'M' ? "MERKEN und WIEDERGEBEN: " : "RECHNEN mit BUCHSTABEN: "))
            << t.screenDump();
        EXPECT_TRUE(rows[23].starts_with("Vorschlag für den nächsten Lauf: Schwierigkeitsgrad "))
            << t.screenDump();
        // An empty last row shows that less is not waiting there with its prompt.
        EXPECT_EQ(rows[24], "") << t.screenDump();
    }
}

// $PAGER gets the very text a pipe gets, with colours; a pager that is not there leaves the
// text printed as it is.
TEST(EndToEndHistory, ThePagerOfPagerGetsTheTextAndAMissingOneLeavesItPrinted) {
    TempDir tools;
    // The script writes its arguments to paged.args and the text it reads to paged.
    const std::filesystem::path paged = tools.path() / "paged", script = tools.path() / "pager";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" > " << shellQuoted(paged.string() + ".args")
                          << "\ncat > " << shellQuoted(paged.string()) << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string history = tallHistory();

    struct Case {
        const char* name;
        std::string environment;
        bool colours;
    };
    // The first PAGER is a command line, quoted once for whoever splits it and once more for the
    // shell that sets the variable. The script joins its arguments with blanks, so -x and 'y z'
    // are recorded as "-x y z".
    const Case cases[] = {
        {"a command line", "PAGER=" + shellQuoted(shellQuoted(script.string()) + " -x 'y z'"), true},
        {"without colours", "NO_COLOR=1 PAGER=" + shellQuoted(script.string()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise the text of the previous case could pass for this one's.
        std::filesystem::remove(paged);
        TmuxSession t;
        std::ofstream(t.dir() / "VERLAUF.CSV") << history;
        t.start(c.environment, TmuxSession::Title::Keep, shellQuoted(TALVOREX_BINARY) + " --verlauf");
        ASSERT_TRUE(t.waitForExit()) << t.screenDump();
        EXPECT_EQ(t.exitStatus(), 0);
        // COLUMNS matches the 80 columns of the session, so that both texts are laid out to the
        // same width, and cat makes the output a pipe.
        const std::string piped =
            runCommand("cd " + shellQuoted(t.dir().string()) + " && env LANG=C.UTF-8 COLUMNS=80 " +
                       shellQuoted(TALVOREX_BINARY) + " --verlauf </dev/null | cat");
        const std::string text = fileText(paged);
        EXPECT_EQ(text.find("\x1b[") != std::string::npos, c.colours);
        EXPECT_EQ(withoutColours(text), piped);
        // The script's printf ends with a newline even without arguments, hence "\n" for the plain
        // path.
        EXPECT_EQ(fileText(paged.string() + ".args"), c.colours ? "-x y z\n" : "\n");
    }

    TmuxSession t;
    std::ofstream(t.dir() / "VERLAUF.CSV") << history;
    t.start("PAGER=/nicht/da/pager", TmuxSession::Title::Keep, shellQuoted(TALVOREX_BINARY) + " --verlauf");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
    EXPECT_TRUE(t.waitFor("W = Wettbewerb, PfZ = Prozentfaktor_Zeit", std::chrono::milliseconds(500)))
        << t.screenDump();
}

// A sparse file of a terabyte in the place of the history or of a best-values file: one line
// and exit code 1, at once, with no memory to speak of.
TEST(EndToEndHistory, HugeFilesEndTheOptionsWithOneLineAndExitCodeOne) {
    TempDir dir;
    std::ofstream(dir.path() / "VERLAUF.CSV") << "x";
    // resize_file needs an existing file, which is why one byte is written first. It sets the size
    // to 2^40 bytes without writing them.
    std::filesystem::resize_file(dir.path() / "VERLAUF.CSV", 1ull << 40);
    std::ofstream(dir.path() / "BEST_Mer.ERG") << "x";
    std::filesystem::resize_file(dir.path() / "BEST_Mer.ERG", 1ull << 40);
    const std::string run =
        "cd " + shellQuoted(dir.path().string()) + " && env LANG=C.UTF-8 " + shellQuoted(TALVOREX_BINARY);
    int code = -1;
    // The order of the redirections matters: standard error goes to the captured output first, and
    // only then is standard output dropped. The other way round both would be lost.
    EXPECT_EQ(runCommand(run + " --verlauf 2>&1 >/dev/null </dev/null", &code),
              "talvorex: VERLAUF.CSV ist mit über 128 MiB zu groß für einen Verlauf.\n");
    EXPECT_EQ(code, 1);
    // The file that is too large is skipped and the heading still printed, yet the exit code is 1.
    EXPECT_EQ(runCommand(run + " --export 2>&1 </dev/null", &code),
              "Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n"
              "talvorex: BEST_Mer.ERG ist mit über 1 MB zu groß für Bestwerte, übersprungen.\n");
    EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace tvx::test
