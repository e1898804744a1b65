#include "history/history_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "history/run_history.h"

namespace tvx {
namespace {

// Days since 1970-01-01.
constexpr std::int32_t k1Dec2026 = 20788;
constexpr std::int32_t k2Dec2026 = k1Dec2026 + 1;

// Two kinds, several grades, a gap of more than two weeks, one line that cannot be read.
const std::string kFixture = std::string(kHistoryHeader) + "\n" +
                             "2026-11-02T19:05:00+01:00,M,1,82,82,100,,0\n"
                             "2026-11-02T19:20:00+01:00,M,2,60,93,100,T,0\n"
                             "2026-11-03T07:45:30+01:00,M,2,93,93,100,,0\n"
                             "2026-11-20T20:00:00+01:00,M,3,51,102,80,E,1\n"
                             "2026-11-21T20:00:00+01:00,M,10,-24,174,100,,0\n"
                             "2026-11-25T12:00:00+01:00,G,1,20,48,100,,0\n"
                             "2026-11-25T12:30:00+01:00,G,8,216,216,150,,1\n"
                             "2026-11-26T10:00:00+01:00,G,9,10,240,100,,0\n"
                             "2026-11-30T08:00:00+01:00,M,3,95,102,100,T,0\n";

std::string render(const std::string& csv, int width, std::optional<ExerciseKind> only = std::nullopt,
                   std::int32_t today = k2Dec2026, bool colour = false, bool unicode = true) {
    return renderHistory(parseHistory(csv), only, {width, colour, unicode}, today);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string repeated(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(HistoryChart, TwoKindsAtFortyColumns) {
    const std::string axis = "    └" + repeated("─", 35);
    const std::string expected =
        "MERKEN und WIEDERGEBEN\n"
        "6 Läufe vom 02.11.2026 bis 30.11.2026\n"
        "100%┤12\n"
        " 90%┤                                  3\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤2\n"
        " 50%┤                     3\n"
        " 40%┤\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤                       A\n" +
        axis +
        "\n"
        "     02.11.2026               30.11.2026\n"
        "Zeichen = Schwierigkeitsgrad: 1 2 3 A=10\n"
        "\n"
        "Die letzten 6 Läufe:\n"
        "Datum    Zeit  Gr   Punkte    %  PfZ S W\n"
        "02.11.26 19:05  1    82/82 100%  100\n"
        "02.11.26 19:20  2    60/93  65%  100 T\n"
        "03.11.26 07:45  2    93/93 100%  100\n"
        "20.11.26 20:00  3   51/102  50%   80 E W\n"
        "21.11.26 20:00 10  -24/174 -14%  100\n"
        "30.11.26 08:00  3   95/102  93%  100 T\n"
        "Bestes in den letzten 30 Tagen:\n"
        "95 von 102 Punkten, Grad 3, 30.11.2026\n"
        "\n"
        "SPIEL mit GRUNDRECHENARTEN\n"
        "2 Läufe am 25.11.2026\n"
        "100%┤8\n"
        " 90%┤\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤\n"
        " 50%┤\n"
        " 40%┤1\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤\n" +
        axis +
        "\n"
        "     25.11.2026\n"
        "Zeichen = Schwierigkeitsgrad: 1 8\n"
        "\n"
        "Die letzten 2 Läufe:\n"
        "Datum    Zeit  Gr   Punkte    %  PfZ S W\n"
        "25.11.26 12:00  1    20/48  42%  100\n"
        "25.11.26 12:30  8  216/216 100%  150   W\n"
        "Bestes in den letzten 30 Tagen:\n"
        "216 von 216 Punkten, Grad 8, 25.11.2026\n"
        "\n"
        "Gr = Schwierigkeitsgrad, S = Störung,\n"
        "W = Wettbewerb, PfZ = Prozentfaktor_Zeit\n"
        "1 unlesbare Zeile übersprungen.\n";
    EXPECT_EQ(render(kFixture, 40), expected);
}

TEST(HistoryChart, AWiderTerminalSpreadsTheDatesOverItsWidth) {
    const auto out = lines(render(kFixture, 120, ExerciseKind::Memorize));
    ASSERT_GE(out.size(), 16u);
    // Columns: 2 Nov at 0, 3 Nov at 114 / 28 = 4, 20 Nov at 18 x 114 / 28 = 73,
    // 21 Nov at 77, 30 Nov at 114, the last of the 115 plot columns.
    EXPECT_EQ(out[2], "100%┤1   2");
    EXPECT_EQ(out[3], " 90%┤" + std::string(114, ' ') + "3");
    EXPECT_EQ(out[7], " 50%┤" + std::string(73, ' ') + "3");
    EXPECT_EQ(out[12], "  0%┤" + std::string(77, ' ') + "A");
    EXPECT_EQ(out[13], "    └" + repeated("─", 115));
    EXPECT_EQ(out[14], "     02.11.2026" + std::string(95, ' ') + "30.11.2026");
    // The kind asked for alone.
    for (const std::string& l : out) EXPECT_EQ(l.find("SPIEL"), std::string::npos) << l;
}

TEST(HistoryChart, NarrowTerminalsGetTheFortyColumnChartAndNoLineIsWider) {
    std::string csv;
    for (int g = 1; g <= 15; ++g)
        csv += "2026-11-" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "T10:00:00+01:00,M," +
               std::to_string(g) + ",237,237,9999,L,1\n";
    const std::string at40 = render(csv, 40);
    EXPECT_EQ(render(csv, 12), at40);
    for (const std::string& l : lines(at40)) {
        std::size_t columns = 0;
        for (unsigned char c : l) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 40u) << l;
    }
    // The legend goes on in a second row when the first is full.
    EXPECT_NE(at40.find("Zeichen = Schwierigkeitsgrad: 1 2 3 4 5\n  6 7 8 9 A=10 B=11"), std::string::npos)
        << at40;
}

TEST(HistoryChart, EachGradeHasItsColourOnAColourTerminalAndNoEscapeOtherwise) {
    const std::string coloured = render(kFixture, 40, ExerciseKind::Arithmetic, k2Dec2026, true);
    EXPECT_NE(coloured.find("100%┤\x1b[1;32m8\x1b[0m\n"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find(" 40%┤\x1b[32m1\x1b[0m\n"), std::string::npos);
    EXPECT_NE(coloured.find("25.11.26 12:30 \x1b[1;32m 8\x1b[0m  216/216"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[1mSPIEL mit GRUNDRECHENARTEN\x1b[0m\n"), std::string::npos);
    EXPECT_EQ(render(kFixture, 40).find('\x1b'), std::string::npos);
}

TEST(HistoryChart, WithoutUtf8TheChartIsPlainAscii) {
    const std::string plain = render(kFixture, 40, std::nullopt, k2Dec2026, false, false);
    for (unsigned char c : plain) ASSERT_LT(c, 0x80) << plain;
    const auto out = lines(plain);
    EXPECT_EQ(out[1], "6 Laeufe vom 02.11.2026 bis 30.11.2026");
    EXPECT_EQ(out[2], "100%|12");
    EXPECT_EQ(out[13], "    +" + std::string(35, '-'));
    EXPECT_NE(plain.find("1 unlesbare Zeile uebersprungen.\n"), std::string::npos);
}

TEST(HistoryChart, TheTableKeepsTheLastTenRunsInTheirOrder) {
    std::string csv;
    for (int i = 1; i <= 12; ++i)
        csv += "2026-11-30T10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00+01:00,B,1," +
               std::to_string(2 * i) + ",42,100,,0\n";
    const auto out = lines(render(csv, 40));
    auto heading = std::find(out.begin(), out.end(), "Die letzten 10 Läufe:");
    ASSERT_NE(heading, out.end());
    ASSERT_GE(out.end() - heading, 12);
    EXPECT_EQ(heading[2], "30.11.26 10:03  1     6/42  14%  100");
    EXPECT_EQ(heading[11], "30.11.26 10:12  1    24/42  57%  100");
    EXPECT_EQ(heading[12], "Bestes in den letzten 30 Tagen:");
}

TEST(HistoryChart, TheBestOfTheLast30DaysCountsTodayAnd29DaysBefore) {
    // 2 Dec: the window starts on 3 Nov.
    const std::string csv =
        "2026-11-02T10:00:00+01:00,B,9,138,138,100,,0\n"  // a day too early
        "2026-11-03T10:00:00+01:00,B,2,40,54,100,,0\n"
        "2026-11-20T10:00:00+01:00,B,3,40,66,100,,1\n"     // as many points, later: not the best
        "2026-12-03T10:00:00+01:00,B,9,100,138,100,,0\n";  // after today (a clock set wrong)
    const auto out = lines(render(csv, 40));
    ASSERT_GE(out.size(), 5u);
    // Followed by a blank line and the two lines of abbreviations.
    EXPECT_EQ(out.end()[-5], "Bestes in den letzten 30 Tagen:");
    EXPECT_EQ(out.end()[-4], "40 von 54 Punkten, Grad 2, 03.11.2026");

    const auto later = lines(render(csv, 40, std::nullopt, k2Dec2026 + 60));
    ASSERT_GE(later.size(), 4u);
    EXPECT_EQ(later.end()[-4], "In den letzten 30 Tagen kein Lauf.");
}

TEST(HistoryChart, EmptyHistoriesAndMissingKindsSaySoInOneLine) {
    EXPECT_EQ(render("", 80), "Der Verlauf ist noch leer.\n");
    EXPECT_EQ(render(std::string(kHistoryHeader) + "\n", 80), "Der Verlauf ist noch leer.\n");
    EXPECT_EQ(render("kaputt\n\n,,,\n", 80),
              "Der Verlauf ist noch leer.\n2 unlesbare Zeilen übersprungen.\n");
    EXPECT_EQ(render(kFixture, 80, ExerciseKind::Windows),
              "Noch kein Lauf zu MERKEN und WIEDERGEBEN (mit Fenstern) im Verlauf.\n1 unlesbare Zeile "
              "übersprungen.\n");
}

}  // namespace
}  // namespace tvx
