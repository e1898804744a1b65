// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "atlas/atlas.h"
#include "console/cp437.h"

namespace tvx::atlas {

namespace {

// Code 0 would read back as a blank; it gets a glyph of its own so that every cell round-trips.
constexpr char32_t kNulGlyph = U'\u2400';

// Forward half of the character mapping used for every grid; codeOfGlyph must undo it, so a change
// here needs the matching change there.
char32_t glyphOf(std::uint8_t code) { return code == 0 ? kNulGlyph : kCp437ToUnicode[code]; }

// Undoes glyphOf by a linear search through the code page table. The loop starts at 1 because code
// 0 has its own glyph, and the lowest code wins if two entries are equal. A result of -1 means no
// cell can hold the character, which parse turns into an error.
int codeOfGlyph(char32_t c) {
    if (c == kNulGlyph) return 0;
    if (c == U' ') return ' ';
    for (int i = 1; i < 256; ++i)
        if (kCp437ToUnicode[static_cast<std::size_t>(i)] == c) return i;
    return -1;
}

// Letters and digits first; the rest only for screens of very many colour pairs (128 at most).
constexpr std::u32string_view kSymbols =
    U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{}~"
    U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω";

// Background in the high four bits, foreground in the low four: yellow (14) on blue (1) gives 1 *
// 16 + 14 = 30, hex 1E. parse unpacks the same layout.
int attributeOf(const Cell& c) { return c.bg << 4 | c.fg; }

// Legend symbols by first appearance, reading the rows from the top; `more` adds the colours
// of a second screen, so that two grids of one report share one legend.
std::map<int, char32_t> legendOf(const Snapshot& s, const Snapshot* more = nullptr) {
    // Maps attribute to symbol. The same screen gives the same letters on every run, because the
    // cells are visited in a fixed order.
    std::map<int, char32_t> legend;
    auto add = [&](const Snapshot& snap) {
        for (int i = 0; i < snap.rows * kScreenColumns; ++i) {
            int a = attributeOf(snap.cells[static_cast<std::size_t>(i)]);
            if (legend.contains(a)) continue;
            // Checked before the lookup below, which would otherwise index past the end of
            // kSymbols.
            if (legend.size() == kSymbols.size())
                throw std::runtime_error("more colour pairs than legend symbols");
            // The right side of an assignment is evaluated first, so size() is still the count
            // before this entry goes in: the first pair gets A, the second B.
            legend[a] = kSymbols[legend.size()];
        }
    };
    add(s);
    if (more) add(*more);
    return legend;
}

// Writes three lines: the tens digit over every tenth column (1 over column 10, 8 over column 80),
// the last digit of each column, and the top edge. gridStart counts on exactly three lines between
// a heading and the first row.
void appendRuler(std::string& out) {
    out += "    ";
    for (int c = 1; c <= kScreenColumns; ++c)
        out += (c % 10 == 0) ? static_cast<char>('0' + c / 10 % 10) : ' ';
    out += "\n    ";
    for (int c = 1; c <= kScreenColumns; ++c) out += static_cast<char>('0' + c % 10);
    out += "\n   +" + std::string(kScreenColumns, '-') + "+\n";
}

void appendFoot(std::string& out) { out += "   +" + std::string(kScreenColumns, '-') + "+\n"; }

// Shared frame of all grids. cellText is called with 1-based column and row, left to right and top
// to bottom, and has to return exactly one character, which may take several bytes in UTF-8. More
// or fewer would shift the closing bar, and gridRow would refuse the line.
template <typename CellText>
void appendGrid(std::string& out, int rows, CellText cellText) {
    appendRuler(out);
    for (int r = 1; r <= rows; ++r) {
        char prefix[16];
        // Two places for the number keep the prefix at four bytes: row 5 gives " 5 |", row 12
        // gives "12 |". The ruler is indented to match, and gridRow starts reading cells at byte
        // 4.
        std::snprintf(prefix, sizeof prefix, "%2d |", r);
        out += prefix;
        for (int c = 1; c <= kScreenColumns; ++c) out += cellText(c, r);
        out += "|\n";
    }
    appendFoot(out);
}

std::string glyphText(std::uint8_t code) {
    std::string s;
    appendUtf8(s, glyphOf(code));
    return s;
}

void appendCharacters(std::string& out, const Snapshot& s) {
    appendGrid(out, s.rows, [&](int c, int r) { return glyphText(s.at(c, r).ch); });
}

// The legend has to come from legendOf over this snapshot, alone or as one of two; at() throws for
// a colour pair it lacks.
void appendAttributes(std::string& out, const Snapshot& s, const std::map<int, char32_t>& legend) {
    appendGrid(out, s.rows, [&](int c, int r) {
        std::string symbol;
        appendUtf8(symbol, legend.at(attributeOf(s.at(c, r))));
        return symbol;
    });
}

// The symbol stands at byte 2, after two spaces, where parse looks for it. It is appended apart
// from the snprintf text because it may be more than one byte. The hex attribute is for the
// reader; parse rebuilds the value from the fg and bg numbers.
std::string legendLine(char32_t symbol, int attribute) {
    char line[96];
    int fg = attribute & 0x0F, bg = attribute >> 4;
    std::snprintf(line, sizeof line, "  fg %2d %-13s bg %d %-10s attribute %02X\n", fg, colourName(fg), bg,
                  colourName(bg), attribute);
    std::string out = "  ";
    appendUtf8(out, symbol);
    return out + line;
}

// The map is ordered by attribute value, so the entries are sorted by their position in kSymbols,
// which is the order of first appearance. Comparing the characters themselves would put digits
// before letters.
void appendLegend(std::string& out, const std::map<int, char32_t>& legend) {
    std::vector<std::pair<char32_t, int>> bySymbol;
    for (auto [attribute, symbol] : legend) bySymbol.emplace_back(symbol, attribute);
    std::sort(bySymbol.begin(), bySymbol.end(),
              [](auto a, auto b) { return kSymbols.find(a.first) < kSymbols.find(b.first); });
    for (auto [symbol, attribute] : bySymbol) out += legendLine(symbol, attribute);
}

// The words column, row and shape are what parse searches for. Visible or hidden is only spelled
// out for the reader: it follows from the start line, so a hidden cursor may read "hidden, shape
// 32-7", and parse takes just the numbers.
std::string cursorLine(const Snapshot& s) {
    char line[96];
    std::snprintf(line, sizeof line, "cursor: column %d, row %d, %s, shape %d-%d\n", s.cursorColumn,
                  s.cursorRow, s.cursorVisible() ? "visible" : "hidden", s.cursorStart, s.cursorEnd);
    return line;
}

std::string cellName(int column, int row) {
    return "(" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// The hex code tells apart characters that look alike or blank in print: code 41 hex appears as
// 'A' (41).
std::string quotedGlyph(std::uint8_t code) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", code);
    return "'" + glyphText(code) + "' (" + hex + ")";
}

std::string colourChange(int from, int to) {
    return std::to_string(from) + " " + colourName(from) + " -> " + std::to_string(to) + " " + colourName(to);
}

// Reading a file: lines, and the numbers after a word.
std::vector<std::string> linesOf(const std::string& text) {
    // getline drops the line ends, and a newline at the end of the text adds no empty last line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Finds the first `word` at or after `from`, skips the padding blanks and reads decimal digits:
// "fg " in "fg  7 light grey" gives 7. Nothing comes back when the word is missing or no digit
// follows, so a minus sign counts as unreadable.
std::optional<int> numberAfter(const std::string& line, const std::string& word, std::size_t from = 0) {
    std::size_t at = line.find(word, from);
    if (at == std::string::npos) return std::nullopt;
    at += word.size();
    while (at < line.size() && line[at] == ' ') ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    if (end == at) return std::nullopt;
    return std::stoi(line.substr(at, end - at));
}

// Accepts a line only with the expected row number, so a lost or swapped row is noticed. Cells are
// counted as decoded characters, not bytes, and the end is found by that count, not by searching
// for a bar, since a cell may itself hold the character |.
std::optional<std::vector<char32_t>> gridRow(const std::string& line, int row) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%2d |", row);
    if (line.rfind(prefix, 0) != 0) return std::nullopt;
    std::vector<char32_t> out;
    std::size_t i = 4;
    while (i < line.size() && out.size() < kScreenColumns) out.push_back(decodeUtf8(line, i));
    if (out.size() != kScreenColumns || line.substr(i) != "|") return std::nullopt;
    return out;
}

// The index of the line after a grid's heading, ruler and top edge.
std::optional<std::size_t> gridStart(const std::vector<std::string>& lines, const std::string& heading,
                                     int rows) {
    // The heading is at i, the ruler at i + 1 and i + 2, the edge at i + 3, the first row at i +
    // 4. The size check also asks for the foot: with 25 rows, line i + 29 has to exist. That lets
    // parse index all rows without further checks.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == heading && i + 4 + static_cast<std::size_t>(rows) < lines.size()) return i + 4;
    return std::nullopt;
}

}  // namespace

// Covers the sixteen colours 0 to 15; any other number gives "?" instead of reading outside the
// table. The names are literals, so the pointer stays valid.
const char* colourName(int colour) {
    static const char* const names[16] = {"black",     "blue",          "green",       "cyan",
                                          "red",       "magenta",       "brown",       "light grey",
                                          "dark grey", "light blue",    "light green", "light cyan",
                                          "light red", "light magenta", "yellow",      "white"};
    return (colour >= 0 && colour < 16) ? names[colour] : "?";
}

// Copies the cells through the 1-based coordinates both sides use. rows keeps its default, the
// full screen height.
Snapshot snapshotOf(const TextScreen& screen) {
    Snapshot s;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) s.at(c, r) = screen.cell(c, r);
    s.cursorColumn = screen.cursorColumn();
    s.cursorRow = screen.cursorRow();
    s.cursorStart = screen.cursorStart();
    s.cursorEnd = screen.cursorEnd();
    return s;
}

