// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "history/run_history.h"
#include "memorize/memorize_menu.h"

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

// One line of the history, on day `day` of November 2026 (32 and on run into December).
std::string run(char kind, int day, int grade, int score, int maximum, int competition = 0,
                const char* time = "10:00") {
    char buf[96];
    const int month = day > 30 ? 12 : 11;
    std::snprintf(buf, sizeof buf, "2026-%02d-%02dT%s:00+01:00,%c,%d,%d,%d,100,,%d\n", month,
                  day > 30 ? day - 30 : day, time, kind, grade, score, maximum, competition);
    return buf;
}

// A point of a chart: its plot column, its band (0 to 10) and what is drawn there.
struct Point {
    int column, band;
    char mark;
    std::string sgr;  // the colour it was drawn in, empty without colours
};

// The points of the n-th chart in the output.
std::vector<Point> chartPoints(const std::string& out, int n = 0) {
    const std::vector<std::string> all = lines(out);
    auto top = all.begin();
    for (int k = 0; k <= n; ++k) {
        top = std::find_if(k == 0 ? all.begin() : top + 1, all.end(),
                           [](const std::string& l) { return l.starts_with("100%┤"); });
        if (top == all.end()) return {};
    }
    std::vector<Point> points;
    for (int band = 10; band >= 0; --band, ++top) {
        const std::string& row = *top;
        std::string sgr;
        int column = 0;
        for (std::size_t i = std::string("100%┤").size(); i < row.size(); ++i) {
            if (row[i] == '\x1b') {
                const std::size_t m = row.find('m', i);
                sgr = row.substr(i + 2, m - i - 2);
                if (sgr == "0") sgr.clear();
                i = m;
                continue;
            }
            if (row[i] != ' ') points.push_back({column, band, row[i], sgr});
            ++column;
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.column < b.column; });
    return points;
}

// The line that follows the first line equal to `line`.
std::string lineAfter(const std::string& out, const std::string& line, int offset = 1) {
    const std::vector<std::string> all = lines(out);
    auto at = std::find(all.begin(), all.end(), line);
    if (at == all.end() || all.end() - at <= offset) return "(no line \"" + line + "\")";
    return at[offset];
}

TEST(HistoryChart, TwoKindsAtFortyColumns) {
    // The six memorize runs have a column each, six apart; the two game runs of one day stand at
    // the two ends of the axis, which names their day once.
    const std::string axis = "    └┬" + repeated("─", 11) + "┬" + repeated("─", 17) + "┬" + repeated("─", 4);
    const std::string expected =
        "An 1 Tag in Folge geübt, zuletzt am\n"
        "30.11.2026.\n"
        "\n"
        "MERKEN und WIEDERGEBEN\n"
        "6 Läufe vom 02.11.2026 bis 30.11.2026\n"
        "100%┤1           2\n"
        " 90%┤                              3\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤      2\n"
        " 50%┤                  3\n"
        " 40%┤\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤                        0\n" +
        axis +
        "\n"
        "     02.11.26    03.11.26   30.11.26\n"
        "Zeichen = Schwierigkeitsgrad: 1 2 3 0=10\n"
        "\n"
        "Die letzten 6 Läufe:\n"
        "Datum    Zeit  Gr   Punkte    %  PfZ S W\n"
        "02.11.26 19:05  1    82/82 100%  100\n"
        "02.11.26 19:20  2    60/93  65%  100 T\n"
        "03.11.26 07:45  2    93/93 100%  100\n"
        "20.11.26 20:00  3   51/102  50%   80 E W\n"
        "21.11.26 20:00 10  -24/174 -14%  100\n"
        "30.11.26 08:00  3   95/102  93%  100 T\n"
        "Vorschlag für den nächsten Lauf:\n"
        "Schwierigkeitsgrad 3.\n"
        "Bestes in den letzten 30 Tagen:\n"
        "93 von 93 Punkten (100%), Grad 2,\n"
        "03.11.2026\n"
        "\n"
        "SPIEL mit GRUNDRECHENARTEN\n"
        "2 Läufe am 25.11.2026\n"
        "100%┤                                  8\n"
        " 90%┤\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤\n"
        " 50%┤\n"
        " 40%┤1\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤\n"
        "    └┬" +
        repeated("─", 34) +
        "\n"
        "     25.11.26\n"
        "Zeichen = Schwierigkeitsgrad: 1 8\n"
        "\n"
        "Die letzten 2 Läufe:\n"
        "Datum    Zeit  Gr   Punkte    %  PfZ S W\n"
        "25.11.26 12:00  1    20/48  42%  100\n"
        "25.11.26 12:30  8  216/216 100%  150   W\n"
        "Vorschlag für den nächsten Lauf:\n"
        "Schwierigkeitsgrad 8.\n"
        "Bestes in den letzten 30 Tagen:\n"
        "216 von 216 Punkten (100%), Grad 8,\n"
        "25.11.2026\n"
        "\n"
        "Gr = Schwierigkeitsgrad, S = Störung,\n"
        "W = Wettbewerb, PfZ = Prozentfaktor_Zeit\n"
        "1 unlesbare Zeile übersprungen.\n";
    EXPECT_EQ(render(kFixture, 40), expected);
}

