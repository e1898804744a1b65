// SPDX-License-Identifier: GPL-3.0-or-later
// A VERLAUF.CSV of any content, read as --verlauf reads it and drawn in the style the input's
// last byte chooses.
//
// Whatever the file holds: read from the file, or fed in pieces of any length, it gives the
// runs and the count of unreadable lines that reading it at once gives; the output keeps to
// its width (40 columns at least), holds no control character but its line ends and, in colour,
// its own SGR sequences, is UTF-8 (or ASCII without it); each kind's chart shows one point for
// each run while there is room and one for every column beyond; one kind fits 80 x 25 when it
// is to; and nothing ends the program.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "history/history_chart.h"
#include "history/history_file.h"
#include "history/run_history.h"

namespace tvx {
namespace {

using namespace tvx::fuzz;

bool sameHistory(const HistoryData& a, const HistoryData& b) {
    return a.entries == b.entries && a.unreadableLines == b.unreadableLines;
}

// The length of a well-formed UTF-8 character at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t n = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                                                        : 0;
    if (n == 0 || s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return n;
}

// Checks one line of output and returns its characters without the colour sequences.
std::string checkedLine(std::string_view line, const ChartStyle& style) {
    std::string plain;
    for (std::size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0x1b) {
            require(style.colour, "an escape sequence without colours");
            require(i + 1 < line.size() && line[i + 1] == '[', "an escape that is no CSI");
            std::size_t j = i + 2;
            while (j < line.size() && (line[j] == ';' || (line[j] >= '0' && line[j] <= '9'))) ++j;
            require(j < line.size() && line[j] == 'm', "a CSI that is no colour");
            i = j + 1;
            continue;
        }
        require(c >= 0x20 && c != 0x7f, "a control character in the output");
        require(style.unicode || c < 0x80, "a byte beyond ASCII without UTF-8");
        const std::size_t n = utf8Length(line.substr(i));
        require(n > 0, "output that is not UTF-8");
        plain += line.substr(i, n);
        i += n;
    }
    std::size_t columns = 0;
    for (const char c : plain) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    require(columns <= static_cast<std::size_t>(std::max(style.width, 40)), "a line wider than the terminal");
    return plain;
}

bool isChartRow(std::string_view plain, bool unicode) {
    const std::string_view bar = unicode ? "┤" : "|";
    return plain.size() >= 4 + bar.size() && plain[3] == '%' && plain.substr(4, bar.size()) == bar &&
           plain[2] >= '0' && plain[2] <= '9';
}

void exercise(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HistoryData whole = parseHistory(text);

    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    HistoryReader reader;
    const std::size_t piece = 1 + choice % 61;
    for (std::size_t at = 0; at < size; at += piece) feedHistory(reader, text.substr(at, piece));
    require(sameHistory(finishHistory(reader), whole), "read in pieces, the history differs");

    emptyScratchDirectory();
    const auto path = scratchDirectory() / std::string(kHistoryFileName);
    writeFile(path, data, size);
    const HistoryFile file = readHistoryFile(path);
    require(file.status == HistoryFile::Status::Read, "a small regular file was not read");
    require(sameHistory(file.data, whole), "read from the file, the history differs");

    const std::uint8_t more = size > 1 ? data[size - 2] : 0;
    ChartStyle style;
    style.width = 20 + choice % 7 * 23;  // 20 to 158
    style.colour = (choice & 0x40) != 0;
    style.unicode = (choice & 0x80) != 0;
    style.rows = (more & 1) != 0 ? 25 : 0;
    style.palette = static_cast<GradePalette>(more >> 1 & 3);
    HistoryRequest request;
    if ((choice & 0x20) != 0) request.only = kAllKinds[choice % 4];
    request.allRuns = (more & 8) != 0;
    const std::int32_t today = whole.entries.empty() ? 0 : whole.entries.back().day + choice % 40 - 5;
    const std::string out = renderHistory(whole, request, style, today);
    const std::optional<ExerciseKind> only = request.only;

    require(!out.empty() && out.back() == '\n', "the output does not end with a line end");
    std::size_t points = 0, lines = 0;
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = out.find('\n', start);
        const std::string plain = checkedLine(std::string_view(out).substr(start, end - start), style);
        if (isChartRow(plain, style.unicode)) {
            // The grades' characters; not the dots of the 90 % and 50 % rows, nor the marks of
            // a shared column's best.
            const std::size_t label = style.unicode ? 4 + std::string_view("┤").size() : 5;
            for (std::size_t i = label; i < plain.size(); ++i) {
                const char c = plain[i];
                points += (c >= '0' && c <= '9') || (c >= 'A' && c <= 'E');
            }
        }
        start = end + 1;
        ++lines;
    }
    // One kind fits a terminal of 80 x 25 with the prompt's row to spare.
    std::size_t kindsShown = 0;
    for (ExerciseKind k : kAllKinds)
        kindsShown +=
            (!only || *only == k) && std::any_of(whole.entries.begin(), whole.entries.end(),
                                                 [&](const HistoryEntry& e) { return e.kind == k; });
    if (style.rows == 25 && style.width >= 80 && kindsShown == 1)
        require(lines <= 24, "one kind does not fit 80 x 25");
    const std::size_t plot = static_cast<std::size_t>(std::max(style.width, 40) - 5);
    std::size_t expected = 0;
    for (ExerciseKind k : kAllKinds) {
        if (only && *only != k) continue;
        std::size_t runs = 0;
        for (const HistoryEntry& e : whole.entries) runs += e.kind == k;
        expected += std::min(runs, plot);
    }
    require(points == expected, "the charts do not show one point per run or per column");
}

}  // namespace
}  // namespace tvx

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tvx::exercise(data, size);
    return 0;
}
