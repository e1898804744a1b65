// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_chart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bests/best_files.h"
#include "console/cp437.h"
#include "console/display_width.h"
#include "history/run_history.h"

namespace tvx {

namespace {

constexpr int kMinWidth = 40, kMaxWidth = 1000;
constexpr int kLabelWidth = 5;  // "100%┤"
constexpr int kBands = 11;      // the rows 0 %, 10 %, ... 100 %
constexpr int kGoodBand = 9;    // from here up a run counts towards the next grade
constexpr int kPoorBand = 5;    // below it a run counts towards the grade below
constexpr std::size_t kTableRuns = 10;
constexpr std::size_t kFittedTableRuns = 3;  // what a fitted table gets before the parts below it
constexpr std::int32_t kBestDays = 30;
constexpr int kDateWidth = 8;  // a date beneath the axis: TT.MM.JJ
constexpr int kDateGap = 2;    // blanks at least between two of them
constexpr std::size_t kGoodRunsToRise = 3;

using Looks = std::array<const char*, 15>;
// The looks of the grades 1 to 15 on each background. Each colour reaches 3:1 against it in
// xterm's default palette (bold turns 31 to 37 into their bright colours there); the characters
// tell the grades apart on their own, so the looks only help.
constexpr Looks kDarkLooks = {"32",   "36",   "94",   "35",   "31",   "33",   "4;32", "4;36",
                              "4;94", "4;35", "4;31", "4;33", "1;94", "1;35", "1;31"};
// Green, cyan and yellow are too faint on white: blue, magenta and red, each also bright.
constexpr Looks kLightLooks = {"34",   "35",   "31",   "94",   "95",   "91",   "4;34", "4;35",
                               "4;31", "4;94", "4;95", "4;91", "1;34", "1;35", "1;31"};
// Only these four reach 3:1 on black and on white; bold magenta is bright magenta in xterm, so
// the fifteenth look is the reverse of bright blue.
constexpr Looks kUnknownLooks = {"94",   "35",   "91",   "95",     "4;94",   "4;35",   "4;91", "4;95",
                                 "1;94", "1;35", "1;91", "1;4;94", "1;4;35", "1;4;91", "7;94"};
// The Linux console: black behind, bold for bright, no underline (it shows a colour of its own
// instead), and the reverse of four colours for the highest grades. Its blue is too dark.
constexpr Looks kLinuxConsoleLooks = {"32",   "36",   "1;34", "35",   "31",   "33",   "1;32", "1;36",
                                      "1;35", "1;31", "1;33", "7;32", "7;36", "7;33", "7;35"};

std::string rightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string dateText(std::int32_t day, bool shortYear) {
    using namespace std::chrono;
    year_month_day d{sys_days{days{day}}};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u.%02u.%0*d", static_cast<unsigned>(d.day()),
                  static_cast<unsigned>(d.month()), shortYear ? 2 : 4,
                  shortYear ? static_cast<int>(d.year()) % 100 : static_cast<int>(d.year()));
    return buf;
}

std::string timeText(int minuteOfDay) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minuteOfDay / 60, minuteOfDay % 60);
    return buf;
}

std::string runsText(std::size_t n) { return std::to_string(n) + (n == 1 ? " Lauf" : " Läufe"); }

// Rounded to whole per cent, halves away from zero: the percent every line prints, and the one
// the suggestion and the chart's rows go by.
int percent(const HistoryEntry& e) {
    const int magnitude = (200 * std::abs(e.score) + e.maximum) / (2 * e.maximum);
    return e.score < 0 ? -magnitude : magnitude;
}

// The chart's row of a run: the tens of its printed percent (the 90 % row holds 90 to 99 %),
// 0 for anything below 10 %, negative ones included.
int band(const HistoryEntry& e) {
    const int p = percent(e);
    return p <= 0 ? 0 : std::min(kBands - 1, p / 10);
}

bool goodRun(const HistoryEntry& e) { return percent(e) >= 90; }
bool poorRun(const HistoryEntry& e) { return percent(e) < 50; }

// How two runs rank, everywhere in the output: the larger share of their maximum first, then
// more points; negative, zero or positive.
int compareRuns(const HistoryEntry& a, const HistoryEntry& b) {
    const std::int64_t left = std::int64_t{a.score} * b.maximum, right = std::int64_t{b.score} * a.maximum;
    if (left != right) return left < right ? -1 : 1;
    return a.score - b.score;
}

// Runs come in file order, so a tie goes to the later one.
void keepBetter(const HistoryEntry*& best, const HistoryEntry& later) {
    if (best == nullptr || compareRuns(later, *best) >= 0) best = &later;
}

