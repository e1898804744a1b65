// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/screen_kit.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tvx {

// The short wrappers from here to readLine pass straight on to the session's console. Window,
// colours and cursor are state kept there, so a helper inherits what the one before it left, and
// the order of calls matters throughout.
void window(Session& s, int x1, int y1, int x2, int y2) { s.con.screen.setWindow(x1, y1, x2, y2); }
void wholeScreen(Session& s) { window(s, 1, 1, kScreenColumns, kScreenRows); }
void textColour(Session& s, int fg) { s.con.screen.setForeground(fg); }
void textBackground(Session& s, int bg) { s.con.screen.setBackground(bg); }
void setColours(Session& s, int bg, int fg) {
    textBackground(s, bg);
    textColour(s, fg);
}
void clearWindow(Session& s) { s.con.screen.clear(); }
void gotoXY(Session& s, int x, int y) { s.con.screen.gotoXY(x, y); }
void write(Session& s, std::string_view cp437) { s.con.screen.write(cp437); }
void writeLine(Session& s, std::string_view cp437) {
    s.con.screen.write(cp437);
    s.con.screen.lineEnd();
}
void lineEnd(Session& s) { s.con.screen.lineEnd(); }
void writeAt(Session& s, int x, int y, std::string_view cp437) {
    gotoXY(s, x, y);
    write(s, cp437);
}
void deleteRow(Session& s) { s.con.screen.deleteRow(); }
int readKey(Session& s) { return s.con.readKey(); }
bool keyPressed(Session& s) { return s.con.keyPressed(); }
// Does not block: readKey is called only after keyPressed has reported a key.
int readWaitingKeys(Session& s, int none) {
    int last = none;
    while (keyPressed(s)) last = readKey(s);
    return last;
}
std::string readLine(Session& s, std::size_t maxLength) { return s.con.readLine(maxLength); }

// The colours are set first because the clear uses the current ones; they also stay in force for
// the text written next.
void clearInColours(Session& s, int bg, int fg) {
    setColours(s, bg, fg);
    clearWindow(s);
}

// The shadow goes first so that the panel covers all of it but the edge: for (27,4)-(52,16) the
// shadow is (29,5)-(54,17), of which columns 53 and 54 and row 17 stay visible. The panel is left
// as the window, so positions written next are relative to it.
void drawShadowPanel(Session& s, int x1, int y1, int x2, int y2, int bg, int fg) {
    window(s, x1 + 2, y1 + 1, x2 + 2, y2 + 1);
    clearInColours(s, colour::kBlack, colour::kBlack);
    window(s, x1, y1, x2, y2);
    clearInColours(s, bg, fg);
}

void drawShadowPanel(Session& s, const ShadowPanel& p) {
    drawShadowPanel(s, p.x1, p.y1, p.x2, p.y2, p.bg, p.fg);
}

void clearInBlue(Session& s, int x1, int y1, int x2, int y2, int fg) {
    window(s, x1, y1, x2, y2);
    clearInColours(s, colour::kBlue, fg);
}

void clearScreenBlue(Session& s, int fg) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, fg);
}

// Both rectangles are needed, as the shadow sticks out to the right and below. The panel's area is
// left as the window.
void eraseShadowPanel(Session& s, const ShadowPanel& p, int fg) {
    clearInBlue(s, p.x1 + 2, p.y1 + 1, p.x2 + 2, p.y2 + 1, fg);
    clearInBlue(s, p.x1, p.y1, p.x2, p.y2, fg);
}

// Corners are relative to the current window, and the colours are the current ones. The edge loops
// stop short of the corners, which are written last with their own characters.
void drawFrame(Session& s, int x1, int y1, int x2, int y2) {
    for (int c = x1 + 1; c <= x2 - 1; ++c) {
        writeAt(s, c, y1, "─"_cp);
        writeAt(s, c, y2, "─"_cp);
    }
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
        writeAt(s, x1, r, "│"_cp);
        writeAt(s, x2, r, "│"_cp);
    }
    writeAt(s, x1, y1, "┌"_cp);
    writeAt(s, x1, y2, "└"_cp);
    writeAt(s, x2, y1, "┐"_cp);
    writeAt(s, x2, y2, "┘"_cp);
}

void drawFrameInColours(Session& s, int x1, int y1, int x2, int y2, int bg, int fg) {
    setColours(s, bg, fg);
    drawFrame(s, x1, y1, x2, y2);
}

void writeRule(Session& s, std::uint8_t ch, int count) {
    for (int i = 0; i < count; ++i) s.con.screen.writeChar(ch);
}

void writeRuleLine(Session& s, std::uint8_t ch, int count) {
    writeRule(s, ch, count);
    lineEnd(s);
}

void writeTexts(Session& s, std::span<const ScreenText> texts) {
    for (const ScreenText& t : texts) writeAt(s, t.column, t.row, t.text);
}