TEST(HistoryChart, EveryRunHasAColumnOfItsOwnWhileThereIsRoom) {
    // 40 columns leave 35 for the runs.
    struct Case {
        int runs;
        std::vector<int> columns;  // of the runs' points, in run order
    };
    auto range = [](int from, int to, int step) {
        std::vector<int> v;
        for (int c = from; c <= to; c += step) v.push_back(c);
        return v;
    };
    const Case cases[] = {
        {1, {0}}, {2, {0, 34}}, {6, range(0, 30, 6)}, {18, range(0, 34, 2)}, {35, range(0, 34, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        std::string csv;
        // Each run a band of its own in turn, so that every point can be told by its band.
        for (int i = 0; i < c.runs; ++i) csv += run('B', 1 + i % 28, 1 + i % 9, 4 * (i % 11), 40);
        const std::vector<Point> points = chartPoints(render(csv, 40));
        ASSERT_EQ(points.size(), c.columns.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].column, c.columns[i]) << "run " << i;
            EXPECT_EQ(points[i].band, static_cast<int>(i % 11)) << "run " << i;
            EXPECT_EQ(points[i].mark, static_cast<char>('1' + i % 9)) << "run " << i;
        }
    }
}

TEST(HistoryChart, RunsBeyondTheColumnsShareThemEvenlyAndAColumnShowsItsBest) {
    // 70 runs in 35 columns: runs 2c and 2c + 1 share column c. The pairs rank by their share
    // of the maximum, then by points, and an exact tie goes to the later run.
    struct Pair {
        const char* rule;
        int grade1, score1, max1, grade2, score2, max2;
        char mark;
        int band;
    };
    const Pair pairs[] = {
        {"share before points", 1, 40, 42, 3, 50, 66, '1', 10},
        {"share before points, the better one later", 3, 50, 66, 1, 40, 42, '1', 10},
        {"equal share: more points", 3, 33, 66, 1, 21, 42, '3', 5},
        {"equal share: more points later", 1, 21, 42, 3, 33, 66, '3', 5},
        {"exact tie: the later run", 1, 21, 42, 2, 21, 42, '2', 5},
    };
    std::string csv;
    for (int c = 0; c < 35; ++c) {
        const Pair& p = pairs[c % 5];
        csv += run('B', 1 + c % 28, p.grade1, p.score1, p.max1);
        csv += run('B', 1 + c % 28, p.grade2, p.score2, p.max2);
    }
    const std::vector<Point> points = chartPoints(render(csv, 40));
    ASSERT_EQ(points.size(), 35u);
    for (int c = 0; c < 35; ++c) {
        const Pair& p = pairs[c % 5];
        EXPECT_EQ(points[static_cast<std::size_t>(c)].column, c) << p.rule;
        EXPECT_EQ(points[static_cast<std::size_t>(c)].mark, p.mark) << p.rule;
        EXPECT_EQ(points[static_cast<std::size_t>(c)].band, p.band) << p.rule;
    }

    // 36 runs in 35 columns: the columns stay filled, none shows two points.
    std::string more;
    for (int i = 0; i < 36; ++i) more += run('B', 1, 1, i, 40);
    const std::vector<Point> shared = chartPoints(render(more, 40));
    ASSERT_EQ(shared.size(), 35u);
    for (int c = 0; c < 35; ++c) EXPECT_EQ(shared[static_cast<std::size_t>(c)].column, c);
}