// The first three lines and the section headings are the contract with parse; change both
// together.
std::string format(const Screen& screen, const Snapshot& s) {
    std::string out = "screen: " + screen.name + "\nwhat: " + screen.what + "\n" + cursorLine(s);
    // Written only for a reduced height, so a file without this line means a full screen.
    if (s.rows != kScreenRows)
        out += "rows: " + std::to_string(s.rows) + " (a terminal smaller than the screen)\n";
    out += "\ncharacters\n";
    appendCharacters(out, s);
    const auto legend = legendOf(s);
    out += "\nattributes (no cell blinks: the console has no blink attribute)\n";
    appendAttributes(out, s, legend);
    out += "\nlegend\n";
    appendLegend(out, legend);
    return out;
}

// Works in stages: the three head lines, the optional rows line, the positions of the sections,
// the legend, and last the cells, which need the legend to turn symbols into colours. The first
// problem ends the reading with a message in `error`; no partial result is returned.
std::optional<ParsedFile> parse(const std::string& text, std::string& error) {
    const std::vector<std::string> lines = linesOf(text);
    ParsedFile f;
    if (lines.size() < 3 || lines[0].rfind("screen: ", 0) != 0 || lines[1].rfind("what: ", 0) != 0 ||
        lines[2].rfind("cursor: ", 0) != 0) {
        error = "the file does not start with the lines screen:, what: and cursor:";
        return std::nullopt;
    }
    f.name = lines[0].substr(8);
    f.what = lines[1].substr(6);
    auto column = numberAfter(lines[2], "column "), row = numberAfter(lines[2], "row ");
    auto start = numberAfter(lines[2], "shape ");
    // The search starts at "shape " so that the dash found is the one between the two scan lines.
    // `start` having a value proves the word is there, so find cannot fail here.
    auto end = start ? numberAfter(lines[2], "-", lines[2].find("shape ")) : std::nullopt;
    if (!column || !row || !start || !end) {
        error = "unreadable cursor line: " + lines[2];
        return std::nullopt;
    }
    f.snapshot.cursorColumn = *column;
    f.snapshot.cursorRow = *row;
    f.snapshot.cursorStart = *start;
    f.snapshot.cursorEnd = *end;
    // The limits matter beyond the message: rows steers the loop that writes into the fixed cell
    // array.
    if (lines.size() > 3 && lines[3].rfind("rows: ", 0) == 0) {
        auto rows = numberAfter(lines[3], "rows: ");
        if (!rows || *rows < 1 || *rows > kScreenRows) {
            error = "unreadable rows line: " + lines[3];
            return std::nullopt;
        }
        f.snapshot.rows = *rows;
    }
    const int rows = f.snapshot.rows;

    auto chars = gridStart(lines, "characters", rows);
    std::optional<std::size_t> attrs;
    // The attributes heading carries a note after the word, so it is matched by its beginning and
    // the whole line is then handed to gridStart as the heading.
    for (std::size_t i = 0; i < lines.size() && !attrs; ++i)
        if (lines[i].rfind("attributes", 0) == 0) attrs = gridStart(lines, lines[i], rows);
    auto legendAt = std::find(lines.begin(), lines.end(), "legend");
    if (!chars || !attrs || legendAt == lines.end()) {
        error = "a file needs the sections characters, attributes and legend";
        return std::nullopt;
    }
    // The reverse of legendOf: symbol to attribute. The section runs to the first empty line or
    // the end of the file.
    std::map<char32_t, int> legend;
    for (auto it = legendAt + 1; it != lines.end() && !it->empty(); ++it) {
        auto fg = numberAfter(*it, "fg "), bg = numberAfter(*it, "bg ");
        std::size_t at = 2;
        // A blank stands for "no symbol": it is not in kSymbols, so the test below can reject it
        // together with lines too short to decode.
        const char32_t symbol = it->size() > 4 ? decodeUtf8(*it, at) : U' ';
        // Sixteen foregrounds but only eight backgrounds are valid, which is where the 128
        // possible pairs come from.
        if (it->rfind("  ", 0) != 0 || symbol == U' ' || !fg || !bg || *fg > 15 || *bg > 7) {
            error = "unreadable legend line: " + *it;
            return std::nullopt;
        }
        legend[symbol] = *bg << 4 | *fg;
    }
    for (int r = 1; r <= rows; ++r) {
        auto glyphs = gridRow(lines[*chars + static_cast<std::size_t>(r - 1)], r);
        auto symbols = gridRow(lines[*attrs + static_cast<std::size_t>(r - 1)], r);
        if (!glyphs || !symbols) {
            error = "row " + std::to_string(r) + " of a grid is not 80 cells between | and |";
            return std::nullopt;
        }
        for (int c = 1; c <= kScreenColumns; ++c) {
            int code = codeOfGlyph((*glyphs)[static_cast<std::size_t>(c - 1)]);
            auto a = legend.find((*symbols)[static_cast<std::size_t>(c - 1)]);
            // This has to come before the casts below: -1 cast to a byte would pass as code 255.
            if (code < 0 || a == legend.end()) {
                error = "cell " + cellName(c, r) +
                        " has a character or an attribute symbol the atlas does not know";
                return std::nullopt;
            }
            Cell& cell = f.snapshot.at(c, r);
            cell.ch = static_cast<std::uint8_t>(code);
            cell.fg = static_cast<std::uint8_t>(a->second & 0x0F);
            cell.bg = static_cast<std::uint8_t>(a->second >> 4);
        }
    }
    return f;
}

