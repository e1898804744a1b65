// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/pager.h"
#include "console/terminal_background.h"
#include "history/run_history.h"
#include "memorize/memorize_menu.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::repeated;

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

std::string renderWith(const std::string& csv, const HistoryRequest& request, const ChartStyle& style,
                       std::int32_t today = k2Dec2026) {
    return renderHistory(parseHistory(csv), request, style, today);
}

// The whole history in the chart, as --verlauf --alle draws it.
std::string renderAll(const std::string& csv, int width, std::optional<ExerciseKind> only = std::nullopt) {
    return renderWith(csv, {only, true}, {width, false, true});
}

// One line of the history, on day `day` of November 2026 (31 and on run into December).
std::string run(char kind, int day, int grade, int score, int maximum, int competition = 0,
                const char* time = "10:00") {
    char buf[96];
    const int month = day > 30 ? 12 : 11;
    std::snprintf(buf, sizeof buf, "2026-%02d-%02dT%s:00+01:00,%c,%d,%d,%d,100,,%d\n", month,
                  day > 30 ? day - 30 : day, time, kind, grade, score, maximum, competition);
    return buf;
}

// A point of a chart: its plot column, its band (0 to 10) and what is drawn there: a grade's
// character, or "+" where a shared column's best lies above its middle run.
struct Point {
    int column, band;
    char mark;
    std::string sgr;  // the colour it was drawn in, empty without colours
};

std::string withoutColours(std::string text) {
    for (std::size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at))
        text.erase(at, text.find('m', at) + 1 - at);
    return text;
}

// The characters of a line, one string each (a line character takes several bytes).
std::vector<std::string> cellsOf(const std::string& line) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t n = 1;
        while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
        cells.push_back(line.substr(i, n));
        i += n;
    }
    return cells;
}

// The points of the n-th chart in the output; the dots of the 90 % and 50 % rows are no points.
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
            if (row.compare(i, std::string("·").size(), "·") == 0) {
                i += std::string("·").size() - 1;
            } else if (row[i] != ' ') {
                points.push_back({column, band, row[i], sgr});
            }
            ++column;
        }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& a, const Point& b) { return a.column < b.column; });
    return points;
}

std::vector<Point> gradePoints(const std::string& out, int n = 0) {
    std::vector<Point> points = chartPoints(out, n);
    std::erase_if(points, [](const Point& p) { return p.mark == '+'; });
    return points;
}

// The axis of the n-th chart, one string per plot column.
std::vector<std::string> axisOf(const std::string& out, int n = 0) {
    int seen = 0;
    for (const std::string& l : lines(withoutColours(out)))
        if (l.starts_with("    └") && seen++ == n) {
            std::vector<std::string> cells = cellsOf(l);
            return {cells.begin() + 5, cells.end()};
        }
    return {};
}

// The line that follows the first line equal to `line`.
std::string lineAfter(const std::string& out, const std::string& line, int offset = 1) {
    const std::vector<std::string> all = lines(out);
    auto at = std::find(all.begin(), all.end(), line);
    if (at == all.end() || all.end() - at <= offset) return "(no line \"" + line + "\")";
    return at[offset];
}

std::size_t columnsOf(const std::string& line) {
    std::size_t columns = 0;
    for (const char c : withoutColours(line)) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

TEST(HistoryChart, TwoKindsAtFortyColumns) {
    // The six memorize runs spread over the 35 columns, a character of the new grade on the axis
    // where the grade changes; the two game runs of one day stand at the two ends of the axis,
    // which names their day once. At 40 columns the plan for today is a sentence a kind.
    const std::string expected =
        "An 1 Tag in Folge geübt, zuletzt am\n"
        "30.11.2026 (vor 2 Tagen).\n"
        "Merken: Grad 3, heute noch nicht geübt,\n"
        "  zuletzt vor 2 Tagen, zum Aufstieg noch\n"
        "  2 Läufe ab 90 %.\n"
        "Grundrechenarten: Grad 8, heute noch\n"
        "  nicht geübt, zuletzt vor 7 Tagen,\n"
        "  höchster Grad.\n"
        "\n"
        "MERKEN und WIEDERGEBEN\n"
        "6 Läufe vom 02.11.2026 bis 30.11.2026\n"
        "100%┤1             2\n"
        " 90%┤" +
        repeated("·", 34) +
        "3\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤       2\n"
        " 50%┤" +
        repeated("·", 20) + "3" + repeated("·", 14) +
        "\n"
        " 40%┤\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤                           0\n"
        "    └┬──────2──────┬─────3──────0──────3\n"
        "     02.11.26      03.11.26     30.11.26\n"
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
        " 90%┤" +
        repeated("·", 35) +
        "\n"
        " 80%┤\n"
        " 70%┤\n"
        " 60%┤\n"
        " 50%┤" +
        repeated("·", 35) +
        "\n"
        " 40%┤1\n"
        " 30%┤\n"
        " 20%┤\n"
        " 10%┤\n"
        "  0%┤\n"
        "    └┬" +
        repeated("─", 33) +
        "8\n"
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

// Run i of n stands in column round(i * (plot - 1) / (n - 1)): the first in the first column,
// the last in the last, whatever the count. By default the chart holds the latest runs that
// have a column each; with --alle every run, many to a column beyond the columns' count, and
// every column then shows one.
TEST(HistoryChart, TheRunsFillTheWidthForEveryCount) {
    const int plot = 35;
    for (int n = 1; n <= 500; ++n) {
        SCOPED_TRACE(n);
        std::string csv;
        // Each run a band of its own in turn, so that every point can be told by its band.
        for (int i = 0; i < n; ++i) csv += run('B', 1 + i / 20, 1 + i % 9, 4 * (i % 11), 40);
        const std::vector<Point> recent = gradePoints(render(csv, 40));
        const int shown = std::min(n, plot);
        ASSERT_EQ(recent.size(), static_cast<std::size_t>(shown));
        for (int i = 0; i < shown; ++i) {
            const int r = n - shown + i;  // the run drawn
            const int column = shown == 1 ? 0 : (2 * i * (plot - 1) + (shown - 1)) / (2 * (shown - 1));
            ASSERT_EQ(recent[static_cast<std::size_t>(i)].column, column) << "run " << r;
            ASSERT_EQ(recent[static_cast<std::size_t>(i)].band, r % 11) << "run " << r;
            ASSERT_EQ(recent[static_cast<std::size_t>(i)].mark, static_cast<char>('1' + r % 9))
                << "run " << r;
        }
        if (n > 1) {
            EXPECT_EQ(recent.back().column, plot - 1);
        }

        const std::vector<Point> all = gradePoints(renderAll(csv, 40));
        if (n <= plot) {
            ASSERT_EQ(all.size(), recent.size());
            for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].column, recent[i].column);
        } else {
            ASSERT_EQ(all.size(), static_cast<std::size_t>(plot));
            for (int c = 0; c < plot; ++c) EXPECT_EQ(all[static_cast<std::size_t>(c)].column, c);
        }
    }
}

