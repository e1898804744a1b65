// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/text_screen.h"

namespace tvx {

// Applies the console rules to cells in memory and sends nothing to a terminal. Writing, clearing,
// scrolling and deleting change cells inside the current window and leave those around it alone.
// Written text passes through writeChar, which wraps by newRow, and newRow scrolls on the last
// row.
TextScreen::TextScreen() = default;

bool TextScreen::setWindow(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > kScreenColumns || y2 > kScreenRows || x1 > x2 || y1 > y2) return false;
    window_ = {x1, y1, x2, y2};
    curX_ = curY_ = 1;
    return true;
}

void TextScreen::clear() {
    for (int r = window_.y1; r <= window_.y2; ++r)
        for (int c = window_.x1; c <= window_.x2; ++c) cells_[index(c, r)] = {' ', fg_, bg_};
    curX_ = curY_ = 1;
}

void TextScreen::gotoXY(int x, int y) {
    if (x < 1 || y < 1 || x > window_.width() || y > window_.height()) return;
    curX_ = x;
    curY_ = y;
}

void TextScreen::scrollUp() {
    // Going from the top down, each row is copied before it is overwritten.
    for (int r = window_.y1; r < window_.y2; ++r)
        for (int c = window_.x1; c <= window_.x2; ++c) cells_[index(c, r)] = cells_[index(c, r + 1)];
    for (int c = window_.x1; c <= window_.x2; ++c) cells_[index(c, window_.y2)] = {' ', fg_, bg_};
}

void TextScreen::newRow() {
    curX_ = 1;
    if (curY_ < window_.height()) {
        ++curY_;
    } else {
        scrollUp();
    }
}

void TextScreen::writeChar(std::uint8_t ch) {
    cells_[index(cursorColumn(), cursorRow())] = {ch, fg_, bg_};
    // The character that fills the last column wraps at once, not the one after it: in the full
    // window, a character at (80, 25) scrolls immediately and ends up in row 24.
    if (curX_ < window_.width()) {
        ++curX_;
    } else {
        newRow();
    }
}

void TextScreen::write(std::string_view cp437) {
    for (char ch : cp437) writeChar(static_cast<std::uint8_t>(ch));
}

void TextScreen::lineEnd() { newRow(); }

void TextScreen::deleteRow() {
    for (int r = cursorRow(); r < window_.y2; ++r)
        for (int c = window_.x1; c <= window_.x2; ++c) cells_[index(c, r)] = cells_[index(c, r + 1)];
    for (int c = window_.x1; c <= window_.x2; ++c) cells_[index(c, window_.y2)] = {' ', fg_, bg_};
}

void TextScreen::setCursorShape(int start, int end) {
    cursorStart_ = start & 0xFF;
    cursorEnd_ = end & 0xFF;
}

std::string TextScreen::text(int column, int row, int length) const {
    std::string out;
    // Stops at the right edge: column 78 with length 5 gives three characters.
    for (int c = column; c < column + length && c <= kScreenColumns; ++c)
        out += static_cast<char>(cell(c, row).ch);
    return out;
}

}  // namespace tvx