// Compares cells only in the rows both snapshots have; rows beyond the shorter one show up just as
// the change in row count. An empty list means no difference was found.
std::vector<std::string> differences(const Snapshot& e, const Snapshot& a) {
    std::vector<std::string> out;
    if (e.rows != a.rows) out.push_back("rows " + std::to_string(e.rows) + " -> " + std::to_string(a.rows));
    for (int r = 1; r <= std::min(e.rows, a.rows); ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            const Cell &x = e.at(c, r), &y = a.at(c, r);
            if (x == y) continue;
            std::string line = cellName(c, r);
            // Each change ends in a semicolon and the last one is removed afterwards, so a cell
            // with two changes reads "(3, 1) character 'A' (41) -> 'B' (42); fg 7 light grey -> 15
            // white".
            if (x.ch != y.ch) line += " character " + quotedGlyph(x.ch) + " -> " + quotedGlyph(y.ch) + ";";
            if (x.fg != y.fg) line += " fg " + colourChange(x.fg, y.fg) + ";";
            if (x.bg != y.bg) line += " bg " + colourChange(x.bg, y.bg) + ";";
            line.pop_back();
            out.push_back(line);
        }
    if (e.cursorColumn != a.cursorColumn || e.cursorRow != a.cursorRow)
        out.push_back("cursor position " + cellName(e.cursorColumn, e.cursorRow) + " -> " +
                      cellName(a.cursorColumn, a.cursorRow));
    // The words are added because hiding shows up only as bit 0x20 in the start line: 6-7 to 38-7
    // is the same shape, now hidden.
    if (e.cursorStart != a.cursorStart || e.cursorEnd != a.cursorEnd)
        out.push_back("cursor shape " + std::to_string(e.cursorStart) + "-" + std::to_string(e.cursorEnd) +
                      " (" + (e.cursorVisible() ? "visible" : "hidden") + ") -> " +
                      std::to_string(a.cursorStart) + "-" + std::to_string(a.cursorEnd) + " (" +
                      (a.cursorVisible() ? "visible" : "hidden") + ")");
    return out;
}