// With --alle and more runs than columns, a column holds ⌊n / plot⌋ or ⌈n / plot⌉ neighbouring
// runs and shows the middle one by share (of an even count the lower): the trend, not the best.
// Its best, where it lies in a higher row, is marked with "+".
TEST(HistoryChart, ASharedColumnShowsItsMiddleRunAndMarksItsBest) {
    struct Column {
        const char* rule;
        std::array<std::array<int, 3>, 4> runs;  // grade, points, maximum, in run order
        char mark;
        int band;
        int bestBand;  // -1: no mark
    };
    const Column columns[] = {
        {"the lower middle of four", {{{1, 33, 100}, {2, 100, 100}, {3, 61, 100}, {4, 20, 100}}}, '1', 3, 10},
        {"by share, not by points", {{{1, 40, 42}, {2, 50, 66}, {3, 10, 100}, {4, 60, 100}}}, '4', 6, 9},
        {"the best in the same row: no mark",
         {{{1, 90, 100}, {2, 91, 100}, {3, 95, 100}, {4, 92, 100}}},
         '2',
         9,
         -1},
        {"the middle, not the best", {{{5, 10, 100}, {6, 100, 100}, {7, 30, 100}, {8, 20, 100}}}, '8', 2, 10},
        {"all alike", {{{5, 50, 100}, {5, 50, 100}, {5, 50, 100}, {5, 50, 100}}}, '5', 5, -1},
    };
    std::string csv;  // 140 runs in 35 columns: four to each
    for (int c = 0; c < 35; ++c)
        for (const auto& r : columns[c % 5].runs) csv += run('B', 1 + c % 28, r[0], r[1], r[2]);
    const std::string out = renderAll(csv, 40);
    const std::vector<Point> points = chartPoints(out);
    for (int c = 0; c < 35; ++c) {
        const Column& col = columns[c % 5];
        SCOPED_TRACE(col.rule);
        std::vector<Point> here;
        for (const Point& p : points)
            if (p.column == c) here.push_back(p);
        ASSERT_EQ(here.size(), col.bestBand < 0 ? 1u : 2u) << c;
        for (const Point& p : here) {
            if (p.mark == '+') {
                EXPECT_EQ(p.band, col.bestBand);
            } else {
                EXPECT_EQ(p.mark, col.mark);
                EXPECT_EQ(p.band, col.band);
            }
        }
    }
    EXPECT_NE(out.find("\nJe Spalte 4 Läufe: ihr Zeichen steht\nbeim mittleren, + beim besten.\n"),
              std::string::npos)
        << out;
    // Without --alle the latest 35 runs have a column each, and nothing is shared.
    EXPECT_EQ(render(csv, 40).find("Je Spalte"), std::string::npos);
    EXPECT_NE(render(csv, 40).find("\nRECHNEN mit BUCHSTABEN\ndie letzten 35 von 140 Läufen\n"),
              std::string::npos)
        << render(csv, 40);
}

TEST(HistoryChart, DatesStandBeneathTheStartTheEndAndNewDaysWhereThereIsRoom) {
    // Three runs a day over 40 days in 75 columns: every column holds one or two runs.
    std::string csv;
    for (int d = 1; d <= 40; ++d)
        for (const char* t : {"08:00", "12:00", "18:00"}) csv += run('B', d, 1, 30, 42, 0, t);
    const std::string out = renderAll(csv, 80);
    const std::vector<std::string> axis = axisOf(out);
    ASSERT_EQ(axis.size(), 75u);
    const std::vector<std::string> all = lines(out);
    auto axisAt =
        std::find_if(all.begin(), all.end(), [](const std::string& l) { return l.starts_with("    └"); });
    ASSERT_NE(axisAt + 1, all.end());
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
    const std::vector<Point> points = gradePoints(out);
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
        const std::vector<Point> marks = gradePoints(other);
        ASSERT_EQ(marks.size(), static_cast<std::size_t>(grades));
        for (int g = 1; g <= grades; ++g) EXPECT_EQ(marks[static_cast<std::size_t>(g - 1)].mark, '0' + g);
        EXPECT_NE(other.find("\n" + legend + "\n"), std::string::npos) << other;
    }
}

