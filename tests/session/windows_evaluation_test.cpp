// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/windows_evaluation.h"

#include <gtest/gtest.h>

#include <string>

#include "support/driver.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;
using test::evaluatedRect;
using test::playWindowsRun;
using test::startWindows;

// What a person sees: a character drawn in its own background colour is not there.
std::string visibleText(const TextScreen& s, int column, int row, int length) {
    // Collects one byte per cell and converts from code page 437 only at the end, since a
    // box-drawing character takes several bytes in UTF-8. Text hidden by equal colours becomes
    // blanks, so the columns keep their places.
    std::string out;
    for (int c = column; c < column + length; ++c) {
        const Cell& cell = s.cell(c, row);
        out += cell.fg == cell.bg ? ' ' : static_cast<char>(cell.ch);
    }
    return cp437ToUtf8(out);
}

// Window k of an evaluation screen: the white frame, the shown content on line 2, the marks
// from column 12 of line 3 and the typed line centred on line 4.
void expectEvaluatedWindow(const TextScreen& s, int k, const std::string& shown, const std::string& marks,
                           const std::string& typed) {
    SCOPED_TRACE("window " + std::to_string(k));
    // A window is 17 columns by 5 rows with its frame. Its line n is screen row y1 + n - 1, which
    // leaves 15 columns inside.
    const test::Rect& r = evaluatedRect(k);
    expectText(s, r.x1, r.y1, "┌───────────────┐", 1, 15);
    expectText(s, r.x1, r.y1 + 4, "└───────────────┘", 1, 15);
    for (int line = 2; line <= 4; ++line) {
        expectText(s, r.x1, r.y1 + line - 1, "│", 1, 15);
        expectText(s, r.x2, r.y1 + line - 1, "│", 1, 15);
    }
    // Columns are counted from the frame, which is column 1, so the interior begins at 2 and the
    // index is column - 2. Column 9 becomes index 7, the middle of the 15. The text overwrites as
    // many blanks as it has characters, so the line keeps its length as long as the text fits.
    auto inside = [](int column, const std::string& text) {
        std::string line(15, ' ');
        line.replace(static_cast<std::size_t>(column - 2), text.size(), text);
        return line;
    };
    EXPECT_EQ(visibleText(s, r.x1 + 1, r.y1 + 1, 15), inside(9, shown));
    EXPECT_EQ(visibleText(s, r.x1 + 1, r.y1 + 2, 15), inside(12, marks));
    // One typed character lands in column (17 - 1) / 2 + 1 = 9, right below the content. Ten
    // characters start in column 7 / 2 + 1 = 4, as the division drops the half.
    EXPECT_EQ(visibleText(s, r.x1 + 1, r.y1 + 3, 15),
              inside((17 - static_cast<int>(typed.size())) / 2 + 1, typed));
    // An empty window has no content cell whose colours could be checked.
    if (!shown.empty()) expectColours(s, r.x1 + 8, r.y1 + 1, 1, 15);
}

