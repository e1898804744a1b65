#include "history/history_chart.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "history/run_history.h"

namespace tvx {

namespace {

constexpr int kMinWidth = 40, kMaxWidth = 1000;
constexpr int kLabelWidth = 5;  // "100%┤"
constexpr int kBands = 11;      // 0 %, 10 %, ... 100 %
constexpr std::size_t kTableRuns = 10;
constexpr std::int32_t kBestDays = 30;

std::string_view kindTitle(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return "MERKEN und WIEDERGEBEN";
        case ExerciseKind::Windows: return "MERKEN und WIEDERGEBEN (mit Fenstern)";
        case ExerciseKind::Letters: return "RECHNEN mit BUCHSTABEN";
        case ExerciseKind::Arithmetic: return "SPIEL mit GRUNDRECHENARTEN";
    }
    return {};
}

char gradeMark(int grade) { return static_cast<char>(grade < 10 ? '0' + grade : 'A' + grade - 10); }

// One colour per grade; the bold ones are the bright forms, which 8-colour terminals have too.
constexpr std::array<const char*, 15> kGradeColours = {
    "32", "36", "33", "35", "31", "34", "37", "1;32", "1;36", "1;33", "1;35", "1;31", "1;34", "1;37", "7;33"};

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
            case U'└': out += '+'; break;
            default: out += c < 0x80 ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

class Output {
public:
    explicit Output(const ChartStyle& style) : colour_(style.colour) {}

    void text(std::string_view t) { out_ += t; }
    void coloured(const char* sgr, std::string_view t) {
        if (!colour_) {
            out_ += t;
            return;
        }
        out_ += "\x1b[";
        out_ += sgr;
        out_ += 'm';
        out_ += t;
        out_ += "\x1b[0m";
    }
    void grade(int g, std::string_view t) { coloured(kGradeColours[static_cast<std::size_t>(g - 1)], t); }
    void line(std::string_view t = {}) {
        out_ += t;
        out_ += '\n';
    }
    const std::string& str() const { return out_; }

private:
    bool colour_;
    std::string out_;
};

struct KindView {
    ExerciseKind kind = ExerciseKind::Memorize;
    std::vector<const HistoryEntry*> runs;  // in file order
    std::int32_t first = 0, last = 0;
};

void drawSummary(Output& o, const KindView& v) {
    o.coloured("1", kindTitle(v.kind));
    o.line();
    const std::size_t n = v.runs.size();
    std::string count = std::to_string(n) + (n == 1 ? " Lauf" : " Läufe");
    if (v.first == v.last) {
        o.line(count + " am " + dateText(v.first, false));
    } else {
        o.line(count + " vom " + dateText(v.first, false) + " bis " + dateText(v.last, false));
    }
}

// Score as a share of the maximum over the dates; each cell shows the highest grade in it.
void drawChart(Output& o, const KindView& v, int width) {
    const int plot = width - kLabelWidth;
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(plot * kBands), 0);
    const std::int64_t span = v.last - v.first;
    for (const HistoryEntry* e : v.runs) {
        const auto column = span == 0 ? 0 : (static_cast<std::int64_t>(e->day - v.first) * (plot - 1)) / span;
        std::uint8_t& cell = cells[static_cast<std::size_t>(band(*e) * plot + column)];
        cell = std::max(cell, e->grade);
    }
    for (int b = kBands - 1; b >= 0; --b) {
        o.text(rightAligned(std::to_string(b * 10) + "%", 4) + "┤");
        const std::uint8_t* row = &cells[static_cast<std::size_t>(b * plot)];
        int end = plot;
        while (end > 0 && row[end - 1] == 0) --end;
        for (int c = 0; c < end; ++c) {
            if (row[c] == 0) {
                o.text(" ");
            } else {
                o.grade(row[c], std::string(1, gradeMark(row[c])));
            }
        }
        o.line();
    }
    std::string axis = "    └";
    for (int c = 0; c < plot; ++c) axis += "─";
    o.line(axis);
    std::string dates = std::string(kLabelWidth, ' ') + dateText(v.first, false);
    if (v.last != v.first && plot >= 21)
        dates += std::string(static_cast<std::size_t>(plot - 20), ' ') + dateText(v.last, false);
    o.line(dates);
}