// The rows of 90 % and 50 %, where the suggestion draws its lines, are dotted across the chart;
// where the grade changes from one column to the next, the axis shows the new grade's
// character, so that a step up that lowers the points reads as one.
TEST(HistoryChart, TheSuggestionsLevelsAndEveryChangeOfGradeAreVisible) {
    std::string csv;
    const int grades[] = {3, 3, 3, 4, 4, 3, 3, 10, 10, 10};
    for (int i = 0; i < 10; ++i) csv += run('M', 1 + i, grades[i], 60, 100);
    const std::string out = render(csv, 40);
    const std::vector<std::string> rows = lines(out);
    for (const char* label : {" 90%┤", " 50%┤"}) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const std::string& l) { return l.starts_with(label); });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(*row, label + repeated("·", 35));
    }
    for (const char* label : {" 80%┤", " 40%┤", "100%┤"}) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const std::string& l) { return l.starts_with(label); });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(*row, label);
    }
    // Ten runs in 35 columns: run i in column round(34 i / 9).
    std::vector<std::string> expected(35, "─");
    expected[0] = "┬";
    for (int i = 1; i < 10; ++i)
        if (grades[i] != grades[i - 1])
            expected[static_cast<std::size_t>((68 * i + 9) / 18)] =
                std::string(1, gradeKey(ExerciseKind::Memorize, grades[i]));
    const std::vector<std::string> axis = axisOf(out);
    std::vector<std::string> marks;
    for (const std::string& a : axis) marks.push_back(a == "┬" && &a != &axis.front() ? "─" : a);
    EXPECT_EQ(marks, expected) << out;

    // The mark has the new grade's look.
    const std::string coloured = render(csv, 40, std::nullopt, k2Dec2026, true);
    EXPECT_NE(coloured.find("\x1b[" + std::string(gradeLook(GradePalette::Unknown, 10)) + "m0\x1b[0m─"),
              std::string::npos);
    EXPECT_EQ(withoutColours(coloured), out);
}

// xterm's default colours 0 to 15, as its resources name them.
constexpr std::array<Rgb, 16> kXtermColours = {Rgb{0, 0, 0},
                                               Rgb{0xcd / 255.0, 0, 0},
                                               Rgb{0, 0xcd / 255.0, 0},
                                               Rgb{0xcd / 255.0, 0xcd / 255.0, 0},
                                               Rgb{0, 0, 0xee / 255.0},
                                               Rgb{0xcd / 255.0, 0, 0xcd / 255.0},
                                               Rgb{0, 0xcd / 255.0, 0xcd / 255.0},
                                               Rgb{0xe5 / 255.0, 0xe5 / 255.0, 0xe5 / 255.0},
                                               Rgb{0x7f / 255.0, 0x7f / 255.0, 0x7f / 255.0},
                                               Rgb{1, 0, 0},
                                               Rgb{0, 1, 0},
                                               Rgb{1, 1, 0},
                                               Rgb{0x5c / 255.0, 0x5c / 255.0, 1},
                                               Rgb{1, 0, 1},
                                               Rgb{0, 1, 1},
                                               Rgb{1, 1, 1}};

// How xterm shows a look: the colour number it draws in (bold makes 30 to 37 bright, as its
// boldColors resource does by default), and the attributes.
struct XtermLook {
    int colour = -1;
    bool bold = false, underline = false, reverse = false;
    std::vector<int> others;  // any parameter besides these
    auto operator<=>(const XtermLook&) const = default;
};

XtermLook xtermLook(std::string_view sgr) {
    XtermLook look;
    std::istringstream parts{std::string(sgr)};
    for (std::string p; std::getline(parts, p, ';');) {
        const int n = std::stoi(p);
        if (n == 1) {
            look.bold = true;
        } else if (n == 4) {
            look.underline = true;
        } else if (n == 7) {
            look.reverse = true;
        } else if (n >= 30 && n <= 37) {
            look.colour = n - 30;
        } else if (n >= 90 && n <= 97) {
            look.colour = n - 90 + 8;
        } else {
            look.others.push_back(n);
        }
    }
    if (look.bold && look.colour >= 0 && look.colour < 8) look.colour += 8;
    return look;
}

TEST(HistoryChart, TheContrastIsComputedAsWcagDoes) {
    const Rgb black{0, 0, 0}, white{1, 1, 1};
    EXPECT_NEAR(contrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(white, white), 1.0, 1e-9);
    // Figures WCAG's own examples give: #777 on white 4.48, #595959 on white 7.0.
    EXPECT_NEAR(contrastRatio(Rgb{0x77 / 255.0, 0x77 / 255.0, 0x77 / 255.0}, white), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(Rgb{0x59 / 255.0, 0x59 / 255.0, 0x59 / 255.0}, white), 7.0, 0.01);
    // xterm's yellow on white, the figure that made the light palette necessary.
    EXPECT_NEAR(contrastRatio(kXtermColours[3], white), 1.7, 0.05);
}

