// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_assert.h"

#include "console/cp437.h"

namespace tvx::test {

// Reads the screen in CP437, one byte per cell, and hands text out as UTF-8. Expected texts go the
// other way: they are converted to CP437 before they are compared or measured. The assertions
// return a result whose message names the place and what stood there, and the macros of the header
// turn it into a test failure.
std::string textAt(const TextScreen& screen, int column, int row, int length) {
    return cp437ToUtf8(screen.text(column, row, length));
}

std::string rowText(const TextScreen& screen, int row) {
    std::string t = screen.text(1, row, kScreenColumns);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    t.erase(t.find_last_not_of(' ') + 1);
    return cp437ToUtf8(t);
}

std::string trimmed(std::string t) {
    // With nothing but blanks this already erases everything, and the next line leaves the empty
    // text as it is.
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

bool screenContains(const TextScreen& screen, std::string_view utf8) {
    std::string wanted = utf8ToCp437(utf8);
    // Rows are searched one by one, so a text that runs on into the next row is not found.
    for (int r = 1; r <= kScreenRows; ++r)
        if (screen.text(1, r, kScreenColumns).find(wanted) != std::string::npos) return true;
    return false;
}

std::string repeated(std::string_view utf8, int n) {
    std::string out;
    // n counts copies, not bytes: 56 times "─" is 168 bytes but 56 cells. Zero or less gives an
    // empty text.
    for (int i = 0; i < n; ++i) out += utf8;
    return out;
}

std::string dump(const TextScreen& screen) {
    std::string out;
    for (int r = 1; r <= kScreenRows; ++r) {
        out += (r < 10 ? " " : "") + std::to_string(r) + "|" +
               cp437ToUtf8(screen.text(1, r, kScreenColumns)) + "|\n";
    }
    return out;
}

::testing::AssertionResult textIs(const TextScreen& screen, int column, int row, std::string_view utf8) {
    // The length must be taken after the conversion: "┌" is three bytes in UTF-8 but one cell.
    std::string wanted = utf8ToCp437(utf8);
    std::string got = screen.text(column, row, static_cast<int>(wanted.size()));
    if (got == wanted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << column << ", " << row << ") expected \"" << utf8
                                         << "\" but the screen shows \"" << cp437ToUtf8(got) << "\"\n"
                                         << dump(screen);
}

::testing::AssertionResult textIs(const TextScreen& screen, int column, int row, std::string_view utf8,
                                  int bg, int fg) {
    auto text = textIs(screen, column, row, utf8);
    // A wrong text is reported before any colour, with the whole screen.
    if (!text) return text;
    int n = static_cast<int>(utf8ToCp437(utf8).size());
    for (int c = column; c < column + n; ++c) {
        auto colours = coloursAre(screen, c, row, bg, fg);
        if (!colours) return colours;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult coloursAre(const TextScreen& screen, int column, int row, int bg, int fg) {
    const Cell& cell = screen.cell(column, row);
    if (cell.bg == bg && cell.fg == fg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "cell (" << column << ", " << row << ") has background " << int(cell.bg) << " and foreground "
           << int(cell.fg) << ", expected " << bg << " and " << fg;
}

::testing::AssertionResult areaIs(const TextScreen& screen, int x1, int y1, int x2, int y2, int bg) {
    // Both corners belong to the area; the first wrong cell, row by row, ends the search.
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c)
            if (screen.cell(c, r).bg != bg)
                return ::testing::AssertionFailure() << "cell (" << c << ", " << r << ") has background "
                                                     << int(screen.cell(c, r).bg) << ", expected " << bg;
    return ::testing::AssertionSuccess();
}

}  // namespace tvx::test