TEST(HistoryChart, DatesStandBeneathTheStartTheEndAndNewDaysWhereThereIsRoom) {
    // Three runs a day over 40 days in 75 columns: every column holds one or two runs.
    std::string csv;
    for (int d = 1; d <= 40; ++d)
        for (const char* t : {"08:00", "12:00", "18:00"}) csv += run('B', d, 1, 30, 42, 0, t);
    const std::vector<std::string> out = lines(render(csv, 80));
    auto axisAt =
        std::find_if(out.begin(), out.end(), [](const std::string& l) { return l.starts_with("    └"); });
    ASSERT_NE(axisAt, out.end());
    ASSERT_NE(axisAt + 1, out.end());
    // The axis as one character a column, and the dates beneath it.
    std::vector<std::string> axis;
    for (std::size_t i = std::string("    └").size(); i < axisAt->size(); i += std::string("─").size())
        axis.push_back(axisAt->substr(i, std::string("─").size()));
    ASSERT_EQ(axis.size(), 75u);
    const std::string dates = axisAt[1].substr(5);
    std::vector<std::pair<int, std::string>> labels;  // where each date starts, and the date
    for (std::size_t i = dates.find_first_not_of(' '); i != std::string::npos;
         i = dates.find_first_not_of(' ', i + 8))
        labels.push_back({static_cast<int>(i), dates.substr(i, 8)});
    ASSERT_GE(labels.size(), 4u) << dates;
    EXPECT_EQ(labels.front(), (std::pair<int, std::string>{0, "01.11.26"}));
    EXPECT_EQ(labels.back(), (std::pair<int, std::string>{67, "10.12.26"}));  // ends under column 74
    EXPECT_EQ(axis[0], "┬");
    EXPECT_EQ(axis[74], "┬");
    int ticks = 0;
    for (const std::string& a : axis) ticks += a == "┬";
    EXPECT_EQ(ticks, static_cast<int>(labels.size()));
    for (std::size_t k = 1; k + 1 < labels.size(); ++k) {
        SCOPED_TRACE(labels[k].second);
        EXPECT_GE(labels[k].first, labels[k - 1].first + 10);  // two blanks at least
        EXPECT_EQ(axis[static_cast<std::size_t>(labels[k].first)], "┬");
        // The column under the date holds the first run of that day: 120 runs in 75 columns put
        // run r in column r * 75 / 120, and day d starts with run 3 (d - 1).
        const int day = std::stoi(labels[k].second.substr(0, 2)) + (labels[k].second[4] == '2' ? 30 : 0);
        const int firstRun = 3 * (day - 1);
        EXPECT_EQ(labels[k].first, firstRun * 75 / 120);
        EXPECT_NE((firstRun - 1) * 75 / 120, labels[k].first) << "the day begins in an earlier column";
    }
    EXPECT_GE(labels.back().first, labels[labels.size() - 2].first + 10);
}