// On the background it is made for, every grade's colour reaches 3:1 in xterm's default
// palette (the unknown background's on black and on white), and xterm shows the fifteen grades
// in fifteen different looks. No grade is drawn in the default colours, black, grey or white,
// nor faint, blinking, hidden or on a background of its own.
TEST(HistoryChart, EveryGradeReadsOnTheBackgroundItsPaletteIsFor) {
    const Rgb black{0, 0, 0}, white{1, 1, 1};
    struct Case {
        GradePalette palette;
        std::vector<Rgb> backgrounds;
    };
    for (const Case& c : {Case{GradePalette::Dark, {black}}, Case{GradePalette::Light, {white}},
                          Case{GradePalette::Unknown, {black, white}}}) {
        SCOPED_TRACE(static_cast<int>(c.palette));
        std::set<XtermLook> looks;
        for (int g = 1; g <= 15; ++g) {
            const std::string sgr(gradeLook(c.palette, g));
            SCOPED_TRACE("grade " + std::to_string(g) + ": " + sgr);
            const XtermLook look = xtermLook(sgr);
            ASSERT_GE(look.colour, 0);
            EXPECT_TRUE(look.others.empty());
            EXPECT_NE(look.colour, 0);
            EXPECT_NE(look.colour, 7);
            EXPECT_NE(look.colour, 8);
            EXPECT_NE(look.colour, 15);
            // Reversed, the character takes the background's colour on the grade's: the same pair.
            for (const Rgb& background : c.backgrounds)
                EXPECT_GE(contrastRatio(kXtermColours[static_cast<std::size_t>(look.colour)], background),
                          3.0);
            looks.insert(look);
        }
        EXPECT_EQ(looks.size(), 15u) << "two grades look alike in xterm";
    }
    // The Linux console shows underlined text in a colour of its own: there the grades differ
    // by colour, brightness and reverse alone.
    std::set<std::string> linux;
    for (int g = 1; g <= 15; ++g) {
        const XtermLook look = xtermLook(gradeLook(GradePalette::LinuxConsole, g));
        EXPECT_FALSE(look.underline) << g;
        EXPECT_TRUE(look.others.empty()) << g;
        EXPECT_NE(look.colour, 4) << "the console's blue is too dark on its black";
        linux.insert(std::string(gradeLook(GradePalette::LinuxConsole, g)));
    }
    EXPECT_EQ(linux.size(), 15u);
}

