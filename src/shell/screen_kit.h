// SPDX-License-Identifier: GPL-3.0-or-later
// The shared screen operations every screen of the program is drawn with.
//
// Colours are the 16 PC text colours (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8-15 their bright forms); backgrounds are 0-7. Windows are given by
// their screen corners, positions inside them relative to their top-left corner.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "shell/session.h"

namespace tvx {

namespace colour {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5;
inline constexpr int kBrown = 6, kLightGrey = 7, kDarkGrey = 8, kYellow = 14, kWhite = 15;
}  // namespace colour

// Console basics, in the program's terms.
void window(Session& s, int x1, int y1, int x2, int y2);
void wholeScreen(Session& s);  // window (1,1)-(80,25)
void textColour(Session& s, int fg);
void textBackground(Session& s, int bg);
void setColours(Session& s, int bg, int fg);
void clearWindow(Session& s);  // in the current colours
void gotoXY(Session& s, int x, int y);
void write(Session& s, std::string_view cp437);
void writeLine(Session& s, std::string_view cp437 = {});  // the text and a line end
void lineEnd(Session& s);
void writeAt(Session& s, int x, int y, std::string_view cp437);
void deleteRow(Session& s);
int readKey(Session& s);
bool keyPressed(Session& s);
// Reads away every key typed ahead; the last of them, or `none` when no key was waiting.
int readWaitingKeys(Session& s, int none = -1);
std::string readLine(Session& s, std::size_t maxLength = 255);

// The screen kit.
void clearInColours(Session& s, int bg, int fg);
void drawShadowPanel(Session& s, int x1, int y1, int x2, int y2, int bg, int fg);

// A panel in its colours, its black shadow two columns to the right and one row below.
struct ShadowPanel {
    int x1, y1, x2, y2;
    int bg = colour::kCyan, fg = colour::kWhite;
};
void drawShadowPanel(Session& s, const ShadowPanel& p);
// The region cleared in `fg` on blue: the base screen shows through again.
void clearInBlue(Session& s, int x1, int y1, int x2, int y2, int fg = colour::kWhite);
// The whole screen cleared in `fg` on blue.
void clearScreenBlue(Session& s, int fg = colour::kWhite);
// The panel and its shadow given back to the blue screen behind them: shadow first, then panel.
void eraseShadowPanel(Session& s, const ShadowPanel& p, int fg = colour::kWhite);
void drawFrame(Session& s, int x1, int y1, int x2, int y2);
void drawFrameInColours(Session& s, int x1, int y1, int x2, int y2, int bg, int fg);
// `count` rule characters from the cursor on, in the current colours; `writeRuleLine` ends the
// line after them.
void writeRule(Session& s, std::uint8_t ch, int count);
void writeRuleLine(Session& s, std::uint8_t ch, int count);
void waitForReturn(Session& s);
void setCursorShape(Session& s, int start, int end);
void hideCursor(Session& s);  // shape (50, 0)
void showCursor(Session& s);  // shape (7, 7)
void setNumLock(Session& s, bool on);
double secondsSinceMidnight(Session& s);

// The rule characters of the menus.
inline constexpr std::uint8_t kSingleRule = 0xC4;  // ─
inline constexpr std::uint8_t kDoubleRule = 0xCD;  // ═

// A text at a position in the current window.
struct ScreenText {
    int column, row;
    std::string_view text;
};
void writeTexts(Session& s, std::span<const ScreenText> texts);

// One row of a menu body: its text, or, when `rule` is set, a rule line of that character.
struct MenuRow {
    int fg;
    std::string_view text;
    std::uint8_t rule = 0;
};
// The heading of a menu: the screen cleared in its colours, the panel (11,3)-(70,5) with its
// shadow, cleared in its colours, a frame in `frameFg` and the heading at panel column
// `column` of row 2 in `headingFg`.
struct MenuHeading {
    int screenBg, screenFg;
    int panelBg, panelFg;
    int frameFg, headingFg;
    int column;
    std::string_view text;
};
void drawMenuHeading(Session& s, const MenuHeading& heading);

// Writes the rows one below the other in the current window, each on background `bg` and
// followed by a line end; rule lines are `ruleWidth` characters long.
void writeMenuRows(Session& s, int bg, std::span<const MenuRow> rows, int ruleWidth);

// The menu of an exercise whose grades are the keys 1 to `grades`: the magenta heading, then
// in the window (11,8)-(72,23) the column heads, a grade row per key, help and the way back.
void drawGradeMenu(Session& s, int headingColumn, std::string_view heading, int grades);

// The top of an exercise's help page: the whole screen blue, a light-grey bar over rows 1 to
// `barRows` with the red title at (4, 2), and the text window (4, barRows + 1)-(80, 25)
// cleared white on blue with its first row left empty.
void openHelpPage(Session& s, int barRows, std::string_view title);

// The sentence of a run's score panel: "Sie haben ", the score and the possible points
// right-aligned in 3 columns each, " Punkten erreicht.", after `indent` blanks.
std::string scoreSentence(int indent, int score, int possible);

// The foot of a run's review, red on light grey: at (column, row) of the current window the
// run's result, two rows below it the best score since the last save. Leaves white on blue.
void writeResultFooter(Session& s, int column, int row, std::string_view result, int best);

// The foot of an exercise's last help page: screen row `barRow` a light-grey bar with the red
// note that key Z changes the waits, after `barIndent` blanks; then the window (x, y)-(80, 25)
// cleared white on blue with "Weiter mit RETURN" from screen column 56 of its first row (its
// second with `emptyRowFirst`). Waits for Return with the cursor hidden.
struct HelpFooter {
    int barRow, barIndent;
    int x, y;
    bool emptyRowFirst = false;
};
void closeHelpPage(Session& s, const HelpFooter& footer);

// Reads keys until one of J, j, N, n; returns 'J' or 'N'.
char readYesNo(Session& s);

// The question after a run's score whether to compare the answers with the solutions.
struct ReviewQuestion {
    ShadowPanel box;
    // Given back to blue afterwards, shadow first: the box itself unless another is named.
    std::optional<ShadowPanel> erased = std::nullopt;
    // Three blanks after the question, where the panel is wide enough to hold them.
    bool closingBlanks = false;
};
// The box with the question on its second row and "J/ N" on its fourth, the cursor hidden;
// true when the answer is J. Leaves white on blue.
bool reviewWanted(Session& s, const ReviewQuestion& q);

struct ParsedInteger {
    std::int32_t value = 0;
    int errorPosition = 0;  // 0 when the whole text was a number
    bool ok() const { return errorPosition == 0; }
};
// Leading blanks, an optional sign, decimal digits or "$" and hexadecimal digits, nothing
// after. Decimal magnitudes above 2147483647 and hexadecimal values above 32 bits fail.
ParsedInteger parseInteger(std::string_view text);

// A number or text right-aligned in `width` columns; longer ones are written whole.
std::string rightAligned(long long value, int width);
std::string rightAligned(std::string_view text, int width);
// The same, for a column with `room` columns before the next one: a number too wide for it is
// cut to its first room - 1 characters and the mark "»", so the next column stays readable.
std::string rightAlignedWithin(long long value, int width, int room);

// Waiting: a nominal wait lasts TimeFactor x nominal ms, rounded, halves away from zero.
std::int64_t scaledMs(std::int32_t timeFactorPercent, std::int64_t nominalMs);
std::int64_t scaledMs(const Session& s, std::int64_t nominalMs);
void waitNominal(Session& s, std::int64_t nominalMs);

// The unsaved-best rule: a strictly greater score replaces the entry and takes the
// Prozentfaktor_Zeit in force. Returns whether it replaced.
bool offerBestScore(Session& s, ExerciseKind kind, std::int16_t score);

}  // namespace tvx