// Umlauts and line characters for a terminal without UTF-8.
std::string toAscii(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = decodeUtf8(utf8, i);
        switch (c) {
            case U'ä': out += "ae"; break;
            case U'ö': out += "oe"; break;
            case U'ü': out += "ue"; break;
            case U'Ä': out += "Ae"; break;
            case U'Ö': out += "Oe"; break;
            case U'Ü': out += "Ue"; break;
            case U'ß': out += "ss"; break;
            case U'─': out += '-'; break;
            case U'┤': out += '|'; break;
            case U'·': out += '.'; break;
            case U'└':
            case U'┬': out += '+'; break;
            default: out += c < 0x80 ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

// The output as it goes to the terminal: without UTF-8 every piece is made ASCII on the way
// in, so that widths are measured in what the terminal will show.
class Output {
public:
    Output(const ChartStyle& style, int width)
        : colour_(style.colour),
          unicode_(style.unicode),
          palette_(style.palette),
          width_(static_cast<std::size_t>(width)) {}

    void text(std::string_view t) { put(t); }
    void coloured(std::string_view sgr, std::string_view t) {
        if (!colour_) {
            put(t);
            return;
        }
        out_ += "\x1b[";
        out_ += sgr;
        out_ += 'm';
        put(t);
        out_ += "\x1b[0m";
    }
    // The points, the share and the Prozentfaktor_Zeit of a run in their columns of 8, 4 and 4.
    // A wider one ("-237/237 -100%") takes the blanks of its neighbours; what still does not
    // fit, which only a file edited by hand holds, is cut with a mark: the row keeps its width.
    std::string numbers(const std::array<std::string, 3>& n) const {
        constexpr std::array<std::size_t, 3> kWidths{8, 4, 4};
        constexpr std::size_t kRoom = 8 + 1 + 4 + 1 + 4;
        const std::string tight = n[0] + " " + n[1] + " " + n[2];
        bool fits = true;
        for (std::size_t i = 0; i < n.size(); ++i) fits = fits && n[i].size() <= kWidths[i];
        if (!fits && tight.size() <= kRoom) return rightAligned(tight, kRoom);
        std::string out;
        for (std::size_t i = 0; i < n.size(); ++i) {
            if (i > 0) out += ' ';
            out += n[i].size() <= kWidths[i] ? rightAligned(n[i], kWidths[i])
                                             : n[i].substr(0, kWidths[i] - 1) + (unicode_ ? "…" : ">");
        }
        return out;
    }
    void grade(int g, std::string_view t) { coloured(gradeLook(palette_, g), t); }
    // A grade's text right-aligned in `width`, the blanks before it without the grade's look.
    void gradeAligned(int g, const std::string& t, std::size_t width) {
        if (t.size() < width) text(std::string(width - t.size(), ' '));
        grade(g, t);
    }
    void line(std::string_view t = {}) {
        put(t);
        out_ += '\n';
    }
    // A sentence, broken at blanks into lines that fit the width, the lines after the first
    // indented by `indent`.
    void sentence(std::string_view words, std::size_t indent = 0) {
        const std::string converted = unicode_ ? std::string(words) : toAscii(words);
        std::string_view t = converted;
        std::size_t room = width_;
        while (displayWidth(t) > room) {
            // The last blank before which the line still fits.
            std::size_t cut = 0;
            for (std::size_t blank = t.find(' ');
                 blank != std::string_view::npos && displayWidth(t.substr(0, blank)) <= room;
                 blank = t.find(' ', blank + 1))
                cut = blank;
            if (cut == 0) break;
            out_.append(t.substr(0, cut)).append("\n").append(indent, ' ');
            t.remove_prefix(cut + 1);
            room = width_ - indent;
        }
        out_.append(t).append("\n");
    }
    // How many columns `t` takes once written: umlauts take two without UTF-8.
    std::size_t columns(std::string_view t) const {
        return unicode_ ? displayWidth(t) : displayWidth(toAscii(t));
    }
    const std::string& str() const { return out_; }
    std::size_t lines() const { return static_cast<std::size_t>(std::count(out_.begin(), out_.end(), '\n')); }
    std::size_t width() const { return width_; }
    Output fresh() const { return Output(*this, {}); }
    void append(const Output& other) { out_ += other.out_; }

private:
    Output(const Output& style, std::string out)
        : colour_(style.colour_),
          unicode_(style.unicode_),
          palette_(style.palette_),
          width_(style.width_),
          out_(std::move(out)) {}
    void put(std::string_view t) {
        if (unicode_) {
            out_ += t;
        } else {
            out_ += toAscii(t);
        }
    }

    bool colour_, unicode_;
    GradePalette palette_;
    std::size_t width_;
    std::string out_;
};

// The latest N runs of a sequence, oldest first.
template <std::size_t N>
struct LatestRuns {
    std::array<const HistoryEntry*, N> ring{};
    std::size_t seen = 0;

    void add(const HistoryEntry& e) { ring[seen++ % N] = &e; }
    std::size_t size() const { return std::min(seen, N); }
    const HistoryEntry& operator[](std::size_t i) const { return *ring[(seen - size() + i) % N]; }
};

// The same for a number of runs known only at run time: the chart's columns.
struct RecentRuns {
    std::vector<const HistoryEntry*> ring;
    std::size_t room = 0, seen = 0;

    void add(const HistoryEntry& e) {
        if (ring.size() < room) {
            ring.push_back(&e);
        } else {
            ring[seen % room] = &e;
        }
        ++seen;
    }
    std::size_t size() const { return ring.size(); }
    const HistoryEntry& operator[](std::size_t i) const {
        return *ring[seen <= room ? i : (seen - room + i) % room];
    }
};

struct Column {
    const HistoryEntry* shown = nullptr;  // its run, or the middle one of the runs it holds
    const HistoryEntry* best = nullptr;
    std::int32_t firstDay = 0, lastDay = 0;  // of its first and of its last run
};

struct KindView {
    ExerciseKind kind = ExerciseKind::Memorize;
    std::size_t runs = 0;
    std::size_t runsToday = 0;
    std::int32_t first = 0, last = 0;  // the earliest and the latest date
    std::vector<Column> columns;
    std::size_t charted = 0;                            // runs in the chart
    std::size_t perColumnLeast = 1, perColumnMost = 1;  // runs a column holds
    LatestRuns<kTableRuns> table;
    std::array<LatestRuns<kGoodRunsToRise>, 16> byGrade;  // the latest three of each grade
    const HistoryEntry* latest = nullptr;
    const HistoryEntry* bestOfMonth = nullptr;
};

// A column of several runs shows the middle one of them by share (of an even number the
// lower), so that it draws the runs' typical result rather than their best, which it marks.
void fillColumn(Column& c, std::vector<const HistoryEntry*>& runs) {
    c.firstDay = runs.front()->day;
    c.lastDay = runs.back()->day;
    c.best = nullptr;
    for (const HistoryEntry* e : runs) keepBetter(c.best, *e);
    const auto middle = runs.begin() + static_cast<std::ptrdiff_t>((runs.size() - 1) / 2);
    std::nth_element(runs.begin(), middle, runs.end(),
                     [](const HistoryEntry* a, const HistoryEntry* b) { return compareRuns(*a, *b) < 0; });
    c.shown = *middle;
    runs.clear();
}

// The horizontal axis is the run order. The chart holds the latest runs that have a column
// each, or with `allRuns` every run, many to a column where they are more than the columns.
// Runs with a column each stand at an even spread over the whole width: run i of n at
// round(i * (plot - 1) / (n - 1)).
std::array<KindView, 4> viewsOf(const HistoryData& history, std::size_t plot, std::int32_t today,
                                bool allRuns) {
    std::array<KindView, 4> views;
    std::array<RecentRuns, 4> recent;
    for (ExerciseKind k : kAllKinds) {
        views[kindIndex(k)].kind = k;
        recent[kindIndex(k)].room = plot;
    }
    for (const HistoryEntry& e : history.entries) {
        const auto k = static_cast<std::size_t>(e.kind);
        KindView& v = views[k];
        if (v.runs++ == 0) v.first = v.last = e.day;
        v.first = std::min(v.first, e.day);
        v.last = std::max(v.last, e.day);
        v.runsToday += e.day == today;
        v.table.add(e);
        v.byGrade[e.grade].add(e);
        v.latest = &e;
        if (e.day >= today - (kBestDays - 1) && e.day <= today) keepBetter(v.bestOfMonth, e);
        recent[k].add(e);
    }
    std::array<bool, 4> shared{};
    for (std::size_t k = 0; k < views.size(); ++k) {
        KindView& v = views[k];
        if (v.runs == 0) continue;
        v.columns.resize(plot);
        if (allRuns && v.runs > plot) {
            shared[k] = true;
            v.charted = v.runs;
            v.perColumnLeast = v.runs / plot;
            v.perColumnMost = (v.runs + plot - 1) / plot;
            continue;
        }
        const std::size_t n = recent[k].size();
        v.charted = n;
        for (std::size_t i = 0; i < n; ++i) {
            const HistoryEntry& e = recent[k][i];
            const std::size_t c = n == 1 ? 0 : (2 * i * (plot - 1) + (n - 1)) / (2 * (n - 1));
            v.columns[c] = Column{&e, &e, e.day, e.day};
        }
    }
    if (std::find(shared.begin(), shared.end(), true) == shared.end()) return views;
    // Runs share the columns evenly, ⌊n / plot⌋ or ⌈n / plot⌉ to a column.
    std::array<std::vector<const HistoryEntry*>, 4> pending;
    std::array<std::size_t, 4> index{}, column{};
    for (const HistoryEntry& e : history.entries) {
        const auto k = static_cast<std::size_t>(e.kind);
        if (!shared[k]) continue;
        const auto c =
            static_cast<std::size_t>(static_cast<std::uint64_t>(index[k]++) * plot / views[k].runs);
        if (c != column[k] && !pending[k].empty()) fillColumn(views[k].columns[column[k]], pending[k]);
        column[k] = c;
        pending[k].push_back(&e);
    }
    for (std::size_t k = 0; k < views.size(); ++k)
        if (!pending[k].empty()) fillColumn(views[k].columns[column[k]], pending[k]);
    return views;
}

void drawSummary(Output& o, const KindView& v) {
    const std::string title(kindTitle(v.kind));
    std::string count;
    if (v.charted < v.runs) {
        count = "die letzten " + std::to_string(v.charted) + " von " + std::to_string(v.runs) + " Läufen";
    } else if (v.first == v.last) {
        count = runsText(v.runs) + " am " + dateText(v.first, false);
    } else {
        count = runsText(v.runs) + " vom " + dateText(v.first, false) + " bis " + dateText(v.last, false);
    }
    o.coloured("1", title);
    if (o.columns(title) + 2 + o.columns(count) <= o.width()) {
        o.line(": " + count);
    } else {
        o.line();
        o.sentence(count);
    }
}

struct DateLabel {
    int tick = 0, begin = 0;  // the column it names and where its text starts
    std::int32_t day = 0;
};

// Beneath the first and the last column their dates, and between them the dates where a new
// day begins, as many as fit with room between them. A date starts under its column, or ends
// under it where it would run past the chart.
std::vector<DateLabel> dateLabels(const KindView& v) {
    const int plot = static_cast<int>(v.columns.size());
    std::vector<int> used;
    for (int c = 0; c < plot; ++c)
        if (v.columns[static_cast<std::size_t>(c)].shown != nullptr) used.push_back(c);
    auto column = [&](int c) -> const Column& { return v.columns[static_cast<std::size_t>(c)]; };
    auto label = [&](int c, std::int32_t day) {
        return DateLabel{c, c + kDateWidth <= plot ? c : c - kDateWidth + 1, day};
    };
    std::vector<DateLabel> labels{label(used.front(), column(used.front()).firstDay)};
    std::optional<DateLabel> end;
    if (const DateLabel last = label(used.back(), column(used.back()).lastDay);
        last.day != labels.front().day && last.begin >= labels.front().begin + kDateWidth + kDateGap)
        end = last;
    for (std::size_t k = 1; k + 1 < used.size(); ++k) {
        const Column& here = column(used[k]);
        if (here.firstDay == column(used[k - 1]).lastDay) continue;
        const DateLabel l = label(used[k], here.firstDay);
        if (l.begin < labels.back().begin + kDateWidth + kDateGap) continue;
        if (end && (l.begin + kDateWidth + kDateGap > end->begin || l.day == end->day)) continue;
        labels.push_back(l);
    }
    if (end) labels.push_back(*end);
    return labels;
}

// The share of the maximum over the run order: each column shows its run (or the middle of its
// runs) as the character of that run's grade and marks a better best with "+"; the rows of
// 90 % and 50 %, where the suggestion draws its lines, are dotted. On the axis, the character of
// the new grade stands wherever the grade changes, so that a step up reads as one.
void drawChart(Output& o, const KindView& v) {
    const std::size_t plot = v.columns.size();
    for (int b = kBands - 1; b >= 0; --b) {
        o.text(rightAligned(std::to_string(b * 10) + "%", 4) + "┤");
        const bool level = b == kGoodBand || b == kPoorBand;
        auto drawsHere = [&](std::size_t c) {
            const Column& col = v.columns[c];
            return col.shown != nullptr &&
                   (band(*col.shown) == b || (band(*col.best) == b && band(*col.best) > band(*col.shown)));
        };
        std::size_t end = plot;
        if (!level)
            while (end > 0 && !drawsHere(end - 1)) --end;
        std::string blanks;
        for (std::size_t c = 0; c < end; ++c) {
            const Column& col = v.columns[c];
            if (!drawsHere(c)) {
                blanks += level ? "·" : " ";
                continue;
            }
            o.text(blanks);
            blanks.clear();
            if (band(*col.shown) == b) {
                o.grade(col.shown->grade, std::string(1, gradeKey(v.kind, col.shown->grade)));
            } else {
                o.grade(col.best->grade, "+");
            }
        }
        o.text(blanks);
        o.line();
    }
    const std::vector<DateLabel> labels = dateLabels(v);
    std::vector<bool> ticks(plot, false);
    std::string dates(plot, ' ');
    for (const DateLabel& l : labels) {
        ticks[static_cast<std::size_t>(l.tick)] = true;
        dates.replace(static_cast<std::size_t>(l.begin), kDateWidth, dateText(l.day, true));
    }
    o.text("    └");
    int previousGrade = 0;
    for (std::size_t c = 0; c < plot; ++c) {
        const HistoryEntry* e = v.columns[c].shown;
        if (e != nullptr && previousGrade != 0 && e->grade != previousGrade) {
            o.grade(e->grade, std::string(1, gradeKey(v.kind, e->grade)));
        } else {
            o.text(ticks[c] ? "┬" : "─");
        }
        if (e != nullptr) previousGrade = e->grade;
    }
    o.line();
    dates.erase(dates.find_last_not_of(' ') + 1);
    o.line(std::string(kLabelWidth, ' ') + dates);
}

// The grade a character stands for, where the two differ.
std::string gradeName(ExerciseKind kind, int grade) {
    const std::string key(1, gradeKey(kind, grade)), number = std::to_string(grade);
    return key == number ? key : key + "=" + number;
}

void drawLegend(Output& o, const KindView& v) {
    const int width = static_cast<int>(o.width());
    std::array<bool, 16> drawn{};
    for (const Column& c : v.columns)
        if (c.shown != nullptr) drawn[c.shown->grade] = true;
    std::string_view head = "Zeichen = Schwierigkeitsgrad:";
    o.text(head);
    int used = static_cast<int>(head.size());
    for (int g = 1; g <= 15; ++g) {
        if (!drawn[static_cast<std::size_t>(g)]) continue;
        const std::string item = gradeName(v.kind, g);
        if (used + 1 + static_cast<int>(item.size()) > width) {
            o.line();
            o.text(" ");
            used = 1;
        }
        o.text(" ");
        o.grade(g, item);
        used += 1 + static_cast<int>(item.size());
    }
    o.line();
    if (v.charted > v.columns.size()) {
        const std::string many =
            std::to_string(v.perColumnLeast) +
            (v.perColumnMost == v.perColumnLeast ? "" : " bis " + std::to_string(v.perColumnMost));
        o.sentence("Je Spalte " + many + " Läufe: ihr Zeichen steht beim mittleren, + beim besten.");
    }
}

void drawLastRunsHeading(Output& o, std::size_t n) {
    o.line(n == 1 ? std::string("Der letzte Lauf:") : "Die letzten " + std::to_string(n) + " Läufe:");
}

void drawLastRuns(Output& o, const KindView& v, std::size_t rows) {
    const std::size_t n = std::min(rows, v.table.size());
    o.line("Datum    Zeit  Gr   Punkte    %  PfZ S W");
    for (std::size_t i = v.table.size() - n; i < v.table.size(); ++i) {
        const HistoryEntry& e = v.table[i];
        o.text(dateText(e.day, true) + " " + timeText(e.minuteOfDay) + " ");
        o.gradeAligned(e.grade, std::to_string(e.grade), 2);
        std::string rest =
            " " +
            o.numbers({std::to_string(e.score) + "/" + std::to_string(e.maximum),
                       std::to_string(percent(e)) + "%", std::to_string(e.prozentfaktorZeit)}) +
            " " + e.distractionMark + " " + (e.competitionPart ? "W" : " ");
        rest.erase(rest.find_last_not_of(' ') + 1);
        o.line(rest);
    }
}

// Up after three good runs in a row at the latest run's grade, down after two poor ones; good
// and poor by the percent the table prints.
int suggestedGrade(const KindView& v) {
    const int grade = v.latest->grade;
    const LatestRuns<kGoodRunsToRise>& runs = v.byGrade[static_cast<std::size_t>(grade)];
    const std::size_t n = runs.size();
    if (n == kGoodRunsToRise && goodRun(runs[0]) && goodRun(runs[1]) && goodRun(runs[2]))
        return std::min(grade + 1, highestGrade(v.kind));
    if (n >= 2 && poorRun(runs[n - 2]) && poorRun(runs[n - 1])) return std::max(grade - 1, 1);
    return grade;
}

// How many good runs at `grade` still lead to the grade above: the rule looks at the latest
// three runs of the grade, so the good ones among its latest runs count, and it takes one run
// at least, which makes the grade the latest run's.
std::size_t goodRunsMissing(const KindView& v, int grade) {
    const LatestRuns<kGoodRunsToRise>& runs = v.byGrade[static_cast<std::size_t>(grade)];
    std::size_t good = 0;
    while (good < runs.size() && goodRun(runs[runs.size() - 1 - good])) ++good;
    return std::max<std::size_t>(1, kGoodRunsToRise - good);
}

std::string keyNote(ExerciseKind kind, int grade) {
    const std::string key(1, gradeKey(kind, grade)), number = std::to_string(grade);
    return key == number ? std::string() : " (Taste " + key + ")";
}

void drawSuggestion(Output& o, const KindView& v) {
    const int grade = suggestedGrade(v);
    o.sentence("Vorschlag für den nächsten Lauf: Schwierigkeitsgrad " + std::to_string(grade) +
               keyNote(v.kind, grade) + ".");
}

void drawBestOfMonth(Output& o, const KindView& v) {
    const HistoryEntry* best = v.bestOfMonth;
    if (best == nullptr) {
        o.sentence("In den letzten 30 Tagen kein Lauf.");
        return;
    }
    o.line("Bestes in den letzten 30 Tagen:");
    o.sentence(std::to_string(best->score) + " von " + std::to_string(best->maximum) + " Punkten (" +
               std::to_string(percent(*best)) + "%), Grad " + std::to_string(best->grade) + ", " +
               dateText(best->day, false));
}

void drawFooter(Output& o) {
    constexpr std::string_view kFirst = "Gr = Schwierigkeitsgrad, S = Störung,";
    constexpr std::string_view kSecond = "W = Wettbewerb, PfZ = Prozentfaktor_Zeit";
    if (o.columns(kFirst) + 1 + o.columns(kSecond) <= o.width()) {
        o.line(std::string(kFirst) + " " + std::string(kSecond));
    } else {
        o.line(kFirst);
        o.line(kSecond);
    }
}

std::string daysAgo(std::int32_t days) {
    return days == 1 ? std::string("gestern") : "vor " + std::to_string(days) + " Tagen";
}

// The calendar days in a row, each with a run of any kind, that end on the latest date of the
// file (a run recorded after a change of time zone may stand before an earlier date).
void drawStreak(Output& o, const HistoryData& history, std::int32_t today) {
    std::int32_t earliest = history.entries.front().day, latest = earliest;
    for (const HistoryEntry& e : history.entries) {
        earliest = std::min(earliest, e.day);
        latest = std::max(latest, e.day);
    }
    std::vector<bool> trained(static_cast<std::size_t>(latest - earliest) + 1, false);
    for (const HistoryEntry& e : history.entries) trained[static_cast<std::size_t>(e.day - earliest)] = true;
    int days = 0;
    for (std::int32_t d = latest; d >= earliest && trained[static_cast<std::size_t>(d - earliest)]; --d)
        ++days;
    const std::int32_t ago = today - latest;
    o.sentence("An " + std::to_string(days) + (days == 1 ? " Tag" : " Tagen") +
               " in Folge geübt, zuletzt am " + dateText(latest, false) +
               (ago == 0  ? " (heute)"
                : ago > 0 ? " (" + daysAgo(ago) + ")"
                          : "") +
               ".");
}

std::string_view shortName(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return "Merken";
        case ExerciseKind::Windows: return "Fenster";
        case ExerciseKind::Letters: return "Buchstaben";
        case ExerciseKind::Arithmetic: return "Grundrechenarten";
    }
    return {};
}

// What to do today, one line a kind: the grade to train next, whether it was trained today
// (when not, how long ago), and how many good runs still lead to the grade above. A table where
// it fits, else one sentence a kind.
void drawToday(Output& o, const std::vector<const KindView*>& shown, std::int32_t today) {
    struct Row {
        const KindView* v;
        int grade;
        std::string name, gradeText, key, trained, rise;
    };
    std::vector<Row> rows;
    for (const KindView* v : shown) {
        Row r{v, suggestedGrade(*v), std::string(shortName(v->kind)), "", "", "", ""};
        r.gradeText = std::to_string(r.grade);
        r.key = keyNote(v->kind, r.grade);
        if (v->runsToday > 0) {
            r.trained = runsText(v->runsToday);
        } else {
            r.trained = "noch nicht";
            if (v->last < today) r.trained += " (" + daysAgo(today - v->last) + ")";
        }
        if (r.grade == highestGrade(v->kind)) {
            r.rise = "höchster Grad";
        } else {
            const std::size_t missing = goodRunsMissing(*v, r.grade);
            r.rise = "noch " + runsText(missing) + " ab 90 %";
        }
        rows.push_back(std::move(r));
    }
    const std::array<std::string, 4> heads = {"Übung", "Vorschlag", "Heute geübt", "Zum Aufstieg"};
    std::array<std::size_t, 4> widths{};
    for (std::size_t i = 0; i < heads.size(); ++i) widths[i] = o.columns(heads[i]);
    for (const Row& r : rows) {
        widths[0] = std::max(widths[0], o.columns(r.name));
        widths[1] = std::max(widths[1], 2 + o.columns(r.key));
        widths[2] = std::max(widths[2], o.columns(r.trained));
        widths[3] = std::max(widths[3], o.columns(r.rise));
    }
    constexpr std::size_t kGap = 2;
    auto padded = [&o](const std::string& t, std::size_t width) {
        return t + std::string(width > o.columns(t) ? width - o.columns(t) : 0, ' ');
    };
    if (widths[0] + widths[1] + widths[2] + widths[3] + 3 * kGap > o.width()) {
        for (const Row& r : rows) {
            std::string trained = "heute " + runsText(r.v->runsToday);
            if (r.v->runsToday == 0) {
                trained = "heute noch nicht geübt";
                if (r.v->last < today) trained += ", zuletzt " + daysAgo(today - r.v->last);
            }
            o.sentence(r.name + ": Grad " + r.gradeText + r.key + ", " + trained + ", " +
                           (r.grade == highestGrade(r.v->kind) ? r.rise : "zum Aufstieg " + r.rise) + ".",
                       2);
        }
        return;
    }
    o.line(padded(heads[0], widths[0] + kGap) + padded(heads[1], widths[1] + kGap) +
           padded(heads[2], widths[2] + kGap) + heads[3]);
    for (const Row& r : rows) {
        o.text(padded(r.name, widths[0] + kGap));
        o.gradeAligned(r.grade, r.gradeText, 2);
        o.text(padded(r.key, widths[1] - 2 + kGap));
        o.text(padded(r.trained, widths[2] + kGap));
        o.line(r.rise);
    }
}

// One kind's block. `tableRows` runs in its table; the heading, the best of the month and the
// blank under the legend where asked for.
struct KindParts {
    bool blankUnderLegend = true, heading = true, bestOfMonth = true;
    std::size_t tableRows = kTableRuns;
};

void drawKind(Output& o, const KindView& v, const KindParts& parts) {
    drawSummary(o, v);
    drawChart(o, v);
    drawLegend(o, v);
    if (parts.blankUnderLegend) o.line();
    const std::size_t n = std::min(parts.tableRows, v.table.size());
    if (parts.heading) drawLastRunsHeading(o, n);
    drawLastRuns(o, v, n);
    drawSuggestion(o, v);
    if (parts.bestOfMonth) drawBestOfMonth(o, v);
}

void drawUnreadable(Output& o, std::size_t n) {
    if (n > 0)
        o.sentence(std::to_string(n) + (n == 1 ? " unlesbare Zeile" : " unlesbare Zeilen") +
                   " übersprungen.");
}

}  // namespace