// Chart, legend, table and the plan for today show a grade in the same look, and only the
// grade's characters: no underline reaches the blank before a one-digit grade.
TEST(HistoryChart, AGradeLooksTheSameEverywhereAndItsPaddingIsPlain) {
    std::string csv;
    for (int g = 1; g <= 15; ++g) csv += run('M', g, g, 10, 10);
    for (GradePalette palette :
         {GradePalette::Dark, GradePalette::Light, GradePalette::Unknown, GradePalette::LinuxConsole}) {
        SCOPED_TRACE(static_cast<int>(palette));
        const std::string out = renderWith(csv, {}, {80, true, true, 0, palette});
        const std::vector<Point> points = gradePoints(out);
        ASSERT_EQ(points.size(), 15u);
        for (int g = 1; g <= 15; ++g) {
            const std::string sgr(gradeLook(palette, g));
            SCOPED_TRACE("grade " + std::to_string(g) + ": " + sgr);
            EXPECT_EQ(points[static_cast<std::size_t>(g - 1)].sgr, sgr);
            const std::string item = std::string(1, points[static_cast<std::size_t>(g - 1)].mark) +
                                     (g >= 10 ? "=" + std::to_string(g) : std::string());
            EXPECT_NE(out.find(" \x1b[" + sgr + "m" + item + "\x1b[0m"), std::string::npos);
            if (g > 5) {  // the last ten runs
                const std::string cell = (g < 10 ? ":00  " : ":00 ") + std::string("\x1b[") + sgr + "m" +
                                         std::to_string(g) + "\x1b[0m ";
                EXPECT_NE(out.find(cell), std::string::npos);
            }
        }
        // Today's plan: grade 15 stays 15 (Taste E).
        EXPECT_NE(out.find("\x1b[" + std::string(gradeLook(palette, 15)) + "m15\x1b[0m (Taste E)"),
                  std::string::npos)
            << out;
    }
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

TEST(HistoryChart, TheStreakCountsTheDaysInARowThatEndWithTheLatestDate) {
    struct Case {
        const char* name;
        std::string csv;
        std::string streak;
    };
    const Case cases[] = {
        {"one run", run('M', 30, 1, 5, 10), "An 1 Tag in Folge geübt, zuletzt am 30.11.2026 (vor 2 Tagen)."},
        {"several runs and kinds a day",
         run('M', 10, 1, 5, 10) + run('G', 10, 1, 5, 10) + run('B', 11, 1, 5, 10) + run('F', 12, 1, 5, 10) +
             run('F', 12, 2, 5, 10),
         "An 3 Tagen in Folge geübt, zuletzt am 12.11.2026 (vor 20 Tagen)."},
        {"a day left out ends it",
         run('M', 1, 1, 5, 10) + run('M', 2, 1, 5, 10) + run('M', 4, 1, 5, 10) + run('B', 5, 1, 5, 10),
         "An 2 Tagen in Folge geübt, zuletzt am 05.11.2026 (vor 27 Tagen)."},
        {"over the month's end, up to yesterday",
         run('M', 29, 1, 5, 10) + run('M', 30, 1, 5, 10) + run('M', 31, 1, 5, 10),
         "An 3 Tagen in Folge geübt, zuletzt am 01.12.2026 (gestern)."},
        {"up to today", run('M', 31, 1, 5, 10) + run('B', 32, 1, 5, 10),
         "An 2 Tagen in Folge geübt, zuletzt am 02.12.2026 (heute)."},
        // A run recorded after a change of time zone, or with the clock set wrong for a while,
        // stands in the file before an earlier date: the streak ends at the latest date.
        {"the latest date, not the last line",
         run('M', 10, 1, 5, 10) + run('M', 24, 1, 5, 10) + run('M', 25, 1, 5, 10) + run('M', 12, 1, 5, 10),
         "An 2 Tagen in Folge geübt, zuletzt am 25.11.2026 (vor 7 Tagen)."},
        {"a date after today says no more than it", run('M', 33, 1, 5, 10),
         "An 1 Tag in Folge geübt, zuletzt am 03.12.2026."},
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

// What the table prints, the row the chart draws a run in and the rule of the suggestion go by
// the same rounded percent: a run printed as 90 % stands in the 90 % row and counts as good,
// one printed as 50 % stands in the 50 % row and is not poor.
TEST(HistoryChart, TheRuleAndTheChartGoByThePrintedPercent) {
    struct Case {
        const char* share;
        int score, maximum;
        const char* printed;
        int band;
        bool good, poor;
    };
    const Case cases[] = {
        {"89.45 %", 1789, 2000, "89%", 8, false, false}, {"89.5 %", 179, 200, "90%", 9, true, false},
        {"90 %", 180, 200, "90%", 9, true, false},       {"99.5 %", 199, 200, "100%", 10, true, false},
        {"49.45 %", 989, 2000, "49%", 4, false, true},   {"49.5 %", 99, 200, "50%", 5, false, false},
        {"50 %", 100, 200, "50%", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        std::string csv;
        for (int i = 0; i < 3; ++i) csv += run('B', 1 + i, 4, c.score, c.maximum);
        const std::string out = render(csv, 80, std::nullopt, k1Dec2026 - 27);  // on 4 Nov
        const std::vector<Point> points = gradePoints(out);
        ASSERT_EQ(points.size(), 3u);
        for (const Point& p : points) EXPECT_EQ(p.band, c.band);
        const std::string row = lineAfter(out, "Datum    Zeit  Gr   Punkte    %  PfZ S W");
        EXPECT_EQ(
            row.substr(row.rfind('%') - std::string(c.printed).size() + 1, std::string(c.printed).size()),
            c.printed)
            << row;
        const std::string suggestion = c.good ? "5." : c.poor ? "3." : "4.";
        EXPECT_NE(out.find("\nVorschlag für den nächsten Lauf: Schwierigkeitsgrad " + suggestion + "\n"),
                  std::string::npos)
            << out;
        // The plan for today: the next grade, and for a grade below the top how many good runs
        // there are still to go; two good ones of three leave one, two poor ones lead down.
        const std::string twoGood =
            run('B', 1, 4, 10, 100) + run('B', 2, 4, c.score, c.maximum) + run('B', 3, 4, c.score, c.maximum);
        const std::string plan = lines(render(twoGood, 80, std::nullopt, k1Dec2026 - 27))[2];
        EXPECT_EQ(plan, std::string("Buchstaben   ") + (c.poor ? "3" : "4") +
                            "         noch nicht (gestern)  noch " + (c.good ? "1 Lauf" : "3 Läufe") +
                            " ab 90 %")
            << plan;
    }
}

// Right under the streak, a line for each kind with runs: the grade to train next with its key,
// whether it was trained today (when not, how long ago), and how many good runs at that grade
// still lead to the one above.
TEST(HistoryChart, WhatToTrainTodayComesFirst) {
    const std::int32_t today = k1Dec2026 + 1;  // 2 Dec, day 32
    // Memorize: three good runs at 10 today, so 11 (Taste A) comes next; at 11 two good runs
    // from last week count, so one more leads up. Windows: at its top. Letters: two poor ones
    // lead down to 4, where the latest of the old runs was good. The game: not trained for 12
    // days, after one good run.
    const std::string csv = run('M', 24, 11, 95, 100) + run('M', 25, 11, 95, 100) + run('B', 26, 4, 95, 100) +
                            run('G', 20, 2, 50, 50) + run('M', 32, 10, 90, 100, 0, "08:00") +
                            run('M', 32, 10, 90, 100, 0, "09:00") + run('M', 32, 10, 90, 100, 0, "10:00") +
                            run('F', 31, 3, 10, 48) + run('B', 29, 5, 10, 100) + run('B', 30, 5, 20, 100);
    const std::vector<std::string> out = lines(render(csv, 80, std::nullopt, today));
    ASSERT_GE(out.size(), 7u);
    EXPECT_EQ(out[0], "An 4 Tagen in Folge geübt, zuletzt am 02.12.2026 (heute).");
    EXPECT_EQ(out[1], "Übung             Vorschlag     Heute geübt                Zum Aufstieg");
    EXPECT_EQ(out[2], "Merken            11 (Taste A)  3 Läufe                    noch 1 Lauf ab 90 %");
    EXPECT_EQ(out[3], "Fenster            3            noch nicht (gestern)       höchster Grad");
    EXPECT_EQ(out[4], "Buchstaben         4            noch nicht (vor 2 Tagen)   noch 2 Läufe ab 90 %");
    EXPECT_EQ(out[5], "Grundrechenarten   2            noch nicht (vor 12 Tagen)  noch 2 Läufe ab 90 %");
    EXPECT_EQ(out[6], "");
    for (int i = 0; i < 6; ++i)
        EXPECT_LE(columnsOf(out[static_cast<std::size_t>(i)]), 80u) << out[static_cast<std::size_t>(i)];

    // One kind asked for: its line alone.
    const std::vector<std::string> one = lines(render(csv, 80, ExerciseKind::Letters, today));
    EXPECT_EQ(one[1], "Übung       Vorschlag  Heute geübt               Zum Aufstieg");
    EXPECT_EQ(one[2], "Buchstaben   4         noch nicht (vor 2 Tagen)  noch 2 Läufe ab 90 %");
    EXPECT_EQ(one[3], "");

    // Back down to a grade whose latest three runs were good: one good run there is enough.
    const std::string down = run('G', 20, 2, 50, 50) + run('G', 21, 2, 50, 50) + run('G', 22, 2, 50, 50) +
                             run('G', 23, 3, 5, 50) + run('G', 24, 3, 5, 50);
    EXPECT_EQ(lines(render(down, 80, std::nullopt, today))[2],
              "Grundrechenarten   2         noch nicht (vor 8 Tagen)  noch 1 Lauf ab 90 %");

    // Narrower than the table: a sentence a kind.
    const std::vector<std::string> narrow = lines(render(csv, 70, std::nullopt, today));
    EXPECT_EQ(narrow[1], "Merken: Grad 11 (Taste A), heute 3 Läufe, zum Aufstieg noch 1 Lauf ab");
    EXPECT_EQ(narrow[2], "  90 %.");
    EXPECT_EQ(narrow[3], "Fenster: Grad 3, heute noch nicht geübt, zuletzt gestern, höchster");
    EXPECT_EQ(narrow[4], "  Grad.");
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

    const std::vector<std::string> all = lines(out);
    EXPECT_EQ(all[0], "An 25 Tagen in Folge geübt, zuletzt am 06.12.2026 (heute).");
    EXPECT_TRUE(all[2].starts_with("Merken      11 (Taste A)  3 Läufe      noch 3 Läufe ab 90 %")) << all[2];
    EXPECT_TRUE(all[3].starts_with("Buchstaben   4            1 Lauf       noch 3 Läufe ab 90 %")) << all[3];
    // 102 runs in 115 columns: each run its own point, spread over the width, in run order.
    const std::vector<Point> points = gradePoints(out);
    ASSERT_EQ(points.size(), memorized.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].column, static_cast<int>((2 * i * 114 + 101) / 202));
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
    ASSERT_GE(out.size(), 19u);
    EXPECT_EQ(out[4], "MERKEN und WIEDERGEBEN: 6 Läufe vom 02.11.2026 bis 30.11.2026");
    // Six runs in 115 columns: run i in column round(114 i / 5).
    EXPECT_EQ(out[5], "100%┤1" + std::string(45, ' ') + "2");
    EXPECT_EQ(out[6], " 90%┤" + repeated("·", 114) + "3");
    EXPECT_EQ(out[10], " 50%┤" + repeated("·", 68) + "3" + repeated("·", 46));
    EXPECT_EQ(out[15], "  0%┤" + std::string(91, ' ') + "0");
    EXPECT_EQ(out[16].substr(0, std::string("    └┬").size()), "    └┬");
    // The first day's second run gets no date; the last date ends under the last run.
    EXPECT_EQ(out[17], "     02.11.26" + std::string(38, ' ') + "03.11.26" + std::string(14, ' ') +
                           "20.11.26" + std::string(15, ' ') + "21.11.26" + std::string(8, ' ') + "30.11.26");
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
            EXPECT_LE(columnsOf(l), 40u) << l;
        }
    }
    // At every width, in UTF-8 and in ASCII (where an umlaut takes two columns), every line
    // keeps within it: the plan for today, the headings, the explanation of the columns.
    for (int width = 40; width <= 100; ++width) {
        for (bool unicode : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (unicode ? " UTF-8" : " ASCII"));
            for (const std::string& l :
                 lines(render(kFixture + csv, width, std::nullopt, k2Dec2026 + 40, false, unicode)))
                EXPECT_LE(columnsOf(l), static_cast<std::size_t>(width)) << l;
        }
    }
    // The legend goes on in a second row when the first is full.
    EXPECT_NE(at40.find("Zeichen = Schwierigkeitsgrad: 1 2 3 4 5\n  6 7 8 9 0=10 A=11 B=12"),
              std::string::npos)
        << at40;
}