TEST(HistoryChart, GradesAreDrawnWithTheKeysOfTheirMenus) {
    std::string memorize;
    for (int g = 1; g <= 15; ++g) memorize += run('M', g, g, 10, 10);
    const std::string out = render(memorize, 80);
    const std::vector<Point> points = chartPoints(out);
    ASSERT_EQ(points.size(), 15u);
    for (int g = 1; g <= 15; ++g) {
        SCOPED_TRACE(g);
        const char mark = points[static_cast<std::size_t>(g - 1)].mark;
        EXPECT_EQ(memorizeGradeForKey(mark), g) << mark;
        EXPECT_EQ(gradeKey(ExerciseKind::Memorize, g), mark);
    }
    EXPECT_NE(out.find("\nZeichen = Schwierigkeitsgrad: 1 2 3 4 5 6 7 8 9 0=10 A=11 B=12 C=13 D=14 E=15\n"),
              std::string::npos)
        << out;

    // The other menus choose their grades with the digits.
    for (auto [kind, grades] : {std::pair{'F', 3}, std::pair{'B', 9}, std::pair{'G', 8}}) {
        SCOPED_TRACE(kind);
        std::string csv;
        std::string legend = "Zeichen = Schwierigkeitsgrad:";
        for (int g = 1; g <= grades; ++g) {
            csv += run(kind, g, g, 10, 10);
            legend += " " + std::to_string(g);
        }
        const std::string other = render(csv, 80);
        const std::vector<Point> marks = chartPoints(other);
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(grades));
        for (int g = 1; g <= grades; ++g) EXPECT_EQ(marks[static_cast<std::size_t>(g - 1)].mark, '0' + g);
        EXPECT_NE(other.find("\n" + legend + "\n"), std::string::npos) << other;
    }
}

TEST(HistoryChart, GradeColoursReadOnDarkAndLightBackgroundsAndAgreeEverywhere) {
    std::string csv;
    for (int g = 1; g <= 15; ++g) csv += run('M', g, g, 10, 10);
    const std::string out = render(csv, 80, std::nullopt, k2Dec2026, true);
    const std::vector<Point> points = chartPoints(out);
    ASSERT_EQ(points.size(), 15u);
    std::set<std::string> looks;
    for (int g = 1; g <= 15; ++g) {
        const std::string& sgr = points[static_cast<std::size_t>(g - 1)].sgr;
        SCOPED_TRACE("grade " + std::to_string(g) + ": " + sgr);
        looks.insert(sgr);
        int foreground = 0;
        std::istringstream parts(sgr);
        for (std::string p; std::getline(parts, p, ';');) {
            const int n = std::stoi(p);
            // No white, grey or black (nor bright white or bright black), no reverse, faint or
            // hidden text, no background: what a light or a dark background would swallow.
            EXPECT_TRUE(n == 1 || n == 4 || (n >= 31 && n <= 36)) << n;
            if (n >= 30) foreground = n;
        }
        EXPECT_NE(foreground, 0) << "every grade has a colour of its own";
        // The legend and the table show the grade in the same colour.
        const std::string item = std::string(1, points[static_cast<std::size_t>(g - 1)].mark) +
                                 (g >= 10 ? "=" + std::to_string(g) : std::string());
        EXPECT_NE(out.find(" \x1b[" + sgr + "m" + item + "\x1b[0m"), std::string::npos);
        if (g > 5) {  // the last ten runs
            char cell[16];
            std::snprintf(cell, sizeof cell, "%2d", g);
            EXPECT_NE(out.find(":00 \x1b[" + sgr + "m" + cell + "\x1b[0m "), std::string::npos);
        }
    }
    EXPECT_EQ(looks.size(), 15u) << "two grades look alike";
    EXPECT_EQ(render(csv, 80).find('\x1b'), std::string::npos);
}