// Keys typed ahead count too: with Return and then x waiting, the last key read is x, so the wait
// goes on until another Return.
void waitForReturn(Session& s) {
    // Returns only when no key is waiting any more and the last key consumed was Return.
    // Blocking in readKey instead of polling keeps the wait free of CPU.
    int last = -1;
    while (keyPressed(s) || last != key::kReturn) last = readKey(s);
}

void setCursorShape(Session& s, int start, int end) { s.con.screen.setCursorShape(start, end); }
void hideCursor(Session& s) { setCursorShape(s, 50, 0); }
void showCursor(Session& s) { setCursorShape(s, 7, 7); }
void setNumLock(Session& s, bool on) { s.con.setNumLock(on); }

// 01:02:03.50 gives 3723.5. The value falls back to 0 at midnight, so a difference taken across it
// comes out negative.
double secondsSinceMidnight(Session& s) {
    LocalTime t = s.con.localTime();
    return t.hour * 3600 + t.minute * 60 + t.second + t.hundredths / 100.0;
}

// Leaves the heading panel as the window, so a caller must set the window of its menu body before
// writing rows. The frame keeps one column free at each side of the 60-column panel.
void drawMenuHeading(Session& s, const MenuHeading& h) {
    wholeScreen(s);
    clearInColours(s, h.screenBg, h.screenFg);
    drawShadowPanel(s, 11, 3, 70, 5, h.panelBg, h.panelFg);
    setColours(s, h.panelBg, h.frameFg);
    drawFrame(s, 2, 1, 59, 3);
    textColour(s, h.headingFg);
    writeAt(s, h.column, 2, h.text);
}

// Starts at the cursor and leaves it on the row after the last one, which lets a caller go on with
// further rows. When a row has a rule character, its text is ignored.
void writeMenuRows(Session& s, int bg, std::span<const MenuRow> rows, int ruleWidth) {
    for (const MenuRow& row : rows) {
        setColours(s, bg, row.fg);
        if (row.rule != 0) {
            writeRuleLine(s, row.rule, ruleWidth);
        } else {
            writeLine(s, row.text);
        }
    }
}

// Meant for grades up to 9: a two-digit key would reach past column 58. With 9 grades the body
// takes 14 of the window's 16 rows.
void drawGradeMenu(Session& s, int headingColumn, std::string_view heading, int grades) {
    drawMenuHeading(s, {.screenBg = colour::kBlue,
                        .screenFg = colour::kWhite,
                        .panelBg = colour::kMagenta,
                        .panelFg = colour::kWhite,
                        .frameFg = colour::kWhite,
                        .headingFg = colour::kWhite,
                        .column = headingColumn,
                        .text = heading});
    // Owns the row texts, because MenuRow only holds a view. It is filled completely before the
    // first view is taken, since a growing vector moves its strings, and it has to live until the
    // rows are written.
    std::vector<std::string> gradeRows;
    for (int g = 1; g <= grades; ++g) {
        std::string row = "  " + std::to_string(g);
        row.resize(55, ' ');  // the key ends in column 58, as every menu row does
        gradeRows.push_back(row + "<" + std::to_string(g) + ">");
    }
    std::vector<MenuRow> rows{{colour::kWhite, "  Schwierigkeitsgrad                                 Taste"},
                              {colour::kMagenta, {}, kSingleRule}};
    for (const std::string& row : gradeRows) rows.push_back({colour::kWhite, row});
    rows.push_back({colour::kMagenta, {}, kSingleRule});
    rows.push_back({colour::kWhite, "  HILFE                                                <?>"});
    rows.push_back({colour::kWhite, "  zurück zum HAUPTMENUE                              <Esc>"_cp});
    window(s, 11, 8, 72, 23);
    writeMenuRows(s, colour::kBlue, rows, 60);
}

// The title stands on row 2 of the bar, so barRows must be at least 2, and below 25 to leave room
// for the text window. That window stays set for the page's text.
void openHelpPage(Session& s, int barRows, std::string_view title) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    window(s, 1, 1, 80, barRows);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, 4, 2, title);
    window(s, 4, barRows + 1, 80, 25);
    clearInColours(s, colour::kBlue, colour::kWhite);
    lineEnd(s);
}

void closeHelpPage(Session& s, const HelpFooter& f) {
    hideCursor(s);
    window(s, 1, f.barRow, 80, f.barRow);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    write(s, std::string(static_cast<std::size_t>(f.barIndent), ' ') +
                 std::string("Über die Taste Z im Hauptmenue lassen sich die Wartezeiten ändern."_cp));
    window(s, f.x, f.y, 80, 25);
    clearInColours(s, colour::kBlue, colour::kWhite);
    if (f.emptyRowFirst) lineEnd(s);
    // The window starts at screen column x, so 56 - x blanks lead to column 56: with x = 4 that is
    // 52. An x above 56 would turn into a huge length in the cast.
    write(s, std::string(static_cast<std::size_t>(56 - f.x), ' ') + "Weiter mit RETURN");
    waitForReturn(s);
}

// Indent 2, score 7 and possible 20 give "  Sie haben   7 von  20 Punkten erreicht."
std::string scoreSentence(int indent, int score, int possible) {
    return std::string(static_cast<std::size_t>(indent), ' ') + "Sie haben " + rightAligned(score, 3) +
           " von " + rightAligned(possible, 3) + " Punkten erreicht.";
}