TEST(HistoryChart, WithoutUtf8TheChartIsPlainAscii) {
    const std::string plain = render(kFixture, 40, std::nullopt, k2Dec2026, false, false);
    for (const char c : plain) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << plain;
    const auto out = lines(plain);
    EXPECT_EQ(out[0], "An 1 Tag in Folge geuebt, zuletzt am");
    EXPECT_EQ(out[10], "6 Laeufe vom 02.11.2026 bis 30.11.2026");
    EXPECT_EQ(out[11], "100%|1             2");
    EXPECT_EQ(out[12], " 90%|" + std::string(34, '.') + "3");
    EXPECT_EQ(out[22], "    ++------2------+-----3------0------3");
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
            EXPECT_LE(columnsOf(row), 40u) << row;
        }
    }
}

TEST(HistoryChart, EmptyHistoriesMissingKindsAndUnreadableLinesSaySo) {
    EXPECT_EQ(render("", 80), "Der Verlauf ist noch leer.\n");
    EXPECT_EQ(render(std::string(kHistoryHeader) + "\n", 80), "Der Verlauf ist noch leer.\n");
    // A file that holds lines but none that can be read (a spreadsheet saved it with ";") is
    // not empty: it says so, and what the program reads.
    std::string semicolons = std::string(kHistoryHeader) + "\n";
    std::replace(semicolons.begin(), semicolons.end(), ',', ';');
    for (int i = 0; i < 136; ++i) semicolons += "2026-11-30T10:00:00+01:00;M;1;60;82;100;;0\n";
    EXPECT_EQ(render(semicolons, 80),
              "Keine der 137 Zeilen in VERLAUF.CSV ist lesbar; alle wurden übersprungen.\n"
              "TALVOREX liest nur Zeilen, wie es sie schreibt: mit Kommas getrennt (Handbuch,\n"
              "Abschnitt 14).\n");
    EXPECT_EQ(render("kaputt\n", 80, ExerciseKind::Memorize),
              "Die eine Zeile in VERLAUF.CSV ist nicht lesbar und wurde übersprungen.\n"
              "TALVOREX liest nur Zeilen, wie es sie schreibt: mit Kommas getrennt (Handbuch,\n"
              "Abschnitt 14).\n");
    EXPECT_EQ(render(kFixture, 80, ExerciseKind::Windows),
              "An 1 Tag in Folge geübt, zuletzt am 30.11.2026 (vor 2 Tagen).\n\n"
              "Noch kein Lauf zu MERKEN und WIEDERGEBEN (mit Fenstern) im Verlauf.\n"
              "1 unlesbare Zeile übersprungen.\n");
}