std::string_view gradeLook(GradePalette palette, int grade) {
    const Looks& looks = palette == GradePalette::Dark           ? kDarkLooks
                         : palette == GradePalette::Light        ? kLightLooks
                         : palette == GradePalette::LinuxConsole ? kLinuxConsoleLooks
                                                                 : kUnknownLooks;
    return looks[static_cast<std::size_t>(std::clamp(grade, 1, 15) - 1)];
}

namespace {

// No run to show: what the file held instead, and how it must look to be read.
void drawEmptyHistory(Output& o, std::size_t unreadable) {
    if (unreadable == 0) {
        o.line("Der Verlauf ist noch leer.");
        return;
    }
    o.sentence(unreadable == 1 ? "Die eine Zeile in VERLAUF.CSV ist nicht lesbar und wurde übersprungen."
                               : "Keine der " + std::to_string(unreadable) +
                                     " Zeilen in VERLAUF.CSV ist lesbar; alle wurden übersprungen.");
    o.sentence(
        "TALVOREX liest nur Zeilen, wie es sie schreibt: mit Kommas getrennt "
        "(Handbuch, Abschnitt 14).");
}

// One kind fitted to the terminal, leaving the row of the prompt that follows: whatever it takes
// to decide stays, the rest as room allows.
void drawFittedKind(Output& o, const KindView& v, int rows, std::size_t unreadable) {
    Output footer = o.fresh(), unread = o.fresh();
    drawFooter(footer);
    drawUnreadable(unread, unreadable);
    KindParts parts{false, false, false, 1};
    auto rowsWith = [&](const KindParts& p, bool withFooter) {
        Output block = o.fresh();
        drawKind(block, v, p);
        return o.lines() + 1 + block.lines() + (withFooter ? 1 + footer.lines() : 0) + unread.lines();
    };
    const auto room = static_cast<std::size_t>(rows - 1);
    auto fits = [&](const KindParts& p, bool withFooter) { return rowsWith(p, withFooter) <= room; };
    while (parts.tableRows < std::min(kFittedTableRuns, v.table.size())) {
        KindParts more = parts;
        ++more.tableRows;
        if (!fits(more, false)) break;
        parts = more;
    }
    for (bool KindParts::*part :
         {&KindParts::blankUnderLegend, &KindParts::heading, &KindParts::bestOfMonth}) {
        KindParts more = parts;
        more.*part = true;
        if (fits(more, false)) parts = more;
    }
    const bool withFooter = fits(parts, true);
    while (parts.tableRows < v.table.size()) {
        KindParts more = parts;
        ++more.tableRows;
        if (!fits(more, withFooter)) break;
        parts = more;
    }
    o.line();
    drawKind(o, v, parts);
    if (withFooter) {
        o.line();
        o.append(footer);
    }
    o.append(unread);
}

}  // namespace

