// SPDX-License-Identifier: GPL-3.0-or-later
// The 80x25 PC colour text screen: every console rule the program relies on lives here.
//
// Pure and deterministic. Both backends draw from it, so what a test reads from a TextScreen
// is exactly what the terminal shows. Coordinates are 1-based; cursor positions are relative
// to the current window, window corners are screen positions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvx {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;  // 0-15
    std::uint8_t bg = 0;  // 0-7
    bool operator==(const Cell&) const = default;
};

struct Window {
    int x1 = 1, y1 = 1, x2 = kScreenColumns, y2 = kScreenRows;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    bool operator==(const Window&) const = default;
};

class TextScreen {
public:
    TextScreen();

    // An invalid window (corners out of order or off the screen) changes nothing;
    // a valid one homes the cursor. Returns whether the window was taken.
    bool setWindow(int x1, int y1, int x2, int y2);
    const Window& window() const { return window_; }

    void setForeground(int fg) { fg_ = static_cast<std::uint8_t>(fg & 0x0F); }
    // Backgrounds are 0-7: a request above 7 keeps its low three bits (15 shows as 7).
    void setBackground(int bg) { bg_ = static_cast<std::uint8_t>(bg & 0x07); }
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // Fills the current window with blanks in the current colours, cursor to (1, 1).
    void clear();

    // Positions outside the current window are ignored, as on the PC console.
    void gotoXY(int x, int y);
    int whereX() const { return curX_; }
    int whereY() const { return curY_; }

    // Writes at the cursor in the current colours and advances it: wrap after the window's
    // last column, scroll the window up when moving below its last row.
    void writeChar(std::uint8_t ch);
    void write(std::string_view cp437);
    // Column 1 of the next row, scrolling at the bottom.
    void lineEnd();
    // Deletes the cursor's row of the window: the rows below move up, a blank row in the
    // current colours enters at the bottom. The cursor stays where it is.
    void deleteRow();

    // PC cursor shape by start and end scan line; start with bit 0x20 set hides the cursor.
    void setCursorShape(int start, int end);
    bool cursorVisible() const { return (cursorStart_ & 0x20) == 0; }
    int cursorStart() const { return cursorStart_; }
    int cursorEnd() const { return cursorEnd_; }
    // Absolute screen position of the cursor.
    int cursorColumn() const { return window_.x1 + curX_ - 1; }
    int cursorRow() const { return window_.y1 + curY_ - 1; }

    // Screen-absolute access, for backends and tests.
    const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
    // The characters of `length` cells from (column, row) on, as CP437 text.
    std::string text(int column, int row, int length) const;

    bool operator==(const TextScreen&) const = default;

private:
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>(row - 1) * kScreenColumns + static_cast<std::size_t>(column - 1);
    }
    void scrollUp();
    void newRow();

    std::array<Cell, std::size_t{kScreenColumns} * kScreenRows> cells_{};
    Window window_{};
    int curX_ = 1, curY_ = 1;
    std::uint8_t fg_ = 7, bg_ = 0;
    int cursorStart_ = 6, cursorEnd_ = 7;
};

}  // namespace tvx