// Prints the best as handed in, so a score from this run shows only if offerBestScore was called
// before the value was read.
void writeResultFooter(Session& s, int column, int row, std::string_view result, int best) {
    setColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, column, row, result);
    writeAt(s, column, row + 2,
            std::string(" Die höchste Punktzahl nach dem letzten Speichern ist "_cp) + std::to_string(best) +
                ". ");
    setColours(s, colour::kBlue, colour::kWhite);
}

// Other keys, Esc included, are read and dropped. Folding the case lets callers compare with the
// capital letter alone.
char readYesNo(Session& s) {
    for (;;) {
        int k = readKey(s);
        if (k == 'J' || k == 'j') return 'J';
        if (k == 'N' || k == 'n') return 'N';
    }
}

bool reviewWanted(Session& s, const ReviewQuestion& q) {
    drawShadowPanel(s, q.box);
    lineEnd(s);
    write(s, "   Möchten Sie Ihre Antworten mit den Lösungen vergleichen?"_cp);
    // The question takes 59 columns, and 62 with these blanks.
    if (q.closingBlanks) write(s, "   ");
    lineEnd(s);
    lineEnd(s);
    hideCursor(s);
    write(s, "                              J/ N");
    // The answer is read before the box is erased, so the question stays visible until a valid key
    // comes.
    const char answer = readYesNo(s);
    eraseShadowPanel(s, q.erased.value_or(q.box));
    setColours(s, colour::kBlue, colour::kWhite);
    return answer == 'J';
}

// Works in one pass from left to right. A failure gives value 0 and the 1-based position of the
// offending character, or one past the end when no digit follows: "12x" fails at 3, an empty text
// at 1, "$" at 2.
ParsedInteger parseInteger(std::string_view text) {
    std::size_t i = 0;
    auto failAt = [](std::size_t index) { return ParsedInteger{0, static_cast<int>(index) + 1}; };
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    // The sign is tested and skipped in one step. It comes before the "$", so "-$10" is -16 while
    // "$-10" fails at position 2.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = i < text.size() && text[i] == '$';
    if (hex) ++i;
    if (i >= text.size()) return failAt(text.size());
    std::uint64_t magnitude = 0;
    // Checked after each digit, so the magnitude is at most 32 bits before the next multiplication
    // and cannot overflow 64. The limit ignores the sign: "-2147483648" fails at position 11, its
    // last digit.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : 2147483647ull;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0) return failAt(i);
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) return failAt(i);
    }
    // A hexadecimal value fills the 32 bits as they stand: $FFFFFFFF is -1.
    auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    // Negated as unsigned because $80000000 is already the smallest 32-bit value, whose signed
    // negation would overflow. "-$FFFFFFFF" gives 1.
    if (negative) value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
    return {value, 0};
}

std::string rightAligned(long long value, int width) { return rightAligned(std::to_string(value), width); }

std::string rightAligned(std::string_view text, int width) {
    std::string out;
    // Compared as int, so a zero or negative width adds no blanks instead of becoming a huge
    // unsigned number.
    if (static_cast<int>(text.size()) < width) out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
    out += text;
    return out;
}

// With width 3 and room 4, 12345 becomes "123»". Room must be at least 1, and width no greater
// than room, or the cut would fall on the padding and lose digits.
std::string rightAlignedWithin(long long value, int width, int room) {
    std::string text = rightAligned(value, width);
    if (static_cast<int>(text.size()) <= room) return text;
    return text.substr(0, static_cast<std::size_t>(room - 1)) + std::string("»"_cp);
}

// Rounds the magnitude and puts the sign back, so both directions behave alike: 150 percent of 25
// ms is 3750 / 100, rounded to 38, and of -25 ms it is -38. The product is formed in 64 bits.
std::int64_t scaledMs(std::int32_t percent, std::int64_t nominalMs) {
    std::int64_t product = static_cast<std::int64_t>(percent) * nominalMs;
    std::int64_t magnitude = (std::llabs(product) + 50) / 100;
    return product < 0 ? -magnitude : magnitude;
}

// Uses timeFactorPercent, so a changed prozentfaktorZeit has no effect on waits until
// recomputeTimeFactor has run.
std::int64_t scaledMs(const Session& s, std::int64_t nominalMs) {
    return scaledMs(s.time.timeFactorPercent, nominalMs);
}

void waitNominal(Session& s, std::int64_t nominalMs) { s.con.waitMs(scaledMs(s, nominalMs)); }

// An equal score keeps the earlier entry and its percentage. After a reset the entry stands at 0,
// so a score of 0 or less is not recorded.
bool offerBestScore(Session& s, ExerciseKind kind, std::int16_t score) {
    KindBest& best = s.bests[kind];
    if (score <= best.score) return false;
    best.score = score;
    best.scorePfZ = s.time.prozentfaktorZeit;
    return true;
}

}  // namespace tvx