std::string renderHistory(const HistoryData& history, const HistoryRequest& request, const ChartStyle& style,
                          std::int32_t today) {
    const int width = std::clamp(style.width, kMinWidth, kMaxWidth);
    const std::array<KindView, 4> views =
        viewsOf(history, static_cast<std::size_t>(width - kLabelWidth), today, request.allRuns);
    std::vector<const KindView*> shown;
    for (const KindView& v : views)
        if (v.runs > 0 && (!request.only || *request.only == v.kind)) shown.push_back(&v);

    Output o(style, width);
    const std::size_t unreadable = history.unreadableLines;
    if (history.entries.empty()) {
        drawEmptyHistory(o, unreadable);
        return o.str();
    }
    drawStreak(o, history, today);
    if (shown.empty()) {
        o.line();
        o.sentence("Noch kein Lauf zu " + std::string(kindTitle(*request.only)) + " im Verlauf.");
        drawUnreadable(o, unreadable);
        return o.str();
    }
    drawToday(o, shown, today);
    if (shown.size() == 1 && style.rows > 0) {
        drawFittedKind(o, *shown.front(), style.rows, unreadable);
        return o.str();
    }
    for (const KindView* v : shown) {
        o.line();
        drawKind(o, *v, KindParts{});
    }
    o.line();
    drawFooter(o);
    drawUnreadable(o, unreadable);
    return o.str();
}