// A history as long and as varied as one gets: every grade, every row of the chart, negative
// points, numbers too wide for their columns, a day with many runs, unreadable lines.
std::string demandingHistory(char kind, int runs) {
    std::string csv = std::string(kHistoryHeader) + "\n";
    const int top = kind == 'M' ? 15 : kind == 'F' ? 3 : kind == 'B' ? 9 : 8;
    for (int i = 0; i < runs; ++i) {
        const int grade = 1 + i % top, maximum = i % 7 == 0 ? 32767 : 40 + 12 * grade;
        int score = maximum * (i * 37 % 101) / 100;
        if (kind == 'M' && i % 5 == 0) score = -maximum;
        char line[128];
        std::snprintf(line, sizeof line, "2026-%02d-%02dT%02d:%02d:00+01:00,%c,%d,%d,%d,%d,%s,%d\n",
                      9 + i / 300 % 4, 1 + i / 10 % 28, 8 + i % 10, i % 60, kind, grade, score, maximum,
                      i % 3 == 0 ? 9999 : 38, kind == 'M' && i % 2 ? "T" : "", i % 4 == 0);
        csv += line;
    }
    return csv + "kaputt\n";
}

// --verlauf M (F, B, G) fits a terminal of 80 x 25 whatever the history: the plan for today,
// the chart, the last runs and the suggestion, with the prompt's row to spare, so no pager is
// needed; what the rows do not hold goes first: the further runs of the table, the best of the
// month, the explanation of the columns.
TEST(HistoryChart, OneKindFitsATerminalOf80By25) {
    for (char kind : {'M', 'F', 'B', 'G'}) {
        for (int runs : {1, 3, 40, 2000}) {
            for (bool all : {false, true}) {
                SCOPED_TRACE(std::string(1, kind) + " " + std::to_string(runs) + (all ? " --alle" : ""));
                const std::string csv = demandingHistory(kind, runs);
                ExerciseKind k = kind == 'M'   ? ExerciseKind::Memorize
                                 : kind == 'F' ? ExerciseKind::Windows
                                 : kind == 'B' ? ExerciseKind::Letters
                                               : ExerciseKind::Arithmetic;
                const std::string out =
                    renderWith(csv, {k, all}, {80, true, true, 25, GradePalette::Unknown}, k1Dec2026 + 60);
                const std::vector<std::string> rows = lines(out);
                EXPECT_LE(rows.size(), 24u) << out;
                for (const std::string& r : rows) EXPECT_LE(columnsOf(r), 80u) << r;
                EXPECT_TRUE(rows[0].starts_with("An ")) << out;
                EXPECT_TRUE(rows[1].starts_with("Übung")) << out;
                EXPECT_EQ(
                    std::count_if(rows.begin(), rows.end(),
                                  [](const std::string& l) { return l.find("┤") != std::string::npos; }),
                    11);
                EXPECT_NE(out.find("\nDatum    Zeit  Gr   Punkte    %  PfZ S W\n"), std::string::npos) << out;
                EXPECT_NE(out.find("\nVorschlag für den nächsten Lauf: Schwierigkeitsgrad "),
                          std::string::npos)
                    << out;
                EXPECT_TRUE(rows.back() == "1 unlesbare Zeile übersprungen.") << out;
                // The same text needs no pager there, and a taller terminal holds more.
                EXPECT_FALSE(needsPager(out, {80, 25}));
                const std::string tall =
                    renderWith(csv, {k, all}, {80, true, true, 40, GradePalette::Unknown}, k1Dec2026 + 60);
                EXPECT_LE(lines(tall).size(), 39u);
                if (runs >= 10) {
                    EXPECT_NE(tall.find("\nDie letzten 10 Läufe:\n"), std::string::npos) << tall;
                    EXPECT_NE(tall.find("\nIn den letzten 30 Tagen kein Lauf.\n"), std::string::npos) << tall;
                    EXPECT_NE(tall.find("\nGr = Schwierigkeitsgrad, S = Störung, W = Wettbewerb, PfZ = "
                                        "Prozentfaktor_Zeit\n"),
                              std::string::npos)
                        << tall;
                }
            }
        }
    }
    // A usual history at 80 x 25 keeps three runs of the table.
    std::string readable = kFixture;
    readable.erase(readable.find("2026-11-26T10:00:00+01:00,G,9"),
                   std::string("2026-11-26T10:00:00+01:00,G,9,10,240,100,,0\n").size());
    const std::string usual = renderWith(readable, {ExerciseKind::Memorize, false}, {80, false, true, 25});
    EXPECT_EQ(lines(usual).size(), 24u) << usual;
    EXPECT_NE(usual.find("\nDatum    Zeit  Gr   Punkte    %  PfZ S W\n20.11.26 20:00"), std::string::npos)
        << usual;
    // All four kinds go to the pager, unfitted; so does the output for a pipe (no rows known).
    const std::string four = renderWith(kFixture, {}, {80, false, true, 25});
    EXPECT_EQ(four, render(kFixture, 80));
    EXPECT_TRUE(needsPager(four, {80, 25}));
    EXPECT_NE(renderWith(kFixture, {ExerciseKind::Memorize, false}, {80, false, true, 0})
                  .find("\nDie letzten 6 Läufe:\n"),
              std::string::npos);
}

