#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

TEST(EndToEndBests, TheSaveMenuAndTheListOfAnEmptyFile) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Mer.ERG"), 39u);
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "BEST_Sp.ERG"), 37u);
    EXPECT_EQ(std::filesystem::file_size(t.dir() / "ERGEBNIS.TXT"), 0u);

    t.keys("s");
    ASSERT_TRUE(t.waitFor("S P E I C H E R N")) << t.screenDump();
    auto rows = t.rows();
    ASSERT_GE(rows.size(), 19u);
    EXPECT_NE(rows[11].find("Beste        Ergebnisse SPEICHERN                    <S>"), std::string::npos)
        << t.screenDump();
    EXPECT_NE(rows[18].find("Zurück zum HAUPTMENUE                              <Esc>"), std::string::npos);
    auto cells = t.cells();
    EXPECT_EQ(cells[3][31].ch, "S");
    EXPECT_EQ(cells[3][31].fg, 1);  // red (ANSI 1) on light grey
    EXPECT_EQ(cells[3][31].bg, 7);

    t.keys("z");
    ASSERT_TRUE(t.waitFor("Aufgabenart")) << t.screenDump();
    t.keys("g");
    ASSERT_TRUE(t.waitFor("Zurück zum MENUE SPEICHERN mit RETURN")) << t.screenDump();
    EXPECT_NE(t.rows()[8].find(" Zurück zum MENUE SPEICHERN mit RETURN"), std::string::npos)
        << t.screenDump();
    EXPECT_NE(t.rows()[1].find("Gespeicherte Bestwerte zu SPIEL mit GRUNDRECHENARTEN"), std::string::npos);
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("S P E I C H E R N")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
}

}  // namespace
}  // namespace tvx::test
