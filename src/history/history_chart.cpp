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
#include "history/run_history.h"

namespace tvx {

namespace {

constexpr int kMinWidth = 40, kMaxWidth = 1000;
constexpr int kLabelWidth = 5;  // "100%┤"
constexpr int kBands = 11;      // 0 %, 10 %, ... 100 %
constexpr std::size_t kTableRuns = 10;
constexpr std::int32_t kBestDays = 30;
constexpr int kDateWidth = 8;  // a date beneath the axis: TT.MM.JJ
constexpr int kDateGap = 2;    // blanks at least between two of them

// One look per grade that reads on a dark and on a light background alike: the six colours
// that are neither white, grey nor black, then underlined, then the three bright colours that
// keep their contrast on white. The characters tell the grades apart on their own.
constexpr std::array<const char*, 15> kGradeColours = {"32",   "36",   "34",   "35",   "31",
                                                       "33",   "4;32", "4;36", "4;34", "4;35",
                                                       "4;31", "4;33", "1;34", "1;35", "1;31"};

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

// Rounded to whole per cent, halves away from zero.
int percent(const HistoryEntry& e) {
    const int magnitude = (200 * std::abs(e.score) + e.maximum) / (2 * e.maximum);
    return e.score < 0 ? -magnitude : magnitude;
}

int band(const HistoryEntry& e) {
    if (e.score <= 0) return 0;
    return std::min(kBands - 1, (20 * e.score + e.maximum) / (2 * e.maximum));
}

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
        : colour_(style.colour), unicode_(style.unicode), width_(static_cast<std::size_t>(width)) {}

