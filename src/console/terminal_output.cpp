// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_output.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "console/cp437.h"

namespace tvx {

namespace {

// Unchanged cells between two changed ones of a row are written again rather than passed
// over with a cursor movement when there are at most this many, all in the attributes the
// terminal has: a movement costs as many bytes.
constexpr int kShortGap = 4;
// Blanks are erased rather than written from this many on: the erase and the movement past
// them cost as many bytes. To the line's end no movement follows.
constexpr int kErasedBlanks = 9;
constexpr int kErasedLineEnd = 4;

bool isBlank(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// One character in the locale's character set, '?' where it has none; never a control byte.
std::string localeCharacter(char32_t c) {
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(c), &state);
    if (n == static_cast<std::size_t>(-1) || n == 0) return "?";
    std::string out(buf, n);
    if (std::any_of(out.begin(), out.end(), [](char b) { return isControl(static_cast<unsigned char>(b)); }))
        return "?";
    return out;
}

}  // namespace

CursesColour cursesColourFor(int pcForeground, int pcBackground, int colours) {
    int fg = pcForeground & 0x0F, bg = pcBackground & 0x07;
    const auto base = static_cast<short>(ansiForPc(fg & 7));
    const auto background = static_cast<short>(ansiForPc(bg));
    if (colours >= 16) return {static_cast<short>(fg >= 8 ? base + 8 : base), background, false};
    return {base, background, fg >= 8};
}

GlyphTable::GlyphTable(bool utf8) {
    for (std::size_t code = 0; code < 256; ++code) {
        std::string glyph;
        if (utf8)
            appendUtf8(glyph, kCp437ToUnicode[code]);
        else
            glyph = localeCharacter(kCp437ToUnicode[code]);
        if (glyph.size() > bytes_[code].size()) glyph = "?";
        std::memcpy(bytes_[code].data(), glyph.data(), glyph.size());
        sizes_[code] = static_cast<std::uint8_t>(glyph.size());
    }
}

std::string terminalText(std::string_view utf8, bool utf8Terminal) {
    if (utf8Terminal) return std::string(utf8);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) out += localeCharacter(decodeUtf8(utf8, at));
    return out;
}

void CellPainter::forget(bool cursorVisibilityToo) {
    pen_.reset();
    row_ = column_ = -1;
    if (cursorVisibilityToo) cursorVisible_.reset();
}

bool CellPainter::clear(std::string& out) {
    const Pen blank = penFor(Cell{});
    setPen(out, blank);
    if (s_.clear.empty()) {
        // A terminal that cannot clear gets blanks, all but the last cell, which would scroll.
        for (int r = 0; r < rows_; ++r) {
            moveTo(out, r, 0);
            out.append(static_cast<std::size_t>(r == rows_ - 1 ? columns_ - 1 : columns_), ' ');
            column_ = -1;
        }
        moveTo(out, 0, 0);
        return true;
    }
    out += s_.clear;
    row_ = column_ = 0;
    return s_.colours == 0 || s_.eraseCharacters != nullptr;
}

void CellPainter::moveTo(std::string& out, int row, int column) {
    if (row == row_ && column == column_) return;
    std::string move = s_.cursorTo(row, column);
    if (row == row_ && column_ >= 0 && column > column_ && s_.cursorRight) {
        std::string right = s_.cursorRight(column - column_);
        if (!right.empty() && right.size() < move.size()) move = std::move(right);
    }
    const int back = row == row_ && column_ >= 0 ? column_ - column : 0;
    if (back > 0 && !s_.cursorLeft.empty() &&
        s_.cursorLeft.size() * static_cast<std::size_t>(back) < move.size()) {
        move.clear();
        for (int i = 0; i < back; ++i) move += s_.cursorLeft;
    }
    out += move;
    row_ = row;
    column_ = column;
}

void CellPainter::text(std::string& out, std::string_view bytes, int width) {
    setPen(out, penFor(Cell{}));
    out += bytes;
    column_ = column_ < 0 || column_ + width >= columns_ ? -1 : column_ + width;
}

void CellPainter::cursor(std::string& out, bool visible) {
    if (cursorVisible_ == visible) return;
    out += visible ? s_.showCursor : s_.hideCursor;
    cursorVisible_ = visible;
}