TEST(WindowsEvaluation, EachTaskShowsWhatEveryWindowShowedWhatWasTypedAndTheMarks) {
    Driver d;
    startWindows(d, '1');
    std::string wrong, digit4;
    // Only task 1 gets unusual answers: nothing in window 2, the right digit between blanks in 4,
    // a wrong digit in 6, and the right digit with surplus characters in 8. The other tasks are
    // answered exactly as shown.
    auto answer = [&](int t, int k, const std::string& shown) -> std::string {
        if (t > 1) return shown;
        switch (k) {
            case 2: return "";
            case 4: return "  " + shown + "  ";
            // The wrong digit must differ from whatever was shown, so it is 1 unless 1 was the
            // content. It is kept because the evaluation screen has to repeat it.
            case 6: return wrong = (shown == "1" ? "2" : "1");
            default: return shown + "123456789abc";  // cut to ten characters
        }
    };
    auto shown = playWindowsRun(d, false, answer);
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 5, 7);
    expectText(s, 1, 1, " AUSWERTUNG zu 'MERKEN und WIEDERGEBEN (m. Fenstern)'", 7, 4);
    expectText(s, 63, 1, " Schwierigkeit 1 ", 7, 4);
    expectText(s, 1, 3, " AUFGABE 1 ", 7, 4);
    expectText(s, 36, 3, " 3 Punkt(e) pro richtig wiederholter Ziffer ", 7, 4);
    // Windows 4 and 8 count as right at 3 points each, so 6 of 12: neither surrounding blanks nor
    // characters after the right digit cost the point.
    expectText(s, 1, 5, " Von  12 Punkten für richtige Wiederholungen haben Sie   6 Punkte erreicht.", 7, 4);
    expectText(s, 1, 25, " Oben stehen die Vorgaben, unten Ihre Eingaben; w = wahr, f = falsch          ", 7,
               4);
    EXPECT_FALSE(s.cursorVisible());
    auto content = [&](int k) { return test::contentOf(shown[0], k); };
    expectEvaluatedWindow(s, 2, content(2), "f", "");
    expectEvaluatedWindow(s, 4, content(4), "w", "  " + content(4) + "  ");
    expectEvaluatedWindow(s, 6, content(6), "f", wrong);
    expectEvaluatedWindow(s, 8, content(8), "w", (content(8) + "123456789abc").substr(0, 10));
    // The answers as compared: blanks gone, a missing symbol filled with "+".
    EXPECT_EQ(d.session().windowsRun.at(1, 2).answer, "+");
    EXPECT_EQ(d.session().windowsRun.at(1, 4).answer, content(4));

    d.press(key::kReturn);
    expectText(d.screen(), 1, 3, " AUFGABE 2 ", 7, 4);
    expectText(d.screen(), 1, 5,
               " Von  12 Punkten für richtige Wiederholungen haben Sie  12 Punkte erreicht.", 7, 4);
    for (int k : {2, 4, 6, 8}) {
        const std::string c = test::contentOf(shown[1], k);
        expectEvaluatedWindow(d.screen(), k, c, "w", c);
    }
    d.press(key::kReturn);
    expectText(d.screen(), 1, 3, " AUFGABE 3 ", 7, 4);
    d.press(key::kReturn);

    const TextScreen& sum = d.screen();
    expectText(sum, 8, 3, " MERKEN UND WIEDERGEBEN (mit Fenstern) ", 1, 15);
    expectText(sum, 8, 4, " Schwierigkeit 1 ", 1, 15);
    expectText(sum, 8, 6, " Prozentfaktor_Zeit = 100 ", 1, 15);
    // The three tasks add up to 6 + 12 + 12 = 30 of 3 * 12 = 36.
    expectText(sum, 8, 9, " Von 36 Punkten haben Sie 30 Punkte erreicht. ", 7, 4);
    expectText(sum, 8, 13, " Die höchste Punktzahl, ", 7, 4);
    expectText(sum, 32, 13, " die seit dem letzten ", 1, 15);
    expectText(sum, 8, 15, " Speichern im Aufgabenbereich 'MERKEN und WIEDERGEBEN m. Fenstern'", 1, 15);
    expectText(sum, 8, 17, " erzielt wurde, ", 1, 15);
    expectText(sum, 24, 17, " ist 30 ", 7, 4);
    expectText(sum, 32, 17, ".", 1, 15);
    // The cell after the full stop is back in white on blue, so the highlight of the score does
    // not run on.
    expectColours(sum, 33, 17, 1, 15);
    for (int row : {1, 2, 5, 7, 8, 10, 11, 12, 14, 16, 18, 19, 25})
        EXPECT_EQ(test::rowText(sum, row), "") << row;
    expectArea(sum, 1, 19, 80, 25, 1);
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
}