TEST(HistoryChart, TheBestOfTheLast30DaysIsTheBestShareThenMorePointsThenTheLaterRun) {
    // Today is 2 Dec: the window starts on 3 Nov.
    struct Case {
        const char* rule;
        std::string csv;
        std::string best;  // the line under the heading
    };
    const Case cases[] = {
        {"the share, not the points",
         run('M', 10, 3, 99, 102) + run('M', 11, 1, 82, 82) + run('M', 12, 3, 98, 102),
         "82 von 82 Punkten (100%), Grad 1, 11.11.2026"},
        // 197 of 199 rounds to 99 % as well, and has more points.
        {"the share exactly, not rounded", run('M', 10, 1, 197, 199) + run('M', 11, 1, 99, 100),
         "99 von 100 Punkten (99%), Grad 1, 11.11.2026"},
        {"equal shares: more points", run('B', 10, 3, 33, 66) + run('B', 11, 1, 21, 42),
         "33 von 66 Punkten (50%), Grad 3, 10.11.2026"},
        {"equal shares, more points later", run('B', 10, 1, 21, 42) + run('B', 11, 3, 33, 66),
         "33 von 66 Punkten (50%), Grad 3, 11.11.2026"},
        {"an exact tie: the later run", run('B', 10, 2, 21, 42) + run('B', 11, 2, 21, 42, 1),
         "21 von 42 Punkten (50%), Grad 2, 11.11.2026"},
        {"29 days before today counts, 30 and a day after today do not",
         run('B', 2, 9, 138, 138) + run('B', 3, 2, 40, 54) + run('B', 33, 9, 100, 100),
         "40 von 54 Punkten (74%), Grad 2, 03.11.2026"},
        {"negative memorize points", run('M', 20, 10, -24, 174) + run('M', 21, 10, -30, 174),
         "-24 von 174 Punkten (-14%), Grad 10, 20.11.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string out = render(c.csv, 80);
        EXPECT_EQ(lineAfter(out, "Bestes in den letzten 30 Tagen:"), c.best) << out;
    }
    const std::string old = render(run('B', 2, 9, 138, 138), 80);
    EXPECT_NE(old.find("\nIn den letzten 30 Tagen kein Lauf.\n"), std::string::npos) << old;
}

TEST(HistoryChart, TheStreakCountsTheDaysInARowThatEndWithTheLatestRun) {
    struct Case {
        const char* name;
        std::string csv;
        std::string streak;
    };
    const Case cases[] = {
        {"one run", run('M', 30, 1, 5, 10), "An 1 Tag in Folge geübt, zuletzt am 30.11.2026."},
        {"several runs and kinds a day",
         run('M', 10, 1, 5, 10) + run('G', 10, 1, 5, 10) + run('B', 11, 1, 5, 10) + run('F', 12, 1, 5, 10) +
             run('F', 12, 2, 5, 10),
         "An 3 Tagen in Folge geübt, zuletzt am 12.11.2026."},
        {"a day left out ends it",
         run('M', 1, 1, 5, 10) + run('M', 2, 1, 5, 10) + run('M', 4, 1, 5, 10) + run('B', 5, 1, 5, 10),
         "An 2 Tagen in Folge geübt, zuletzt am 05.11.2026."},
        {"over the month's end", run('M', 29, 1, 5, 10) + run('M', 30, 1, 5, 10) + run('M', 31, 1, 5, 10),
         "An 3 Tagen in Folge geübt, zuletzt am 01.12.2026."},
        // A clock set wrong for a day: the streak ends at the date of the run recorded last.
        {"the run recorded last",
         run('M', 10, 1, 5, 10) + run('M', 11, 1, 5, 10) + run('M', 25, 1, 5, 10) + run('M', 12, 1, 5, 10),
         "An 3 Tagen in Folge geübt, zuletzt am 12.11.2026."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(render(c.csv, 80)).front(), c.streak);
        // Whatever kind is asked for, the streak counts the runs of all of them.
        EXPECT_EQ(lines(render(c.csv, 80, ExerciseKind::Windows)).front(), c.streak);
    }
    EXPECT_EQ(render("", 80), "Der Verlauf ist noch leer.\n");
}

TEST(HistoryChart, TheSuggestionRaisesAfterThreeGoodRunsAndLowersAfterTwoPoorOnes) {
    struct Case {
        const char* rule;
        std::string csv;
        std::string suggestion;  // what follows "Schwierigkeitsgrad "
    };
    const std::string good = run('M', 1, 4, 95, 100), poor = run('M', 1, 4, 40, 100);
    const Case cases[] = {
        {"three at 90 % or more", run('M', 1, 4, 90, 100) + run('M', 2, 4, 100, 100) + good, "5."},
        {"one of three below 90 %", run('M', 1, 4, 89, 100) + good + good, "4."},
        {"two good runs are not yet three", good + good, "4."},
        {"the latest three count", poor + poor + good + good + good, "5."},
        {"a good run last after two poor ones", poor + poor + good, "4."},
        {"two below 50 %", good + good + run('M', 1, 4, 49, 100) + run('M', 1, 4, -5, 100), "3."},
        {"50 % is not below", run('M', 1, 4, 50, 100) + poor, "4."},
        {"one poor run is not two", good + poor, "4."},
        {"only the latest run's grade counts",
         run('M', 1, 7, 100, 100) + run('M', 1, 7, 100, 100) + run('M', 1, 7, 100, 100) + good + good, "4."},
        {"runs of other grades between",
         good + run('M', 2, 7, 100, 100) + good + run('M', 2, 6, 0, 100) + good, "5."},
        {"competition parts count like any run",
         run('M', 1, 4, 95, 100, 1) + run('M', 1, 4, 95, 100, 1) + run('M', 1, 4, 95, 100), "5."},
        {"up from 9 to the key 0", run('M', 1, 9, 10, 10) + run('M', 1, 9, 10, 10) + run('M', 1, 9, 10, 10),
         "10 (Taste 0)."},
        {"up from 10 to the key A",
         run('M', 1, 10, 10, 10) + run('M', 1, 10, 10, 10) + run('M', 1, 10, 10, 10), "11 (Taste A)."},
        {"no grade above 15", run('M', 1, 15, 10, 10) + run('M', 1, 15, 10, 10) + run('M', 1, 15, 10, 10),
         "15 (Taste E)."},
        {"down from 11 to 10", run('M', 1, 11, 0, 10) + run('M', 1, 11, 0, 10), "10 (Taste 0)."},
        {"no grade below 1", run('M', 1, 1, 0, 10) + run('M', 1, 1, -3, 10), "1."},
        {"windows end at 3", run('F', 1, 3, 48, 48) + run('F', 1, 3, 48, 48) + run('F', 1, 3, 48, 48), "3."},
        {"the game ends at 8", run('G', 1, 8, 216, 216) + run('G', 1, 8, 216, 216) + run('G', 1, 8, 216, 216),
         "8."},
        {"letters go up to 9", run('B', 1, 8, 138, 138) + run('B', 1, 8, 138, 138) + run('B', 1, 8, 138, 138),
         "9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::string out = render(c.csv, 80, std::nullopt, k1Dec2026 - 30);  // on 1 Nov
        const std::vector<std::string> all = lines(out);
        auto at = std::find_if(all.begin(), all.end(),
                               [](const std::string& l) { return l.starts_with("Bestes in den letzten"); });
        ASSERT_NE(at, all.end()) << out;
        ASSERT_GE(at - all.begin(), 2) << out;
        // Below the table of the last runs, right before the best of the month.
        EXPECT_EQ(at[-1], "Vorschlag für den nächsten Lauf: Schwierigkeitsgrad " + c.suggestion) << out;
        EXPECT_TRUE(at[-2].starts_with("01.11.26 10:00")) << out;
    }
}

// Five weeks from Monday 2 Nov, a day off on 11 Nov: three memorize runs a day, week w at the
// grades 3w + 1 to 3w + 3, so that all fifteen appear, and one letters run in the evening. On the
// last day, 6 Dec, the memorize runs are all at grade 10, each with every point, and the last
// two letters runs are poor ones.
TEST(HistoryChart, AFewWeeksOfTrainingAsAUserSeesThem) {
    std::string csv = std::string(kHistoryHeader) + "\n";
    struct Memorized {
        int grade, band;
    };
    std::vector<Memorized> memorized;
    for (int d = 0; d < 35; ++d) {
        if (d == 9) continue;
        const bool last = d == 34;
        for (int k = 0; k < 3; ++k) {
            const int grade = last ? 10 : 3 * (d / 7) + 1 + k, maximum = 40 + 10 * grade;
            const int share = last ? 100 : 50 + (d * 3 + k) % 5 * 10;  // per cent, 50 to 90
            csv += run('M', 2 + d, grade, maximum * share / 100, maximum, 0,
                       k == 0   ? "08:00"
                       : k == 1 ? "12:00"
                                : "18:00");
            memorized.push_back({grade, share / 10});
        }
        csv += run('B', 2 + d, 5, d >= 33 ? 20 : 60, 66, 0, "20:00");
    }
    const std::string out = render(csv, 120, std::nullopt, k1Dec2026 + 5);  // on 6 Dec

    EXPECT_EQ(lines(out).front(), "An 25 Tagen in Folge geübt, zuletzt am 06.12.2026.");
    // 102 runs in 115 columns: each run its own point, in the order of the runs.
    const std::vector<Point> points = chartPoints(out);
    ASSERT_EQ(points.size(), memorized.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].column, static_cast<int>(i));
        EXPECT_EQ(points[i].band, memorized[i].band);
        EXPECT_EQ(memorizeGradeForKey(points[i].mark), memorized[i].grade);
    }
    EXPECT_NE(out.find("\nZeichen = Schwierigkeitsgrad: 1 2 3 4 5 6 7 8 9 0=10 A=11 B=12 C=13 D=14 E=15\n"),
              std::string::npos);
    EXPECT_EQ(lineAfter(out, "Bestes in den letzten 30 Tagen:"),
              "140 von 140 Punkten (100%), Grad 10, 06.12.2026");
    EXPECT_NE(out.find("\n06.12.26 18:00 10  140/140 100%  100\n"
                       "Vorschlag für den nächsten Lauf: Schwierigkeitsgrad 11 (Taste A).\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n06.12.26 20:00  5    20/66  30%  100\n"
                       "Vorschlag für den nächsten Lauf: Schwierigkeitsgrad 4.\n"),
              std::string::npos)
        << out;
}

