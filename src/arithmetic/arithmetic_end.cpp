// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_end.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "arithmetic/arithmetic_tasks.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// These screens close a game: showGameEnd shows the score in a panel, waits for Return, then asks
// whether the tasks should be looked through, and a yes leads to showGameResults. That function
// draws the table from s.gameRun, one writeTaskRow per task, with the summary below it. Score and
// best must be final before either runs, because they are read here and not worked out.
constexpr ShadowPanel kScoreBox{19, 6, 63, 8, colour::kLightGrey, colour::kRed};
constexpr ShadowPanel kQuestionBox{10, 6, 72, 10, colour::kMagenta, colour::kWhite};
// Deliberately not the box drawn: the erase reaches five columns further left, shadow included.
constexpr ShadowPanel kQuestionErased{5, 6, 72, 10};

constexpr ScreenText kHeads[] = {
    {5, 3, "Nr."},       {12, 3, "Aufgabe"}, {23, 3, "Ergebnis"}, {34, 2, "Ihr"},
    {34, 3, "Ergebnis"}, {45, 3, "Summe"},   {53, 2, "Ihre"},     {53, 3, "Summe"},
    {61, 2, "Ihre"},     {61, 3, "Punkte"},  {70, 2, "mögl."_cp}, {70, 3, "Punkte"},
};

std::string dash(int width) { return rightAligned("-", width); }

// Task k counts from 1 and sits in row 4 + k, so the tasks fill rows 5 to 16, between the rule in
// row 4 and the text from row 18.
void writeTaskRow(Session& s, int grade, int k) {
    const GameRun& run = s.gameRun;
    const GameTask& t = run.tasks[static_cast<std::size_t>(k - 1)];
    const int row = 4 + k;
    // After an accepted task resultsReached already names the next one, so a full game leaves it
    // at 13 and it has to be capped at 12.
    const int reached = std::min<int>(run.resultsReached, kGameTasks);
    // A game broken off in task 5 has resultsReached 5 but first set back to -1 there, so that row
    // falls to the dashes.
    const bool played = k <= reached && t.first != -1;
    writeAt(s, 5, row, rightAligned(k, 2) + ".");
    if (played) {
        writeAt(s, 12, row, rightAligned(t.first, 3) + " " + t.sign + " " + rightAligned(t.second, 2));
        writeAt(s, 25, row, rightAligned(t.result, 3));
        // A typed number keeps one blank before the next column, however long it is.
        writeAt(s, 36, row, t.answered() ? rightAlignedWithin(t.answer, 3, 8) : dash(3));
        // A wrong sum in task 3 leaves sumsReached at 3, so it still shows; later rows, where no
        // sum was asked for, get dashes.
        const bool sumShown = k <= run.sumsReached && t.sumAnswered();
        writeAt(s, 45, row, sumShown ? rightAligned(t.sum, 4) : dash(4));
        writeAt(s, 53, row, sumShown ? rightAlignedWithin(t.sumAnswer, 4, 9) : dash(4));
        std::string points = t.answered() ? rightAligned(t.points, 2) : rightAligned("0", 2);
        // U marks a task whose run was stopped with Esc and then continued; takeResult has left it
        // 0 points even when the answer was right.
        if (t.answered() && t.interrupted) points += rightAligned("U", 3);
        writeAt(s, 63, row, points);
    } else {
        writeAt(s, 12, row, dash(3) + " - " + dash(2));
        writeAt(s, 25, row, dash(3));
        writeAt(s, 36, row, dash(3));
        writeAt(s, 45, row, dash(4));
        writeAt(s, 53, row, dash(4));
        writeAt(s, 63, row, rightAligned("0", 2));
    }
    writeAt(s, 72, row, rightAligned(2LL * pointsPerAnswer(grade), 2));
}

}  // namespace

void showGameEnd(Session& s, int grade) {
    const GameRun& run = s.gameRun;
    clearScreenBlue(s);
    drawShadowPanel(s, kScoreBox);
    writeAt(s, 1, 2, scoreSentence(3, run.score, possiblePoints(grade)));
    waitForReturn(s);
    eraseShadowPanel(s, kScoreBox);
    clearScreenBlue(s);
    if (reviewWanted(s, {.box = kQuestionBox, .erased = kQuestionErased, .closingBlanks = true}))
        showGameResults(s, grade);
}

void showGameResults(Session& s, int grade) {
    const GameRun& run = s.gameRun;
    clearScreenBlue(s);
    writeTexts(s, kHeads);
    gotoXY(s, 4, 4);
    writeRule(s, kSingleRule, 73);
    for (int k = 1; k <= kGameTasks; ++k) writeTaskRow(s, grade, k);

    writeAt(s, 37, 18, "Prozentfaktor_Zeit = " + std::to_string(run.percentage));
    writeAt(s, 5, 19, "Spiel mit Grundrechenarten:");
    writeAt(s, 5, 20, "Schwierigkeit " + std::to_string(grade));
    writeAt(s, 37, 19, "Für jedes richtige Ergebnis und für jede"_cp);
    writeAt(s, 37, 20, "richtige Summe gibt es " + std::to_string(pointsPerAnswer(grade)) + " Punkte.");
    writeResultFooter(s, 5, 22,
                      " Von " + std::to_string(run.possible) +
                          std::string(" möglichen Punkten haben Sie "_cp) + std::to_string(run.score) +
                          " Punkte erreicht. ",
                      run.bestShown);
    waitForReturn(s);
}

}  // namespace tvx
