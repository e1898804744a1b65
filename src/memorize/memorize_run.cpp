// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorize/memorize_run.h"

#include <string_view>

#include "distraction/capital_questions.h"
#include "distraction/text_distraction.h"
#include "history/run_history.h"
#include "memorize/symbol_strings.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"

namespace tvx {

namespace {

// Runs one memorize exercise: six strings are shown one after another, each is typed back from
// memory, and the results are scored and, on request, reviewed. runMemorize resets the state,
// passes the start screen, picks the interrupted presentations and calls runPresentation for each
// string; finishRun then adds up, records and shows the score. The steps share s.memorizeRun,
// whose arrays hold one entry per presentation. A confirmed abort sets its aborted flag and
// returns before finishRun, so a broken-off run is neither recorded nor offered as a best score.
constexpr std::string_view kSlogan = "Wer sich viel merken kann, ist besser dran.* ";
constexpr int kPresentations = 6;

constexpr ShadowPanel kStartBox{27, 9, 54, 11, colour::kCyan};
constexpr ShadowPanel kTaskBox{28, 6, 52, 8, colour::kCyan};
// Columns 28 to 52 make the box 25 wide; runPresentation uses that 25 as a literal when it centres
// the string, so both must change together.
constexpr ShadowPanel kStringBox{28, 11, 52, 13, colour::kCyan};
constexpr ShadowPanel kEarlyKeyBox{20, 9, 62, 11, colour::kRed};
constexpr ShadowPanel kResultBox{19, 8, 63, 10, colour::kCyan};
constexpr ShadowPanel kReviewQuestionBox{10, 6, 71, 10, colour::kCyan};

// The banner's own characters under the start panel's shadow.
constexpr ScreenText kUnderShadow[] = {{27, 1, "ke"}, {27, 2, "en"}, {1, 3, "dran.* Wer sich viel merken"}};

// The abort question after Esc; true when the user confirmed it and the run ends.
bool abortConfirmed(Session& s) {
    s.memorizeRun.aborted = abortWanted(s, 'm');
    return s.memorizeRun.aborted;
}

// False when the user broke the run off here.
bool passStartScreen(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    showBannerScreen(s, colour::kBlue, colour::kGreen, 25, kSlogan);
    drawStartPanel(s, colour::kCyan, kUnderShadow);
    s.memorizeRun.aborted = !passStartPanel(s, 'm');
    return !s.memorizeRun.aborted;
}

// Must run before the start screen, which may already set the aborted flag. The distraction state
// lives outside the run record and is reset separately: interrupt chooses the capital question by
// firstQuestionAsked, so a value left true by an earlier run would skip the first question.
void startRun(Session& s) {
    s.memorizeRun = MemorizeRun{};
    s.distractionMark = ' ';
    s.capitals.firstQuestionAsked = false;
    s.textDistraction.secondCall = false;
}

void showEarlyKeyNotice(Session& s, int penalty) {
    clearScreenBlue(s);
    drawShadowPanel(s, kEarlyKeyBox);
    gotoXY(s, 4, 2);
    write(s, std::string(" Zu früh gezuckt:  "_cp) + std::to_string(penalty) + " Punkt(e) Abzug!");
    lineEnd(s);
    waitNominal(s, 6000);
    // This also removes the task box; readAnswer draws both of its boxes afresh and does not
    // depend on what was on the screen.
    clearScreenBlue(s);
}

void interrupt(Session& s, std::size_t i) {
    DistractionSource source = s.distraction.source;
    if (source == DistractionSource::Texts) {
        runTextDistraction(s);
    } else if (!s.capitals.firstQuestionAsked) {
        askFirstCapital(s);
    } else {
        askSecondCapital(s);
    }
    // The enumerator's value serves directly as the character shown in the review. It is kept for
    // this presentation, for the run as a whole and in the session; a blank in the first two means
    // no distraction.
    char mark = static_cast<char>(source);
    s.memorizeRun.distractionMarks[i] = mark;
    s.memorizeRun.runMark = mark;
    s.distractionMark = mark;
}

// Here n is the number of presented symbols without blanks. The result has at least n characters,
// because evaluate indexes it up to n without checking its length. An empty line becomes n dashes,
// while surplus characters are kept but not judged.
std::string readAnswer(Session& s, std::size_t n) {
    drawShadowPanel(s, kTaskBox);
    gotoXY(s, 5, 2);
    writeLine(s, "Bitte wiederholen:");
    showCursor(s);
    drawShadowPanel(s, kStringBox);
    gotoXY(s, 8, 2);
    std::string answer = readLine(s, 255);
    removeBlanks(answer);
    upperCaseText(answer);
    if (answer.size() < n) answer.append(n - answer.size(), '-');
    return answer;
}

// Compares position by position without realigning, so one left-out symbol spoils those after it.
// With "ABCD" presented and "ACD" typed, the padded answer "ACD-" gives "wfff": at 4 points a
// symbol that is 4 of 16. A premature key costs the full 16 while the earned points stay, so this
// presentation would count -12. Since points and maximum are stored in 8 bits, n * w must not
// exceed 255.
void evaluate(MemorizeRun& run, std::size_t i, int w) {
    const std::string& presented = run.presented[i];
    const std::string& answer = run.answers[i];
    std::size_t n = presented.size();
    run.evaluations[i].clear();
    run.correct[i] = 0;
    for (std::size_t k = 0; k < n; ++k) {
        bool right = answer[k] == presented[k];
        run.correct[i] = static_cast<std::uint8_t>(run.correct[i] + (right ? 1 : 0));
        run.evaluations[i] += right ? 'w' : 'f';
    }
    run.points[i] = static_cast<std::uint8_t>(run.correct[i] * w);
    run.maxPoints[i] = static_cast<std::uint8_t>(n * static_cast<std::size_t>(w));
    run.penalties[i] = run.premature[i] ? run.maxPoints[i] : 0;
}

// The first symbol alone decides the value for the whole string, so blanks have to be removed
// before the call. The amounts 3 and 4 are repeated as literals in showReview.
int valuePerSymbol(const std::string& presented) {
    return !presented.empty() && presented[0] >= '1' && presented[0] <= '9' ? 3 : 4;
}

// One presentation: show, pause, early keys, distraction, input, evaluation.
// False when the user broke the run off at the end of the pause.
bool runPresentation(Session& s, int grade, int p, bool distracted) {
    MemorizeRun& run = s.memorizeRun;
    const auto i = static_cast<std::size_t>(p - 1);
    run.premature[i] = false;

    drawShadowPanel(s, kTaskBox);
    makePresentationString(s, grade, p);
    // Copied at once, because symbolString holds only the latest string made.
    run.presented[i] = s.symbols.symbolString;
    writeAt(s, 8, 2, std::to_string(p) + ". Vorgabe:");
    drawShadowPanel(s, kStringBox);
    const auto length = static_cast<int>(run.presented[i].size());
    // For the seven characters of "A B C D" this gives (25 - 7) / 2 + 1 = 10, leaving nine free
    // columns on each side.
    writeAt(s, (25 - length) / 2 + 1, 2, run.presented[i]);
    hideCursor(s);
    // The length still includes the blanks here: seven characters get 17500 ms before scaling,
    // although only four symbols count. Stripping the blanks first would shorten both the display
    // and the pause.
    const std::int64_t displayMs = scaledMs(s, 2500LL * length);
    removeBlanks(run.presented[i]);
    upperCaseText(run.presented[i]);
    const std::size_t n = run.presented[i].size();
    const int w = valuePerSymbol(run.presented[i]);

    s.con.waitMs(displayMs);
    drawShadowPanel(s, kTaskBox);
    setColours(s, kTaskBox.bg, colour::kRed);
    writeAt(s, 7, 2, "Bitte warten!");
    eraseShadowPanel(s, kStringBox);
    s.con.waitMs(displayMs / 2);

    // Keys typed since the string appeared are still waiting; the last one decides, and a
    // "-" counts as none.
    const int last = readWaitingKeys(s, '-');
    if (last == key::kEsc) {
        // Declining the abort carries on with premature still false, so an Esc as the last key
        // costs no points.
        if (abortConfirmed(s)) return false;
    } else if (last != '-') {
        run.premature[i] = true;
        // The amount announced equals the maxPoints value that evaluate later books as the
        // penalty; the two calculations must stay the same.
        showEarlyKeyNotice(s, static_cast<int>(n) * w);
    }

    if (distracted) interrupt(s, i);
    run.answers[i] = readAnswer(s, n);
    evaluate(run, i, w);
    return true;
}

void addUp(MemorizeRun& run) {
    int points = 0, maximum = 0, penalty = 0;
    for (std::size_t p = 0; p < run.points.size(); ++p) {
        points += run.points[p];
        maximum += run.maxPoints[p];
        penalty += run.penalties[p];
    }
    run.totalPoints = static_cast<std::int16_t>(points);
    run.maximum = static_cast<std::int16_t>(maximum);
    run.totalPenalty = static_cast<std::uint8_t>(penalty);
    // Can be negative: early keys before all six strings and no correct symbol give minus the
    // maximum.
    run.score = static_cast<std::int16_t>(points - penalty);
}

void raiseBest(Session& s) {
    // The mark belongs to the best score, so it changes only when this run's score was taken as
    // the new best.
    if (offerBestScore(s, ExerciseKind::Memorize, s.memorizeRun.score))
        s.bests.memorizeMark = s.memorizeRun.runMark;
}

// The score is final once this box shows it: it goes into the history and the unsaved best
// before the wait, which a signal or a closed terminal may end.
void showResult(Session& s, int grade) {
    const MemorizeRun& run = s.memorizeRun;
    drawShadowPanel(s, kResultBox);
    gotoXY(s, 1, 2);
    write(s, scoreSentence(3, run.score, run.maximum));
    lineEnd(s);
    hideCursor(s);
    recordRun(s,
              {ExerciseKind::Memorize, grade, run.score, run.maximum, s.time.prozentfaktorZeit, run.runMark});
    raiseBest(s);
    waitForReturn(s);
    eraseShadowPanel(s, kResultBox);
}

constexpr ScreenText kReviewHeads[] = {
    {5, 2, "vorgegeben"},
    {23, 2, "Störung"_cp},
    {37, 2, "Ihre Eingabe"},
    {57, 2, "Wertung"},
    {71, 2, "Punkte"},
    {5, 13, "Merken und Wiedergeben"},
    {35, 15, "Bei vorzeitiger Eingabe wird die erreichbare"},
    {35, 16, "Punktzahl abgezogen."},
};

void writeReviewRow(Session& s, std::size_t i) {
    const MemorizeRun& run = s.memorizeRun;
    const int row = 4 + static_cast<int>(i);
    const std::size_t n = run.presented[i].size();
    writeAt(s, 5, row, run.presented[i]);
    if (run.distractionMarks[i] != ' ') writeAt(s, 26, row, std::string(1, run.distractionMarks[i]));
    // Cut to the presented length, since an answer may have up to 255 characters and would
    // otherwise run into the evaluation column.
    writeAt(s, 37, row, std::string_view(run.answers[i]).substr(0, n));
    writeAt(s, 57, row, run.evaluations[i]);
    // Points before any deduction; a premature entry shows only in the penalty total further down.
    writeAt(s, 73, row, rightAligned(run.points[i], 3));
}

void showReview(Session& s, int grade) {
    const MemorizeRun& run = s.memorizeRun;
    wholeScreen(s);
    setColours(s, colour::kBlue, colour::kWhite);
    writeTexts(s, kReviewHeads);
    gotoXY(s, 4, 3);
    writeRule(s, kSingleRule, 74);
    for (std::size_t i = 0; i < kPresentations; ++i) writeReviewRow(s, i);

    writeAt(s, 5, 11, "Prozentfaktor_Zeit = " + std::to_string(s.time.prozentfaktorZeit));
    writeAt(s, 5, 14, "Schwierigkeit " + std::to_string(grade) + ":");
    writeAt(s, 33, 13, rightAligned(3, 3) + " Punkt(e) pro richtig wiederholter Ziffer.");
    writeAt(s, 33, 14, rightAligned(4, 3) + " Punkt(e) pro richtig wiederholtem Buchst.");
    writeAt(
        s, 5, 18,
        rightAligned(run.totalPoints, 3) + "  Punkt(e) haben Sie durch richtige Wiederholungen erreicht;");
    writeAt(s, 5, 19,
            rightAligned(run.totalPenalty, 3) +
                "  Punkt(e) wurde(n) Ihnen wegen vorzeitiger Eingabe(n) abgezogen;");
    // raiseBest has already run by now, so the best score passed here takes this run into account.
    writeResultFooter(s, 5, 21,
                      " " + std::to_string(run.score) + " von " + std::to_string(run.maximum) +
                          " Punkten haben Sie also erreicht. ",
                      s.bests[ExerciseKind::Memorize].score);
    writeAt(s, 50, 25, "Bitte RETURN drücken!"_cp);
}

void finishRun(Session& s, int grade) {
    // Has to come first: the score and maximum that showResult displays and records are zero until
    // the sums are made.
    addUp(s.memorizeRun);
    eraseShadowPanel(s, kTaskBox);
    eraseShadowPanel(s, kStringBox);
    showResult(s, grade);
    if (reviewWanted(s, {.box = kReviewQuestionBox})) {
        clearScreenBlue(s);
        showReview(s, grade);
        waitForReturn(s);
    }
}

}  // namespace

void removeBlanks(std::string& text) { std::erase(text, ' '); }

// Changes only the bytes 'a' to 'z', whatever the locale. The presented string and the answer both
// go through it, so letter case cannot make a symbol wrong.
void upperCaseText(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void runMemorize(Session& s, int grade) {
    startRun(s);
    if (!passStartScreen(s)) return;
    eraseShadowPanel(s, kStartBox);
    clearScreenBlue(s);

    const DistractionSettings& d = s.distraction;
    s.con.reseedFromClock();
    // Zero matches no presentation number, so nothing is interrupted when distraction is off.
    int d1 = 0, d2 = 0;
    if (d.enabled) {
        // Draws again until the two differ, since equal numbers would interrupt the run only once.
        // With random(4) giving 0 to 3, both lie between 2 and 5, so the first and last
        // presentations stay undisturbed.
        do {
            d1 = 2 + s.con.random(4);
            d2 = 2 + s.con.random(4);
        } while (d1 == d2);
    }
    // The capitals must be shown before the first presentation, because interrupt asks for them in
    // the middle of the run.
    if (d.enabled && d.source != DistractionSource::Texts) {
        prepareCapitals(s);
        showCapitalsToMemorize(s);
    }

    for (int p = 1; p <= kPresentations; ++p) {
        bool distracted = d.enabled && (p == d1 || p == d2);
        if (!runPresentation(s, grade, p, distracted)) return;
    }
    finishRun(s, grade);
}

}  // namespace tvx