TEST(HistoryChart, AWiderTerminalSpreadsTheRunsOverItsWidth) {
    const auto out = lines(render(kFixture, 120, ExerciseKind::Memorize));
    ASSERT_GE(out.size(), 18u);
    // Six runs in 115 columns: 22 apart.
    EXPECT_EQ(out[4], "100%┤1" + std::string(43, ' ') + "2");
    EXPECT_EQ(out[5], " 90%┤" + std::string(110, ' ') + "3");
    EXPECT_EQ(out[9], " 50%┤" + std::string(66, ' ') + "3");
    EXPECT_EQ(out[14], "  0%┤" + std::string(88, ' ') + "0");
    EXPECT_EQ(out[15].substr(0, std::string("    └┬").size()), "    └┬");
    // The first day's second run gets no date; the last date ends under the last run.
    EXPECT_EQ(out[16], "     02.11.26" + std::string(36, ' ') + "03.11.26" + std::string(14, ' ') +
                           "20.11.26" + std::string(14, ' ') + "21.11.26" + std::string(7, ' ') + "30.11.26");
    // The kind asked for alone.
    for (const std::string& l : out) EXPECT_EQ(l.find("SPIEL"), std::string::npos) << l;
}

TEST(HistoryChart, NarrowTerminalsGetTheFortyColumnChartAndNoLineIsWider) {
    std::string csv;
    for (int g = 1; g <= 15; ++g) csv += run('M', g, g, 237, 237, 1);
    const std::string at40 = render(csv, 40);
    EXPECT_EQ(render(csv, 12), at40);
    for (bool unicode : {true, false}) {
        for (const std::string& l : lines(render(csv, 40, std::nullopt, k2Dec2026, false, unicode))) {
            std::size_t columns = 0;
            for (unsigned char c : l) columns += (c & 0xC0) != 0x80;
            EXPECT_LE(columns, 40u) << l;
        }
    }
    // The legend goes on in a second row when the first is full.
    EXPECT_NE(at40.find("Zeichen = Schwierigkeitsgrad: 1 2 3 4 5\n  6 7 8 9 0=10 A=11 B=12"),
              std::string::npos)
        << at40;
}

