// SPDX-License-Identifier: GPL-3.0-or-later
// The atlas as one HTML page: every screen in the sixteen colours of the PC palette.
#include "atlas/atlas.h"
#include "console/cp437.h"

namespace tvx::atlas {

namespace {

// Indexed by colour number, in the same order as the names in colourName. The first eight entries
// also serve as backgrounds.
constexpr const char* kPalette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                      "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                      "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// Going byte by byte is fine for UTF-8: the bytes of a longer character are all 0x80 or above and
// never equal one of the four ASCII characters replaced here.
std::string escaped(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string cellGlyph(std::uint8_t code) {
    std::string s;
    appendUtf8(s, code == 0 ? U' ' : kCp437ToUnicode[code]);
    return escaped(s);
}

// Yellow on blue becomes "f14 b1"; the matching rules are generated in htmlPage.
std::string styleClass(const Cell& c) { return "f" + std::to_string(c.fg) + " b" + std::to_string(c.bg); }

// The rows as runs of cells of one colour pair; the cursor, where it shows, is a cell of its own.
std::string gridHtml(const Snapshot& s) {
    std::string out;
    for (int r = 1; r <= s.rows; ++r) {
        int c = 1;
        while (c <= kScreenColumns) {
            // A hidden cursor, or one outside the drawn rows, matches no cell and leaves no mark.
            const bool cursor = s.cursorVisible() && s.cursorRow == r && s.cursorColumn == c;
            const Cell& first = s.at(c, r);
            std::string run;
            int end = c;
            // The body runs before the test, so each run takes at least one cell and the outer
            // loop always moves on. A run ends after the cursor cell, before it, at a colour
            // change or at the right edge; the edge is tested before the next cell is read. With
            // the cursor at column 5 of a one-coloured row, the spans cover columns 1-4, 5 and
            // 6-80.
            do {
                run += cellGlyph(s.at(end, r).ch);
                ++end;
            } while (!cursor && end <= kScreenColumns &&
                     !(s.cursorVisible() && s.cursorRow == r && s.cursorColumn == end) &&
                     s.at(end, r).fg == first.fg && s.at(end, r).bg == first.bg);
            out += "<span class=\"" + styleClass(first) + (cursor ? " cursor" : "") + "\">" + run + "</span>";
            c = end;
        }
        // No newline after the last row, because the script splits the text at newlines and
        // compares the number of parts with data-rows.
        if (r < s.rows) out += "\n";
    }
    return out;
}

}  // namespace

// Builds the whole page as one string with its styles and script inside. Links and screens follow
// the order of `files`.
std::string htmlPage(const std::vector<ParsedFile>& files) {
    std::string css;
    for (int i = 0; i < 16; ++i) {
        css += ".f" + std::to_string(i) + "{color:" + kPalette[i] + "}";
        // Backgrounds stop at 7, the highest that parse accepts.
        if (i < 8) css += ".b" + std::to_string(i) + "{background:" + kPalette[i] + "}";
    }
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">\n<title>TALVOREX: screen "
        "atlas</title>\n"
        "<style>\n"
        "body{background:#303030;color:#e0e0e0;font-family:sans-serif;margin:16px}\n"
        "nav a{color:#9cf;margin-right:.8em;font-size:12px}\n"
        "main{display:flex;flex-wrap:wrap;gap:20px}\n"
        ".screen{margin:0}\n"
        ".screen h2{font-size:13px;margin:4px 0;font-family:monospace}\n"
        ".screen p{font-size:11px;margin:0 0 4px 0;max-width:640px}\n"
        "pre.grid{font-family:'DejaVu Sans Mono','Liberation Mono',monospace;font-size:10px;line-height:1;"
        "margin:0;display:inline-block;border:1px solid #606060}\n"
        ".cursor{animation:cursor 1s steps(1) infinite}\n"
        "@keyframes cursor{50%{text-decoration:underline}}\n" +
        css + "\n</style></head>\n<body>\n<h1>TALVOREX: screen atlas (" + std::to_string(files.size()) +
        " screens)</h1>\n<p>Every screen as its file in tests/atlas/screens holds it; a cursor that shows "
        "is underlined in blinks.</p>\n<nav>";
    for (const ParsedFile& f : files) out += "<a href=\"#" + f.name + "\">" + f.name + "</a> ";
    out += "</nav>\n<main>\n";
    for (const ParsedFile& f : files) {
        // The id is the target of the link written above, and data-rows gives the script the
        // expected row count, which may be below 25.
        out += "<section class=\"screen\" id=\"" + f.name + "\" data-rows=\"" +
               std::to_string(f.snapshot.rows) + "\"><h2>" + f.name + "</h2><p>" + escaped(f.what) +
               "</p><pre class=\"grid\">" + gridHtml(f.snapshot) + "</pre></section>\n";
    }
    // The browser test reads back how many screens were laid out whole: all their rows of 80 cells.
    out +=
        "</main>\n<script>\n"
        "let whole = 0;\n"
        "for (const s of document.querySelectorAll('section.screen')) {\n"
        "  const g = s.querySelector('pre.grid');\n"
        "  const rows = g.textContent.split('\\n');\n"
        "  if (g.getBoundingClientRect().height > 0 && rows.length === Number(s.dataset.rows) && "
        "rows.every(r => [...r].length === 80)) ++whole;\n"
        "}\n"
        "document.body.setAttribute('data-whole-screens', String(whole));\n"
        "</script>\n</body></html>\n";
    return out;
}

}  // namespace tvx::atlas
