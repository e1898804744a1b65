// SPDX-License-Identifier: GPL-3.0-or-later
#include "letters/letter_run.h"

#include <string>
#include <string_view>

#include "history/run_history.h"
#include "letters/letter_pool.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"

namespace tvx {

namespace {

constexpr int kTasks = 6;

constexpr ShadowPanel kNumberBox{12, 5, 26, 7, colour::kMagenta, colour::kWhite};
constexpr ShadowPanel kTaskBox{32, 5, 70, 7, colour::kMagenta, colour::kWhite};
constexpr ShadowPanel kLabelBox{12, 10, 26, 12, colour::kMagenta, colour::kWhite};
constexpr ShadowPanel kAnswerBox{32, 10, 46, 12, colour::kMagenta, colour::kWhite};
constexpr ShadowPanel kScoreBox{19, 6, 64, 8, colour::kLightGrey, colour::kRed};
constexpr ShadowPanel kQuestionBox{10, 6, 72, 10, colour::kMagenta, colour::kWhite};

// Only the panel itself; its shadow stays for the next task, which draws it again.
void clearPanel(Session& s, const ShadowPanel& b) {
    window(s, b.x1, b.y1, b.x2, b.y2);
    clearInColours(s, b.bg, b.fg);
}

std::int64_t presentationMs(int grade) {
    if (grade <= 3) return 12000;
    if (grade <= 7) return 16000;
    return 20000;
}

int taskPoints(int grade, int task) { return 2 * (grade - 1 + task); }

// The verse's own characters under the start panel's shadow; column 54 lies under the panel.
constexpr ScreenText kUnderShadow[] = {
    {26, 1, " hr"}, {26, 2, " ll"}, {1, 3, "eschluß, daß der Mensch was"_cp}};

// The abort question after Esc; true when the user confirmed it and the run ends.
bool abortConfirmed(Session& s) {
    s.letterRun.aborted = abortWanted(s, 'b');
    return s.letterRun.aborted;
}

// False when the user broke the run off here.
bool passStartScreen(Session& s) {
    wholeScreen(s);
    showVerseScreen(s, colour::kBlue, colour::kGreen, "Verse_Kopfr");
    drawStartPanel(s, colour::kMagenta, kUnderShadow);
    hideCursor(s);
    s.letterRun.aborted = !passStartPanel(s, 'b');
    return !s.letterRun.aborted;
}

// The letter values for the grade's time; keys typed meanwhile wait until it is over.
void presentLetters(Session& s, int grade) {
    const LetterValues& v = s.letterRun.letters;
    clearScreenBlue(s);
    writeAt(s, 23, 6, "A = " + std::to_string(v.a));
    writeAt(s, 53, 6, "B = " + std::to_string(v.b));
    if (grade >= 4) writeAt(s, 23, 10, "C = " + std::to_string(v.c));
    if (grade >= 8) writeAt(s, 53, 10, "D = " + std::to_string(v.d));
    waitNominal(s, presentationMs(grade));
}

// Swallows the keys typed during the presentation; the last of them decides.
bool lastWaitingKeyIsEsc(Session& s) { return readWaitingKeys(s) == key::kEsc; }

// A line that is a whole number; anything else is read again in the same one-row field,
// without a message. The number is kept as typed, so one beyond 16 bits is judged wrong
// rather than wrapped round onto the solution.
std::int32_t readAnswer(Session& s) {
    for (;;) {
        ParsedInteger n = parseInteger(readLine(s));
        if (n.ok()) return n.value;
    }
}

void askTask(Session& s, int grade, int task) {
    LetterRun& run = s.letterRun;
    const auto i = static_cast<std::size_t>(task - 1);
    LetterTask t = pickLetterTask(s, grade, task);
    run.taskTexts[i] = t.text;
    run.solutions[i] = t.value;

    drawShadowPanel(s, kNumberBox);
    writeAt(s, 4, 2, "Aufgabe " + std::to_string(task) + ":");
    drawShadowPanel(s, kTaskBox);
    writeAt(s, 4, 2, t.text);
    drawShadowPanel(s, kLabelBox);
    writeAt(s, 4, 2, "Ergebnis:");
    showCursor(s);
    drawShadowPanel(s, kAnswerBox);
    window(s, 35, 11, 44, 11);
    setColours(s, kAnswerBox.bg, kAnswerBox.fg);
    run.answers[i] = readAnswer(s);

    const bool right = run.answers[i] == run.solutions[i];
    run.verdicts[i] = right ? "wahr" : "falsch";
    run.points[i] = static_cast<std::int8_t>(right ? taskPoints(grade, task) : 0);
    hideCursor(s);
    clearPanel(s, kTaskBox);
    clearPanel(s, kAnswerBox);
}

void showScore(Session& s) {
    const LetterRun& run = s.letterRun;
    clearScreenBlue(s);
    drawShadowPanel(s, kScoreBox);
    writeAt(s, 1, 2, scoreSentence(4, run.score, run.possible));
}

void finishRun(Session& s, int grade) {
    LetterRun& run = s.letterRun;
    int score = 0;
    for (std::int8_t p : run.points) score += p;
    run.score = static_cast<std::int16_t>(score);
    run.possible = static_cast<std::int16_t>(12 * grade + 30);
    showScore(s);
    // The score is final once it is shown: raise the best before anything can interrupt.
    offerBestScore(s, ExerciseKind::Letters, run.score);
    recordRun(s, {ExerciseKind::Letters, grade, run.score, run.possible, s.time.prozentfaktorZeit, ' '});
    waitForReturn(s);
    eraseShadowPanel(s, kScoreBox);
    if (reviewWanted(s, {.box = kQuestionBox, .closingBlanks = true})) {
        showLetterReview(s, grade);
        readLine(s);
    }
}

constexpr ScreenText kReviewHeads[] = {
    {4, 5, "Aufgabe"}, {39, 5, "Lösung"_cp}, {47, 4, "Ihre"},     {47, 5, "Antwort"}, {56, 5, "Wertung"},
    {65, 4, "Ihre"},   {65, 5, "Punkte"},    {73, 4, "mögl."_cp}, {73, 5, "Punkte"},
};

std::string givenValues(const LetterValues& v, int grade) {
    std::string out = "Vorgegeben wurde:    A = " + std::to_string(v.a) + ",    B = " + std::to_string(v.b);
    if (grade >= 4) out += ",    C = " + std::to_string(v.c);
    if (grade >= 8) out += ",    D = " + std::to_string(v.d);
    return out + ".";
}

}  // namespace

void showLetterReview(Session& s, int grade) {
    const LetterRun& run = s.letterRun;
    clearScreenBlue(s);
    writeAt(s, 4, 2, givenValues(run.letters, grade));
    writeTexts(s, kReviewHeads);
    gotoXY(s, 4, 6);
    writeRule(s, kSingleRule, 75);
    for (int task = 1; task <= kTasks; ++task) {
        const auto i = static_cast<std::size_t>(task - 1);
        const int row = 6 + task;
        writeAt(s, 4, row, run.taskTexts[i]);
        writeAt(s, 40, row, rightAligned(run.solutions[i], 4));
        // Up to seven characters, one blank before the verdict.
        writeAt(s, 48, row, rightAlignedWithin(run.answers[i], 4, 7));
        writeAt(s, 56, row, run.verdicts[i]);
        writeAt(s, 67, row, rightAligned(run.points[i], 2));
        writeAt(s, 75, row, rightAligned(taskPoints(grade, task), 2));
    }
    writeAt(s, 4, 15,
            "Rechnen mit Buchstaben              Prozentfaktor_Zeit = " +
                std::to_string(s.time.prozentfaktorZeit));
    writeAt(s, 4, 16, "Schwierigkeit: " + std::to_string(grade));
    writeResultFooter(s, 4, 18,
                      " Von " + std::to_string(run.possible) + " Punkten haben Sie " +
                          std::to_string(run.score) + " Punkt(e) erreicht. ",
                      s.bests[ExerciseKind::Letters].score);
    writeAt(s, 48, 24, "Bitte RETURN drücken"_cp);
}

void runLetterArithmetic(Session& s, int grade) {
    s.letterRun = LetterRun{};
    s.letterRun.grade = static_cast<std::uint8_t>(grade);
    drawLetterValues(s, grade);
    if (!passStartScreen(s)) return;
    presentLetters(s, grade);
    if (lastWaitingKeyIsEsc(s) && abortConfirmed(s)) return;
    clearScreenBlue(s);
    for (int task = 1; task <= kTasks; ++task) askTask(s, grade, task);
    finishRun(s, grade);
}

}  // namespace tvx