TEST(HistoryChart, WithoutUtf8TheChartIsPlainAscii) {
    const std::string plain = render(kFixture, 40, std::nullopt, k2Dec2026, false, false);
    for (unsigned char c : plain) ASSERT_LT(c, 0x80) << plain;
    const auto out = lines(plain);
    EXPECT_EQ(out[0], "An 1 Tag in Folge geuebt, zuletzt am");
    EXPECT_EQ(out[4], "6 Laeufe vom 02.11.2026 bis 30.11.2026");
    EXPECT_EQ(out[5], "100%|1           2");
    EXPECT_EQ(out[16], "    ++-----------+-----------------+----");
    EXPECT_NE(plain.find("\nVorschlag fuer den naechsten Lauf:\n"), std::string::npos);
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
    ASSERT_GE(out.end() - heading, 13);
    EXPECT_EQ(heading[2], "30.11.26 10:03  1     6/42  14%  100");
    EXPECT_EQ(heading[11], "30.11.26 10:12  1    24/42  57%  100");
    EXPECT_TRUE(heading[12].starts_with("Vorschlag")) << heading[12];
}

// Whatever the numbers, a row of the last runs keeps the table's 40 columns: a wide one such as
// the "-100%" of a memorize run that lost all it earned takes its neighbours' blanks, and one
// too wide even then (only a file edited by hand has it) is cut with a mark.
TEST(HistoryChart, EveryRowOfTheLastRunsKeepsTheTablesColumns) {
    struct Case {
        const char* fields;  // kind, grade, points, maximum, Prozentfaktor_Zeit
        const char* row;     // after date, time and grade
        const char* ascii;
    };
    const Case cases[] = {
        {"M,1,60,82,100", "    60/82  73%  100", "    60/82  73%  100"},
        {"M,1,-82,82,100", "   -82/82 -100% 100", "   -82/82 -100% 100"},
        {"M,15,-237,237,100", " -237/237 -100% 100", " -237/237 -100% 100"},
        {"B,1,30,42,32767", "    30/42 71% 32767", "    30/42 71% 32767"},
        {"M,15,-237,237,9999", " -237/237 -10… 9999", " -237/237 -10> 9999"},
        {"M,1,32767,32767,100", " 32767/3… 100%  100", " 32767/3> 100%  100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string csv = "2026-11-30T10:00:00+01:00," + std::string(c.fields) + ",,0\n";
        for (bool unicode : {true, false}) {
            const std::string out = render(csv, 40, std::nullopt, k2Dec2026, false, unicode);
            const std::string row = lineAfter(out, "Datum    Zeit  Gr   Punkte    %  PfZ S W");
            EXPECT_EQ(row.substr(17), unicode ? c.row : c.ascii) << out;
            std::size_t columns = 0;
            for (unsigned char ch : row) columns += (ch & 0xC0) != 0x80;
            EXPECT_LE(columns, 40u) << row;
        }
    }
}

TEST(HistoryChart, EmptyHistoriesAndMissingKindsSaySoInOneLine) {
    EXPECT_EQ(render("", 80), "Der Verlauf ist noch leer.\n");
    EXPECT_EQ(render(std::string(kHistoryHeader) + "\n", 80), "Der Verlauf ist noch leer.\n");
    EXPECT_EQ(render("kaputt\n\n,,,\n", 80),
              "Der Verlauf ist noch leer.\n2 unlesbare Zeilen übersprungen.\n");
    EXPECT_EQ(render(kFixture, 80, ExerciseKind::Windows),
              "An 1 Tag in Folge geübt, zuletzt am 30.11.2026.\n\n"
              "Noch kein Lauf zu MERKEN und WIEDERGEBEN (mit Fenstern) im Verlauf.\n"
              "1 unlesbare Zeile übersprungen.\n");
}

}  // namespace
}  // namespace tvx