void drawLegend(Output& o, const KindView& v, int width) {
    std::array<bool, 16> present{};
    for (const HistoryEntry* e : v.runs) present[e->grade] = true;
    std::string_view head = "Zeichen = Schwierigkeitsgrad:";
    o.text(head);
    int used = static_cast<int>(head.size());
    for (int g = 1; g <= 15; ++g) {
        if (!present[static_cast<std::size_t>(g)]) continue;
        std::string item(1, gradeMark(g));
        if (g >= 10) item += "=" + std::to_string(g);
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
    const std::size_t n = std::min(kTableRuns, v.runs.size());
    o.line(n == 1 ? std::string("Der letzte Lauf:") : "Die letzten " + std::to_string(n) + " Läufe:");
    o.line("Datum    Zeit  Gr   Punkte    %  PfZ S W");
    for (std::size_t i = v.runs.size() - n; i < v.runs.size(); ++i) {
        const HistoryEntry& e = *v.runs[i];
        o.text(dateText(e.day, true) + " " + timeText(e.minuteOfDay) + " ");
        o.grade(e.grade, rightAligned(std::to_string(e.grade), 2));
        std::string rest = " " + rightAligned(std::to_string(e.score) + "/" + std::to_string(e.maximum), 8) +
                           " " + rightAligned(std::to_string(percent(e)) + "%", 4) + " " +
                           rightAligned(std::to_string(e.prozentfaktorZeit), 4) + " " + e.distractionMark +
                           " " + (e.competitionPart ? "W" : " ");
        rest.erase(rest.find_last_not_of(' ') + 1);
        o.line(rest);
    }
}

// The highest score since 29 days before today; the first of equal ones.
void drawBestOfMonth(Output& o, const KindView& v, std::int32_t today) {
    const HistoryEntry* best = nullptr;
    for (const HistoryEntry* e : v.runs) {
        if (e->day < today - (kBestDays - 1) || e->day > today) continue;
        if (best == nullptr || e->score > best->score) best = e;
    }
    if (best == nullptr) {
        o.line("In den letzten 30 Tagen kein Lauf.");
        return;
    }
    o.line("Bestes in den letzten 30 Tagen:");
    o.line(std::to_string(best->score) + " von " + std::to_string(best->maximum) + " Punkten, Grad " +
           std::to_string(best->grade) + ", " + dateText(best->day, false));
}

}  // namespace

std::string renderHistory(const HistoryData& history, std::optional<ExerciseKind> only,
                          const ChartStyle& style, std::int32_t today) {
    const int width = std::clamp(style.width, kMinWidth, kMaxWidth);
    std::array<KindView, 4> views;
    for (ExerciseKind k : kAllKinds) views[static_cast<std::size_t>(k)].kind = k;
    for (const HistoryEntry& e : history.entries) {
        KindView& v = views[static_cast<std::size_t>(e.kind)];
        if (v.runs.empty()) v.first = v.last = e.day;
        v.first = std::min(v.first, e.day);
        v.last = std::max(v.last, e.day);
        v.runs.push_back(&e);
    }

    Output o(style);
    bool shown = false;
    for (const KindView& v : views) {
        if (v.runs.empty() || (only && *only != v.kind)) continue;
        if (shown) o.line();
        shown = true;
        drawSummary(o, v);
        drawChart(o, v, width);
        drawLegend(o, v, width);
        o.line();
        drawLastRuns(o, v);
        drawBestOfMonth(o, v, today);
    }
    if (shown) {
        o.line();
        o.line("Gr = Schwierigkeitsgrad, S = Störung,");
        o.line("W = Wettbewerb, PfZ = Prozentfaktor_Zeit");
    } else if (only && !history.entries.empty()) {
        o.line("Noch kein Lauf zu " + std::string(kindTitle(*only)) + " im Verlauf.");
    } else {
        o.line("Der Verlauf ist noch leer.");
    }
    if (const std::size_t n = history.unreadableLines; n > 0)
        o.line(std::to_string(n) + (n == 1 ? " unlesbare Zeile" : " unlesbare Zeilen") + " übersprungen.");
    return style.unicode ? o.str() : toAscii(o.str());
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