int showHistory(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const ChartStyle& style, std::int32_t today, std::ostream& out, std::ostream& err) {
    HistoryRequest request;
    bool kindGiven = false;
    for (const std::string& arg : args) {
        if (arg == "--alle") {
            request.allRuns = true;
            continue;
        }
        std::optional<ExerciseKind> kind;
        for (ExerciseKind k : kAllKinds) {
            const char letter = kindLetter(k);
            if (arg == std::string(1, letter) || arg == std::string(1, static_cast<char>(letter + 32)))
                kind = k;
        }
        if (!kind) {
            err << "talvorex: --verlauf kennt nur die Übungsarten M, F, B und G und --alle.\n";
            return 2;
        }
        if (kindGiven) {
            err << "talvorex: --verlauf nimmt höchstens eine Übungsart: M, F, B oder G.\n";
            return 2;
        }
        kindGiven = true;
        request.only = kind;
    }
    const HistoryFile file = readHistoryFile(dataDir / kHistoryFileName);
    switch (file.status) {
        case HistoryFile::Status::Missing:
            out << "Noch kein Verlauf: VERLAUF.CSV gibt es hier nicht.\n";
            break;
        case HistoryFile::Status::Unreadable:
            err << "talvorex: VERLAUF.CSV ist nicht lesbar (" << file.error << ").\n";
            return 1;
        case HistoryFile::Status::TooLarge:
            err << "talvorex: VERLAUF.CSV ist mit über " << (kMaxHistoryBytes >> 20)
                << " MiB zu groß für einen Verlauf.\n";
            return 1;
        case HistoryFile::Status::Read: out << renderHistory(file.data, request, style, today); break;
    }
    out.flush();
    if (!out) {
        err << "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n";
        return 1;
    }
    return 0;
}

}  // namespace tvx