CellPainter::Pen CellPainter::penFor(const Cell& cell) const {
    Pen pen;
    if (s_.colours > 0) {
        const CursesColour c = cursesColourFor(cell.fg, cell.bg, s_.colours);
        pen.fg = c.fg;
        pen.bg = c.bg;
        pen.bold = c.bold;
    } else {
        pen.reverse = cell.bg != 0;
    }
    return pen;
}

// Attributes are only switched off all together (sgr0), the colours then set again.
void CellPainter::setPen(std::string& out, const Pen& want) {
    if (pen_ == want) return;
    if (!pen_ || (pen_->bold && !want.bold) || (pen_->reverse && !want.reverse)) {
        out += s_.resetAttributes;
        pen_ = Pen{};
    }
    if (want.bold && !pen_->bold) out += s_.bold;
    if (want.reverse && !pen_->reverse) out += s_.reverse;
    if (want.fg >= 0 && want.fg != pen_->fg) out += s_.foreground[static_cast<std::size_t>(want.fg)];
    if (want.bg >= 0 && want.bg != pen_->bg) out += s_.background[static_cast<std::size_t>(want.bg)];
    pen_ = want;
}

// One cell at the cursor, which then stands on the next column, or is not known after the
// last: the terminal may have wrapped or wait to.
void CellPainter::put(std::string& out, const Cell& cell) {
    setPen(out, penFor(cell));
    const bool lastCell = row_ == rows_ - 1 && column_ == columns_ - 1;
    if (lastCell && s_.autoMargins && !s_.deferredWrap) {
        // Writing it would scroll the terminal; without margins to switch off it stays unwritten.
        if (!s_.autoMarginsOff.empty())
            out += s_.autoMarginsOff + std::string(glyphs_[cell.ch]) + s_.autoMarginsOn;
    } else {
        out += glyphs_[cell.ch];
    }
    column_ = column_ + 1 >= columns_ ? -1 : column_ + 1;
}

void CellPainter::paintRow(std::string& out, const Cell* now, const Cell* before, int row, int left) {
    for (int col = 0; col < kScreenColumns; ++col) {
        if (before != nullptr && now[col] == before[col]) continue;
        const int gap = left + col - column_;
        bool through = row == row_ && column_ >= left && gap > 0 && gap <= kShortGap;
        for (int g = col - gap; through && g < col; ++g) through = penFor(now[g]) == pen_;
        if (through)
            for (int g = col - gap; g < col; ++g) put(out, now[g]);
        else
            moveTo(out, row, left + col);
        if (const int blanks = blanksToErase(now, col, left); blanks > 0) {
            erase(out, now[col], blanks, left + col + blanks == columns_);
            col += blanks - 1;
            continue;
        }
        put(out, now[col]);
    }
}

// The blanks from `col` on in its colours, when there are enough to erase rather than write.
int CellPainter::blanksToErase(const Cell* now, int col, int left) const {
    if (!s_.eraseCharacters || !isBlank(now[col])) return 0;
    int end = col + 1;
    while (end < kScreenColumns && isBlank(now[end]) && now[end].fg == now[col].fg &&
           now[end].bg == now[col].bg)
        ++end;
    const bool toLineEnd = left + end == columns_ && !s_.eraseToLineEnd.empty();
    return end - col >= (toLineEnd ? kErasedLineEnd : kErasedBlanks) ? end - col : 0;
}

// Erasing leaves the cursor where it is.
void CellPainter::erase(std::string& out, const Cell& cell, int count, bool toLineEnd) {
    setPen(out, penFor(cell));
    out += toLineEnd && !s_.eraseToLineEnd.empty() ? s_.eraseToLineEnd : s_.eraseCharacters(count);
}

void CellPainter::paint(std::string& out, const TextScreen& now, const TextScreen* before, int top,
                        int left) {
    static_assert(sizeof(Cell) == 3, "cells compare as bytes");
    for (int r = 1; r <= kScreenRows; ++r) {
        const Cell* nowRow = &now.cell(1, r);
        const Cell* beforeRow = before != nullptr ? &before->cell(1, r) : nullptr;
        if (beforeRow != nullptr && std::memcmp(nowRow, beforeRow, sizeof(Cell) * kScreenColumns) == 0)
            continue;
        paintRow(out, nowRow, beforeRow, top + r - 1, left);
    }
}

}  // namespace tvx
