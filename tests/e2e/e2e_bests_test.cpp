// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

// Drives the program through a tmux terminal with keystrokes and compares the rows and cells it
// draws with the expected German text. A step waits for text of the next screen before the next
// key is sent, because the program draws in its own time. File sizes are checked beside the
// screen: one test begins without result files, the other with a damaged one that must come
// through the whole session unchanged.
TEST(EndToEndBests, TheSaveMenuAndTheListOfAnEmptyFile) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    // The sizes are read only once the main menu is up, when the files must exist. The 37 bytes
    // are there before any game; the arithmetic test expects 2 * 37 after one.
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 39u);
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Sp.ERG"), 37u);
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "ERGEBNIS.TXT"), 0u);

    t.keys("s");
    ASSERT_TRUE(t.waitFor("S P E I C H E R N")) << t.screenDump();
    auto rows = t.rows();
    // Keeps rows[11] and rows[18] below within range.
    ASSERT_GE(rows.size(), 19u);
    EXPECT_NE(rows[11].find("Beste        Ergebnisse SPEICHERN                    <S>"), std::string::npos)
        << t.screenDump();
    EXPECT_NE(rows[18].find("Zurück zum HAUPTMENUE                              <Esc>"), std::string::npos);
    auto cells = t.cells();
    // Cells are indexed row first and from zero, so this is the fourth row and the 32nd column.
    EXPECT_EQ(cells[3][31].ch, "S");
    EXPECT_EQ(cells[3][31].fg, 1);  // red (ANSI 1) on light grey
    EXPECT_EQ(cells[3][31].bg, 7);

    t.keys("z");
    ASSERT_TRUE(t.waitFor("Aufgabenart")) << t.screenDump();
    t.keys("g");
    ASSERT_TRUE(t.waitFor("Zurück zum MENUE SPEICHERN mit RETURN")) << t.screenDump();
    // waitFor accepts the text anywhere; this pins it to the ninth row.
    EXPECT_NE(t.rows()[8].find(" Zurück zum MENUE SPEICHERN mit RETURN"), std::string::npos)
        << t.screenDump();
    EXPECT_NE(t.rows()[1].find("Gespeicherte Bestwerte zu SPIEL mit GRUNDRECHENARTEN"), std::string::npos);
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("S P E I C H E R N")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
}

// A best the end of the program could not write is the user's to keep: it is printed on the
// terminal the shell gets back, after the program's screen is gone.
TEST(EndToEndBests, ABestNoFileCouldTakeIsPrintedAfterTheTerminalIsRestored) {
    TmuxSession t;
    // The factor 4 returns at the end of the message expected on the restored terminal.
    writeTimeFile(t.dir(), 4);
    std::ofstream(t.dir() / "BEST_Mer.ERG") << std::string(10, 'x');  // no whole record
    t.start();
    ASSERT_TRUE(t.waitFor("BEST_Mer.ERG im aktuellen")) << t.screenDump();
    t.keys("Enter");
    // A fatal failure inside a helper ends only that helper; the macro ends the test too.
    ASSERT_NO_FATAL_FAILURE(turnDistractionOff(t));
    ASSERT_NO_FATAL_FAILURE(startMemorizeGradeOne(t));
    ASSERT_NO_FATAL_FAILURE(typeBackMemorizeRun(t));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("vergleichen?")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor("zurück zum HAUPTMENUE")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Programm wirklich beenden?")) << t.screenDump();
    t.keys("j");
    // The message shown at the start comes a second time, now that the program tries to save on
    // its way out.
    ASSERT_TRUE(t.waitFor("BEST_Mer.ERG im aktuellen")) << t.screenDump();
    t.keys("Enter");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
    // The expected message has 84 characters, so its last four, "it 4", fall on the next row.
    // Joining the rows without a separator lets find see it whole.
    std::string all;
    for (const auto& r : t.rows()) all += r;  // a long line wraps in the 80 columns
    const auto at =
        all.find("talvorex: nicht gespeichert: MERKEN und WIEDERGEBEN, 82 Punkte, Prozentfaktor_Zeit 4");
    ASSERT_NE(at, std::string::npos) << t.screenDump();
    EXPECT_LT(at, all.find("[exit 0]"));
    EXPECT_EQ(all.find("H A U P T"), std::string::npos) << "the line must stand on the restored screen";
    // Still the ten bytes written above: the damaged file was neither replaced nor extended.
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 10u);
}

}  // namespace
}  // namespace tvx::test