TEST(WindowsEvaluation, EmptyWindowsShowNoContentNoMarkButWhatWasTypedIntoThem) {
    Driver d;
    startWindows(d, '2');
    // Which windows stay empty is known only while the run is played, so the answer callback
    // records the one it typed into for the checks below.
    int typedInto = 0;  // the first empty window of task 1 gets a digit typed into it
    auto answer = [&](int t, int k, const std::string& shown) -> std::string {
        if (t == 1 && shown.empty() && typedInto == 0) {
            typedInto = k;
            return "7";
        }
        return shown;
    };
    auto shown = playWindowsRun(d, true, answer);
    const TextScreen& s = d.screen();
    expectText(s, 63, 1, " Schwierigkeit 2 ", 7, 4);
    expectText(s, 36, 3, " 4 Punkt(e) pro richtig wiederholter Ziffer ", 7, 4);
    // The digit typed into an empty window costs nothing: the four filled windows at 4 points each
    // still give the full 16.
    expectText(s, 1, 5, " Von  16 Punkten für richtige Wiederholungen haben Sie  16 Punkte erreicht.", 7, 4);
    // Without an empty window in task 1 the checks on unasked input would pass without testing
    // anything.
    ASSERT_NE(typedInto, 0);
    for (int k = 1; k <= 9; ++k) {
        const std::string c = test::contentOf(shown[0], k);
        if (!c.empty()) {
            expectEvaluatedWindow(s, k, c, "w", c);
        } else {
            expectEvaluatedWindow(s, k, "", "", k == typedInto ? "7" : "");
            EXPECT_EQ(d.session().windowsRun.at(1, k).marks, "");
        }
    }
    // The next task's screen starts from a cleared screen.
    d.press(key::kReturn);
    // A window empty in task 2 may have held a mark in task 1, so its mark line must now be blank.
    // In the others the mark stands after ten blanks, in window column 12.
    for (int k = 1; k <= 9; ++k) {
        const std::string c = test::contentOf(shown[1], k);
        const test::Rect& r = evaluatedRect(k);
        EXPECT_EQ(test::textAt(d.screen(), r.x1 + 1, r.y1 + 2, 15),
                  c.empty() ? std::string(15, ' ') : "          w    ");
    }
    d.press(key::kReturn);
    d.press(key::kReturn);
    const TextScreen& sum = d.screen();
    expectText(sum, 8, 3, " MERKEN UND WIEDERGEBEN (mit Fenstern)", 1, 15);
    expectText(sum, 8, 4, " Schwierigkeit 2", 1, 15);
    expectText(sum, 8, 9, " Von 48 Punkten haben Sie 48 Punkte erreicht.", 7, 4);
    expectColours(sum, 53, 9, 1, 15);
    EXPECT_EQ(d.session().windowsRun.score, 48);
}

TEST(WindowsEvaluation, OnlyAStrictlyHigherScoreReplacesTheBestAndItsPfz) {
    struct Case {
        const char* name;
        std::int16_t stored;
        bool replaced;
    };
    // A faultless run at difficulty 1 scores 3 * 12 = 36, so the stored scores lie one below,
    // exactly on and above it.
    const Case cases[] = {{"lower before", 35, true}, {"equal", 36, false}, {"higher before", 40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        d.start([&c](Session& s) {
            // This run uses 37 while the stored best carries 80. In the equal case the score is 36
            // either way, and only this second number tells whether the record was replaced.
            s.time.prozentfaktorZeit = 37;
            s.time.recomputeTimeFactor();
            s.bests[ExerciseKind::Windows] = {c.stored, 80, false, -1};
            runMemorizeWindows(s, '1');
            return 0;
        });
        playWindowsRun(d, false);
        test::toSummary(d);
        // The summary must already show the best after the comparison with this run; the session's
        // record is checked again once the program has ended.
        const int best = c.replaced ? 36 : c.stored;
        expectText(d.screen(), 24, 17, " ist " + std::to_string(best) + " ", 7, 4);
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        const KindBest& b = d.session().bests[ExerciseKind::Windows];
        EXPECT_EQ(b.score, best);
        EXPECT_EQ(b.scorePfZ, c.replaced ? 37 : 80);
    }
}

}  // namespace
}  // namespace tvx