    void text(std::string_view t) { put(t); }
    void coloured(const char* sgr, std::string_view t) {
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
    void grade(int g, std::string_view t) { coloured(kGradeColours[static_cast<std::size_t>(g - 1)], t); }
    void line(std::string_view t = {}) {
        put(t);
        out_ += '\n';
    }
    // A sentence, broken at blanks into lines that fit the width.
    void sentence(std::string_view words) {
        const std::string converted = unicode_ ? std::string(words) : toAscii(words);
        std::string_view t = converted;
        while (characters(t) > width_) {
            std::size_t cut = 0;
            for (std::size_t i = 0, n = 0; i < t.size() && n <= width_; ++i) {
                if (t[i] == ' ') cut = i;
                n += (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80;
            }
            if (cut == 0) break;
            out_.append(t.substr(0, cut)).append("\n");
            t.remove_prefix(cut + 1);
        }
        out_.append(t).append("\n");
    }
    const std::string& str() const { return out_; }

private:
    void put(std::string_view t) {
        if (unicode_) {
            out_ += t;
        } else {
            out_ += toAscii(t);
        }
    }
    static std::size_t characters(std::string_view t) {
        return static_cast<std::size_t>(std::count_if(
            t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }

    bool colour_, unicode_;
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

struct Column {
    const HistoryEntry* best = nullptr;
    std::int32_t firstDay = 0, lastDay = 0;  // of its first and of its last run
};

struct KindView {
    ExerciseKind kind = ExerciseKind::Memorize;
    std::size_t runs = 0;
    std::int32_t first = 0, last = 0;  // the earliest and the latest date
    std::vector<Column> columns;
    LatestRuns<kTableRuns> table;
    std::array<LatestRuns<3>, 16> byGrade;  // the latest three of each grade
    const HistoryEntry* latest = nullptr;
    const HistoryEntry* bestOfMonth = nullptr;
};

// The horizontal axis is the run order. While there are no more runs than columns, each run
// has a column of its own, spread out at an even step; beyond that, runs share the columns
// evenly, ⌊n / plot⌋ or ⌈n / plot⌉ to a column.
std::size_t columnOf(std::size_t run, std::size_t runs, std::size_t plot) {
    if (runs <= plot) return runs <= 1 ? 0 : run * ((plot - 1) / (runs - 1));
    return static_cast<std::size_t>(static_cast<std::uint64_t>(run) * plot / runs);
}

std::array<KindView, 4> viewsOf(const HistoryData& history, int plot, std::int32_t today) {
    std::array<KindView, 4> views;
    for (ExerciseKind k : kAllKinds) views[static_cast<std::size_t>(k)].kind = k;
    for (const HistoryEntry& e : history.entries) {
        KindView& v = views[static_cast<std::size_t>(e.kind)];
        if (v.runs++ == 0) v.first = v.last = e.day;
        v.first = std::min(v.first, e.day);
        v.last = std::max(v.last, e.day);
    }
    std::array<std::size_t, 4> index{};
    for (KindView& v : views) v.columns.resize(v.runs == 0 ? 0 : static_cast<std::size_t>(plot));
    for (const HistoryEntry& e : history.entries) {
        KindView& v = views[static_cast<std::size_t>(e.kind)];
        Column& c = v.columns[columnOf(index[static_cast<std::size_t>(e.kind)]++, v.runs, v.columns.size())];
        if (c.best == nullptr) c.firstDay = e.day;
        c.lastDay = e.day;
        keepBetter(c.best, e);
        v.table.add(e);
        v.byGrade[e.grade].add(e);
        v.latest = &e;
        if (e.day >= today - (kBestDays - 1) && e.day <= today) keepBetter(v.bestOfMonth, e);
    }
    return views;
}

void drawSummary(Output& o, const KindView& v) {
    o.coloured("1", kindTitle(v.kind));
    o.line();
    const std::size_t n = v.runs;
    std::string count = std::to_string(n) + (n == 1 ? " Lauf" : " Läufe");
    if (v.first == v.last) {
        o.line(count + " am " + dateText(v.first, false));
    } else {
        o.line(count + " vom " + dateText(v.first, false) + " bis " + dateText(v.last, false));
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
        if (v.columns[static_cast<std::size_t>(c)].best != nullptr) used.push_back(c);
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

// The share of the maximum over the run order; a column shows its best run as the character
// of that run's grade.
void drawChart(Output& o, const KindView& v) {
    const std::size_t plot = v.columns.size();
    for (int b = kBands - 1; b >= 0; --b) {
        o.text(rightAligned(std::to_string(b * 10) + "%", 4) + "┤");
        std::size_t end = plot;
        auto here = [&](std::size_t c) {
            return v.columns[c].best != nullptr && band(*v.columns[c].best) == b;
        };
        while (end > 0 && !here(end - 1)) --end;
        for (std::size_t c = 0; c < end; ++c) {
            if (!here(c)) {
                o.text(" ");
            } else {
                const HistoryEntry& e = *v.columns[c].best;
                o.grade(e.grade, std::string(1, gradeKey(v.kind, e.grade)));
            }
        }
        o.line();
    }
    const std::vector<DateLabel> labels = dateLabels(v);
    std::vector<bool> ticks(plot, false);
    std::string dates(plot, ' ');
    for (const DateLabel& l : labels) {
        ticks[static_cast<std::size_t>(l.tick)] = true;
        dates.replace(static_cast<std::size_t>(l.begin), kDateWidth, dateText(l.day, true));
    }
    std::string axis = "    └";
    for (bool tick : ticks) axis += tick ? "┬" : "─";
    o.line(axis);
    dates.erase(dates.find_last_not_of(' ') + 1);
    o.line(std::string(kLabelWidth, ' ') + dates);
}

// The grade a character stands for, where the two differ.
std::string gradeName(ExerciseKind kind, int grade) {
    const std::string key(1, gradeKey(kind, grade)), number = std::to_string(grade);
    return key == number ? key : key + "=" + number;
}

void drawLegend(Output& o, const KindView& v, int width) {
    std::array<bool, 16> drawn{};
    for (const Column& c : v.columns)
        if (c.best != nullptr) drawn[c.best->grade] = true;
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
}

void drawLastRuns(Output& o, const KindView& v) {
    const std::size_t n = v.table.size();
    o.line(n == 1 ? std::string("Der letzte Lauf:") : "Die letzten " + std::to_string(n) + " Läufe:");
    o.line("Datum    Zeit  Gr   Punkte    %  PfZ S W");
    for (std::size_t i = 0; i < n; ++i) {
        const HistoryEntry& e = v.table[i];
        o.text(dateText(e.day, true) + " " + timeText(e.minuteOfDay) + " ");
        o.grade(e.grade, rightAligned(std::to_string(e.grade), 2));
        std::string rest =
            " " +
            o.numbers({std::to_string(e.score) + "/" + std::to_string(e.maximum),
                       std::to_string(percent(e)) + "%", std::to_string(e.prozentfaktorZeit)}) +
            " " + e.distractionMark + " " + (e.competitionPart ? "W" : " ");
        rest.erase(rest.find_last_not_of(' ') + 1);
        o.line(rest);
    }
}

bool atLeast90Percent(const HistoryEntry& e) { return 10 * e.score >= 9 * e.maximum; }
bool below50Percent(const HistoryEntry& e) { return 2 * e.score < e.maximum; }

// Up after three good runs in a row at the latest run's grade, down after two poor ones.
int suggestedGrade(const KindView& v) {
    const int grade = v.latest->grade;
    const LatestRuns<3>& runs = v.byGrade[static_cast<std::size_t>(grade)];
    const std::size_t n = runs.size();
    if (n == 3 && atLeast90Percent(runs[0]) && atLeast90Percent(runs[1]) && atLeast90Percent(runs[2]))
        return std::min(grade + 1, highestGrade(v.kind));
    if (n >= 2 && below50Percent(runs[n - 2]) && below50Percent(runs[n - 1])) return std::max(grade - 1, 1);
    return grade;
}

void drawSuggestion(Output& o, const KindView& v) {
    const int grade = suggestedGrade(v);
    const std::string key(1, gradeKey(v.kind, grade)), number = std::to_string(grade);
    o.sentence("Vorschlag für den nächsten Lauf: Schwierigkeitsgrad " + number +
               (key == number ? std::string() : " (Taste " + key + ")") + ".");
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

// The calendar days in a row, each with a run of any kind, that end on the latest run's date.
void drawStreak(Output& o, const HistoryData& history) {
    const std::int32_t latest = history.entries.back().day;
    std::int32_t earliest = latest;
    for (const HistoryEntry& e : history.entries) earliest = std::min(earliest, e.day);
    std::vector<bool> trained(static_cast<std::size_t>(latest - earliest) + 1, false);
    for (const HistoryEntry& e : history.entries)
        if (e.day <= latest) trained[static_cast<std::size_t>(e.day - earliest)] = true;
    int days = 0;
    for (std::int32_t d = latest; d >= earliest && trained[static_cast<std::size_t>(d - earliest)]; --d)
        ++days;
    o.sentence("An " + std::to_string(days) + (days == 1 ? " Tag" : " Tagen") +
               " in Folge geübt, zuletzt am " + dateText(latest, false) + ".");
}

}  // namespace

std::string renderHistory(const HistoryData& history, std::optional<ExerciseKind> only,
                          const ChartStyle& style, std::int32_t today) {
    const int width = std::clamp(style.width, kMinWidth, kMaxWidth);
    const std::array<KindView, 4> views = viewsOf(history, width - kLabelWidth, today);

    Output o(style, width);
    if (!history.entries.empty()) {
        drawStreak(o, history);
        o.line();
    }
    bool shown = false;
    for (const KindView& v : views) {
        if (v.runs == 0 || (only && *only != v.kind)) continue;
        if (shown) o.line();
        shown = true;
        drawSummary(o, v);
        drawChart(o, v);
        drawLegend(o, v, width);
        o.line();
        drawLastRuns(o, v);
        drawSuggestion(o, v);
        drawBestOfMonth(o, v);
    }
    if (shown) {
        o.line();
        o.line("Gr = Schwierigkeitsgrad, S = Störung,");
        o.line("W = Wettbewerb, PfZ = Prozentfaktor_Zeit");
    } else if (only && !history.entries.empty()) {
        o.sentence("Noch kein Lauf zu " + std::string(kindTitle(*only)) + " im Verlauf.");
    } else {
        o.line("Der Verlauf ist noch leer.");
    }
    if (const std::size_t n = history.unreadableLines; n > 0)
        o.sentence(std::to_string(n) + (n == 1 ? " unlesbare Zeile" : " unlesbare Zeilen") +
                   " übersprungen.");
    return o.str();
}

int showHistory(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                const ChartStyle& style, std::int32_t today, std::ostream& out, std::ostream& err) {
    std::optional<ExerciseKind> only;
    if (args.size() > 1) {
        err << "talvorex: --verlauf nimmt höchstens eine Übungsart: M, F, B oder G.\n";
        return 2;
    }
    if (args.size() == 1) {
        for (ExerciseKind k : kAllKinds) {
            const char letter = kindLetter(k);
            if (args[0] == std::string(1, letter) ||
                args[0] == std::string(1, static_cast<char>(letter + 32)))
                only = k;
        }
        if (!only) {
            err << "talvorex: --verlauf kennt nur die Übungsarten M, F, B und G.\n";
            return 2;
        }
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
        case HistoryFile::Status::Read: out << renderHistory(file.data, only, style, today); break;
    }
    out.flush();
    if (!out) {
        err << "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n";
        return 1;
    }
    return 0;
}

}  // namespace tvx
