// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_run.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "arithmetic/arithmetic_end.h"
#include "arithmetic/arithmetic_tasks.h"
#include "history/run_history.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"

namespace tvx {

namespace {

constexpr std::string_view kSlogan = "* Mathe ist schööön ** Mathe ist schööön **"_cp;

// The banner's own characters under the start panel's shadow.
constexpr ScreenText kUnderShadow[] = {
    {27, 1, " *"}, {27, 2, "**"}, {1, 3, "ön *** Mathe ist schööön **"_cp}};
// The abort question that Esc opens during play, as the dialog draws it.
constexpr ShadowPanel kPlayQuestion{12, 8, 43, 13, colour::kMagenta};
constexpr ShadowPanel kResultPanel{59, 3, 71, 7, colour::kMagenta};
constexpr ShadowPanel kSumPanel{59, 8, 71, 12, colour::kMagenta};
constexpr ShadowPanel kWrongResultNote{59, 19, 71, 21, colour::kLightGrey, colour::kRed};
constexpr ShadowPanel kLateResultNote{59, 15, 71, 21, colour::kLightGrey, colour::kRed};
constexpr ShadowPanel kLateSumNote{59, 14, 71, 21, colour::kLightGrey, colour::kRed};
constexpr ShadowPanel kWrongSumNote{59, 18, 71, 21, colour::kLightGrey, colour::kRed};

// The limits for typing a result and a sum, on the monotonic clock: a day that changes while
// the user types must not decide whether an answer was in time.
constexpr std::int64_t kResultLimitMs = 12000;
constexpr std::int64_t kSumLimitMs = 20000;
constexpr std::size_t kAnswerLength = 10;

// What every step of a game works with.
struct Game {
    Session& s;
    GameRun& run;
    KindBest& best;
    int grade;
    std::int16_t percentage;
    int runningTotal = 0;
};

// The play area inside the magenta frame, where the second number runs.
void enterPlayArea(Session& s) { window(s, 9, 4, 47, 20); }

void clearPlayArea(Session& s) {
    enterPlayArea(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
}

void waitScaled(Game& g, std::int64_t nominalMs) { g.s.con.waitMs(scaledMs(g.percentage, nominalMs)); }

// The game's score replaces the best when it is greater, or already when it is equal.
void raiseBest(Game& g, bool equalReplaces) {
    if (g.run.score > g.best.score || (equalReplaces && g.run.score == g.best.score)) {
        g.best.score = g.run.score;
        g.best.scorePfZ = g.percentage;
    }
}

// The game is over and its score final: the best and the history take it now, before any
// notice or end screen that a signal or a closed terminal could cut short.
void endGame(Game& g, bool equalReplaces) {
    raiseBest(g, equalReplaces);
    g.run.bestShown = g.best.score;
    recordRun(g.s,
              {ExerciseKind::Arithmetic, g.grade, g.run.score, possiblePoints(g.grade), g.percentage, ' '});
}

void startGame(Game& g) {
    GameRun& run = g.run;
    run = GameRun{};
    run.grade = g.grade;
    run.percentage = g.percentage;
}

// False when the user broke the game off on its start screen.
bool passStartScreen(Game& g) {
    Session& s = g.s;
    wholeScreen(s);
    showBannerScreen(s, colour::kBlue, colour::kGreen, 25, kSlogan);
    drawStartPanel(s, colour::kMagenta, kUnderShadow);
    hideCursor(s);
    g.run.abortedAtStart = !passStartPanel(s, 's');
    return !g.run.abortedAtStart;
}

// The magenta bars and frame round the play area, and the directions of the operations.
void drawField(Game& g) {
    Session& s = g.s;
    wholeScreen(s);
    setColours(s, colour::kBlue, colour::kWhite);
    hideCursor(s);
    clearWindow(s);
    drawFrameInColours(s, 6, 3, 7, 21, colour::kMagenta, colour::kMagenta);
    drawFrameInColours(s, 8, 3, 48, 21, colour::kMagenta, colour::kMagenta);
    drawFrameInColours(s, 49, 3, 50, 21, colour::kMagenta, colour::kMagenta);
    enterPlayArea(s);
    setColours(s, colour::kBlue, colour::kWhite);
    std::string legend;
    for (int i = 0; i < 6; ++i) legend += ":  ";
    legend += "   ";
    for (int i = 0; i < 6; ++i) legend += "*  ";
    writeAt(s, 2, 9, legend);
    for (int row = 8; row >= 1; --row) writeAt(s, 20, row, "+");
    for (int row = 10; row <= 17; ++row) writeAt(s, 20, row, "-");
    wholeScreen(s);
    setColours(s, colour::kBlue, colour::kWhite);
    constexpr std::string_view kGoOn = "  Weiter mit RETURN";
    writeAt(s, 55, 21, kGoOn);
    waitForReturn(s);
    writeAt(s, 55, 21, std::string(kGoOn.size(), ' '));
    g.run.possible = static_cast<std::int16_t>(possiblePoints(g.grade));
}

void showTaskNumber(Session& s, int i) {
    clearInBlue(s, 9, 23, 45, 23);
    write(s, "Aufgabe " + std::to_string(i));
}

// The number starts where the legend had its centre, screen column 28 (27 for three digits);
// the four digits of 1000 start at 26, ending in column 29 like two and three digits do.
void showFirstNumber(Game& g, const GameTask& t) {
    Session& s = g.s;
    const std::string number = std::to_string(t.first);
    // A panel without a shadow.
    const int x2 = number.size() == 2 ? 34 : 33;
    window(s, 23, 11, x2, 13);
    clearInColours(s, colour::kMagenta, colour::kWhite);
    const int column = number.size() <= 2 ? 6 : number.size() == 3 ? 5 : 4;
    writeAt(s, column, 2, number);
    hideCursor(s);
    waitScaled(g, 6000);
    clearInBlue(s, 23, 11, x2, 13);
    waitScaled(g, 6000);
}

void markNotPlayed(GameRun& run, int fromTask) {
    for (int k = fromTask; k <= kGameTasks; ++k) {
        GameTask& t = run.tasks[static_cast<std::size_t>(k - 1)];
        t.first = -1;
        t.second = -1;
        t.sign = '-';
    }
}

// Esc after a step of the running number. False when the user broke the game off; the end
// screens have been shown then.
bool continueAfterEsc(Game& g, int i) {
    Session& s = g.s;
    confirmAbort(s, 'S');
    char answer = readYesNo(s);
    clearPlayArea(s);
    eraseShadowPanel(s, kPlayQuestion);
    if (answer == 'N') {
        g.run.tasks[static_cast<std::size_t>(i - 1)].interrupted = true;
        return true;
    }
    markNotPlayed(g.run, i);
    endGame(g, true);
    g.run.abortedInPlay = true;
    showGameEnd(s, g.grade);
    return false;
}

// Each step is drawn and presented on its own and waits from that moment, so the number
// moves evenly.
bool runSecondNumber(Game& g, int i) {
    Session& s = g.s;
    const GameTask& t = g.run.tasks[static_cast<std::size_t>(i - 1)];
    g.run.bestShown = g.best.score;
    const std::string number = std::to_string(t.second);
    const int length = static_cast<int>(number.size());
    const std::int64_t stepMs = 300LL * (g.grade - 1) + 800;
    clearPlayArea(s);
    hideCursor(s);
    for (int step = 1;; ++step) {
        const PlayAreaPosition p = runPosition(t.operation, step);
        clearPlayArea(s);
        writeAt(s, p.x, p.y, number);
        waitScaled(g, stepMs);
        if (readWaitingKeys(s) == key::kEsc) {
            if (!continueAfterEsc(g, i)) return false;
            enterPlayArea(s);
            setColours(s, colour::kBlue, colour::kWhite);
            gotoXY(s, p.x + length, p.y);
        }
        if (runEnds(p, length)) break;
    }
    clearPlayArea(s);
    return true;
}

// A note: its rows below an empty first one, until Return.
void showNote(Session& s, const ShadowPanel& panel, std::initializer_list<std::string_view> rows) {
    drawShadowPanel(s, panel);
    lineEnd(s);
    for (std::string_view row : rows) writeLine(s, row);
    hideCursor(s);
    waitForReturn(s);
    eraseShadowPanel(s, panel);
}

std::string errorCount(const Game& g) { return "  " + std::to_string(g.run.errors) + ".Fehler!"; }

// Reads at (3,4) of the current panel until a line converts; a refused line is wiped first.
std::int32_t readNumber(Session& s, std::string& line) {
    for (;;) {
        gotoXY(s, 3, 4);
        std::string typed = readLine(s, kAnswerLength);
        ParsedInteger n = parseInteger(typed);
        if (n.ok()) {
            line = typed;
            return n.value;
        }
        gotoXY(s, 3, 4);
        write(s, std::string(kAnswerLength, ' '));
    }
}

// Opens an input panel and reads a number into `answer` and `line`; returns the time taken.
std::int64_t askNumber(Session& s, const ShadowPanel& panel, std::string_view label, std::int32_t& answer,
                       std::string& line) {
    drawShadowPanel(s, panel);
    writeAt(s, 1, 2, label);
    showCursor(s);
    const std::int64_t start = s.con.nowMs();
    answer = readNumber(s, line);
    return s.con.nowMs() - start;
}

void takeSum(Game& g, int i) {
    Session& s = g.s;
    GameRun& run = g.run;
    GameTask& t = run.tasks[static_cast<std::size_t>(i - 1)];
    const std::int64_t elapsed = askNumber(s, kSumPanel, "  Summe:", t.sumAnswer, t.sumLine);
    hideCursor(s);
    const bool right = t.sumAnswer >= 0 && t.sumAnswer == t.sum;
    eraseShadowPanel(s, kSumPanel);
    eraseShadowPanel(s, kResultPanel);
    if (right && elapsed <= kSumLimitMs) {
        if (i < kGameTasks) run.sumsReached = static_cast<std::uint8_t>(i + 1);
        run.sumsAllowed = true;
        if (!t.interrupted) {
            const int n = pointsPerAnswer(g.grade);
            t.points = static_cast<std::uint8_t>(t.points + n);
            run.score = static_cast<std::uint8_t>(run.score + n);
        }
        return;
    }
    run.sumsAllowed = false;
    if (right) {
        showNote(s, kLateSumNote,
                 {"  Summen-", "  fehler!", "", "  wegen", "  Zeitüber-"_cp, "  schreitung"});
    } else {
        showNote(s, kWrongSumNote, {"   Summen-", "   Fehler!"});
    }
}

void takeResult(Game& g, int i) {
    Session& s = g.s;
    GameRun& run = g.run;
    GameTask& t = run.tasks[static_cast<std::size_t>(i - 1)];
    const std::int64_t elapsed = askNumber(s, kResultPanel, "  Ergebnis:", t.answer, t.answerLine);
    if (t.answer != t.result) {
        ++run.errors;
        t.points = 0;
        showNote(s, kWrongResultNote, {errorCount(g)});
        eraseShadowPanel(s, kResultPanel);
    } else if (elapsed > kResultLimitMs) {
        t.points = 0;
        ++run.errors;
        showNote(s, kLateResultNote, {errorCount(g), "", "  wegen", "  Zeitüber-"_cp, "  schreitung"});
    } else {
        const int n = pointsPerAnswer(g.grade);
        t.points = static_cast<std::uint8_t>(n);
        if (!t.interrupted) run.score = static_cast<std::uint8_t>(run.score + n);
    }
    if (t.interrupted) t.points = 0;
    if (run.errors == 0 && run.sumsAllowed) takeSum(g, i);
    eraseShadowPanel(s, kResultPanel);
    hideCursor(s);
    if (run.errors < 2) {
        run.resultsReached = static_cast<std::uint8_t>(i + 1);
        return;
    }
    endGame(g, false);
    showAbortNotice(s, 'z');
    showGameEnd(s, g.grade);
}

// One task; false when the game has ended in it.
bool playTask(Game& g, int i) {
    Session& s = g.s;
    GameTask& t = g.run.tasks[static_cast<std::size_t>(i - 1)];
    clearPlayArea(s);
    t = drawGameTask(s, g.grade);
    clearPlayArea(s);
    showTaskNumber(s, i);
    showFirstNumber(g, t);
    if (!runSecondNumber(g, i)) return false;
    g.runningTotal += t.result;
    t.sum = static_cast<std::int16_t>(g.runningTotal);
    takeResult(g, i);
    raiseBest(g, false);
    g.run.bestShown = g.best.score;
    return g.run.errors < 2;
}

}  // namespace

void runArithmeticGame(Session& s, int grade, KindBest& best, std::int16_t& percentage) {
    Game g{s, s.gameRun, best, grade, percentage};
    startGame(g);
    if (!passStartScreen(g)) return;
    drawField(g);
    for (int i = 1; i <= kGameTasks; ++i)
        if (!playTask(g, i)) return;
    endGame(g, false);
    showGameEnd(s, grade);
}

}  // namespace tvx