std::string differenceReport(const Snapshot& e, const Snapshot& a) {
    std::string out = "expected (the atlas file), " + cursorLine(e);
    appendCharacters(out, e);
    out += "actual (the program now), " + cursorLine(a);
    appendCharacters(out, a);
    bool colours = false;
    out += "differing cells: c character, f foreground, b background, * more than one\n";
    // Besides drawing the marks, the lambda sets `colours` as it passes over the cells, so this
    // grid has to be built before the test that follows it.
    appendGrid(out, std::min(e.rows, a.rows), [&](int c, int r) {
        const Cell &x = e.at(c, r), &y = a.at(c, r);
        int kinds = (x.ch != y.ch) + (x.fg != y.fg) + (x.bg != y.bg);
        colours = colours || x.fg != y.fg || x.bg != y.bg;
        if (kinds == 0) return std::string(" ");
        if (kinds > 1) return std::string("*");
        return std::string(x.ch != y.ch ? "c" : x.fg != y.fg ? "f" : "b");
    });
    if (colours) {
        // One legend over both snapshots, so that a letter means the same colours in the expected
        // and the actual grid.
        const auto legend = legendOf(e, &a);
        out += "expected attributes\n";
        appendAttributes(out, e, legend);
        out += "actual attributes\n";
        appendAttributes(out, a, legend);
        appendLegend(out, legend);
    }
    const auto list = differences(e, a);
    // A shifted screen can differ in up to 2000 cells; the list stops after 60 entries and the
    // rest is given as a count, so 75 differences end in "... and 15 more".
    const std::size_t shown = std::min<std::size_t>(list.size(), 60);
    for (std::size_t i = 0; i < shown; ++i) out += "  " + list[i] + "\n";
    if (list.size() > shown) out += "  ... and " + std::to_string(list.size() - shown) + " more\n";
    return out;
}

}  // namespace tvx::atlas