// Four months of a person who trains every kind two to four times most days and follows the
// suggestion each time, so that every kind changes its grade up and down. Its first lines say
// what to do today, as the rule has it for each kind; one kind alone fits 80 x 25.
TEST(HistoryChart, MonthsOfTrainingStartWithTodaysPlan) {
    std::mt19937 random(7);
    std::string csv = std::string(kHistoryHeader) + "\n";
    struct Kind {
        char letter;
        int top, grade = 1;
        std::vector<std::pair<int, int>> runs{};  // grade, printed percent
        int runsToday = 0;
        int lastDay = 0;
    };
    std::array<Kind, 4> kinds = {Kind{'M', 15}, Kind{'F', 3}, Kind{'B', 9}, Kind{'G', 8}};
    auto next = [](const Kind& k) {
        const int g = k.runs.back().first;
        std::vector<int> at;
        for (const auto& [grade, p] : k.runs)
            if (grade == g) at.push_back(p);
        const std::size_t n = at.size();
        if (n >= 3 && at[n - 1] >= 90 && at[n - 2] >= 90 && at[n - 3] >= 90) return std::min(g + 1, k.top);
        if (n >= 2 && at[n - 1] < 50 && at[n - 2] < 50) return std::max(g - 1, 1);
        return g;
    };
    const int days = 120;  // 2 Sep to 30 Dec 2026
    using namespace std::chrono;
    const sys_days first = sys_days{year{2026} / September / 2};
    const auto today =
        static_cast<std::int32_t>((first + std::chrono::days{days - 1}).time_since_epoch().count());
    std::array<std::set<int>, 4> grades;
    for (int d = 0; d < days; ++d) {
        if (d % 11 == 5) continue;
        const year_month_day date{first + std::chrono::days{d}};
        for (Kind& k : kinds) {
            if (d == days - 1 && k.letter == 'F') continue;  // not yet today
            const int count = 2 + static_cast<int>(random() % 3);
            for (int r = 0; r < count; ++r) {
                const int grade = k.runs.empty() ? 1 : next(k);
                const int maximum = 40 + 12 * grade;
                // The grade that comes easy rises with practice; each grade above it costs.
                const int easy = 1 + d * (k.top - 1) / 150;
                const int percentWanted =
                    std::clamp(95 - 15 * (grade - easy) + static_cast<int>(random() % 31) - 15, 0, 100);
                const int score = maximum * percentWanted / 100;
                char line[128];
                std::snprintf(line, sizeof line, "%04d-%02u-%02uT%02d:%02d:00+01:00,%c,%d,%d,%d,38,,0\n",
                              static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                              static_cast<unsigned>(date.day()), 8 + 3 * r, d % 60, k.letter, grade, score,
                              maximum);
                csv += line;
                k.runs.push_back({grade, (200 * score + maximum) / (2 * maximum)});
                grades[static_cast<std::size_t>(&k - kinds.data())].insert(grade);
                k.lastDay = d;
                if (d == days - 1) ++k.runsToday;
            }
        }
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_GE(grades[i].size(), 2u) << kinds[i].letter;

    const std::string out = render(csv, 80, std::nullopt, today);
    const std::vector<std::string> all = lines(out);
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[0], "An 4 Tagen in Folge geübt, zuletzt am 30.12.2026 (heute).");  // 26.12. left out
    EXPECT_TRUE(all[1].starts_with("Übung")) << all[1];
    const char* names[] = {"Merken", "Fenster", "Buchstaben", "Grundrechenarten"};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Kind& k = kinds[i];
        const std::string& row = all[2 + i];
        SCOPED_TRACE(row);
        EXPECT_TRUE(row.starts_with(names[i]));
        const int grade = next(k);
        const std::string gradeText =
            std::to_string(grade) +
            (k.letter == 'M' && grade >= 10
                 ? std::string(" (Taste ") + gradeKey(ExerciseKind::Memorize, grade) + ")"
                 : "");
        EXPECT_NE(row.find(" " + gradeText + " "), std::string::npos);
        EXPECT_NE(row.find(k.runsToday > 0 ? " " + std::to_string(k.runsToday) + " Läufe "
                                           : " noch nicht (gestern) "),
                  std::string::npos);
        EXPECT_TRUE(grade == k.top ? row.ends_with("höchster Grad") : row.ends_with(" ab 90 %"));
    }
    EXPECT_EQ(all[6], "");

    for (ExerciseKind kind : kAllKinds) {
        const std::string one = renderWith(csv, {kind, false}, {80, true, true, 25}, today);
        EXPECT_LE(lines(one).size(), 24u) << one;
        for (const std::string& l : lines(one)) EXPECT_LE(columnsOf(l), 80u) << l;
    }
}

}  // namespace
}  // namespace tvx
