// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <string>

#include "arithmetic/arithmetic_run.h"
#include "competition/competition.h"
#include "competition/results_table.h"
#include "letters/letter_run.h"
#include "memorize/memorize_run.h"
#include "shell/dialogs.h"
#include "shell/screen_kit.h"
#include "windows/windows_run.h"

namespace tvx {

namespace {

// Six presentations at the level equal to the grade: what a memorize part broken off counts.
constexpr std::array<std::int16_t, 16> kMemorizeMaximum = {0,   54,  72,  72,  90,  96,  108, 120,
                                                           126, 144, 144, 162, 168, 180, 192, 198};
constexpr std::array<std::int16_t, 4> kWindowsMaximum = {0, 36, 48, 48};

// The announcement; unlike a kit panel its shadow is cleared in green text.
constexpr ShadowPanel kAnnouncementBox{26, 7, 56, 15, colour::kGreen, colour::kGreen};
// The abort question at an announcement, as the dialog draws it.
constexpr ShadowPanel kAbortQuestionBox{28, 6, 52, 11};
// Deliberately not the question's box: one column further left and two wider, before the answer.
constexpr ShadowPanel kAnsweredQuestionErased{27, 6, 54, 11};
constexpr ShadowPanel kEndBox{9, 6, 73, 12, colour::kCyan, colour::kCyan};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Decides in runCompetition which parts are announced and numbered; any other kind is passed over
// there.
bool isExercise(char kind) {
    const char k = lower(kind);
    return k == 'm' || k == 'f' || k == 'b' || k == 'g';
}

// The announcement waits for Return or Esc; Esc asks whether to end the whole competition.
// True when the user ended it there.
bool endedAtAnnouncement(Session& s) {
    for (;;) {
        const int k = readKey(s);
        if (k == key::kReturn) return false;
        // Other keys are ignored, so a stray key neither starts the part nor ends the competition.
        if (k != key::kEsc) continue;
        confirmAbort(s, 'w');
        const char answer = readYesNo(s);
        // Erased before the answer is looked at, so the notice after a yes does not appear on top
        // of the question.
        eraseShadowPanel(s, kAnsweredQuestionErased, colour::kBlue);
        if (answer == 'J') {
            showAbortNotice(s, 'w');
            return true;
        }
        eraseShadowPanel(s, kAbortQuestionBox, colour::kBlue);
        // A no starts the announced part at once, without a further Return.
        return false;
    }
}

// The first real distraction of the memorize run just played.
char firstDistractionMark(const MemorizeRun& run) {
    // Blanks, hyphens and zero characters are passed over; if nothing else is found, the hyphen
    // stands for no distraction.
    for (char mark : run.distractionMarks)
        if (mark != ' ' && mark != '-' && mark != '\0') return mark;
    return '-';
}

// An aborted part loses its points, but its maximum still comes from maximumPoints, so what it
// could have brought stays in the count. The abort letter replaces partResult only then; a
// finished part keeps the kind that runCompetition stored there.
void takeOver(CompetitionPart& part, bool aborted, char abortedResult, std::int16_t score,
              std::int16_t maximum) {
    if (aborted) {
        part.partScore = 0;
        part.partResult = abortedResult;
        part.partMaximum = maximumPoints(part.partKind, part.partGrade);
    } else {
        part.partScore = score;
        part.partMaximum = maximum;
    }
}

// Each run leaves its outcome in its own record of the session, which is read right after the run
// returns. The letter for an abort differs by kind: h, k, i and l.
void playPart(Session& s, CompetitionPart& part) {
    switch (lower(part.partKind)) {
        case 'm': {
            runMemorize(s, part.partGrade);
            const MemorizeRun& run = s.memorizeRun;
            // With distraction off, the mark stays the hyphen set at the start of runCompetition.
            if (s.distraction.enabled) part.partMark = firstDistractionMark(run);
            takeOver(part, run.aborted, 'h', run.score, run.maximum);
            break;
        }
        case 'f': {
            // This run takes the grade key, not the grade number that the other three get.
            runMemorizeWindows(s, part.partGradeKey);
            const WindowsRun& run = s.windowsRun;
            takeOver(part, run.aborted, 'k', run.score, run.maximum);
            break;
        }
        case 'b': {
            runLetterArithmetic(s, part.partGrade);
            const LetterRun& run = s.letterRun;
            takeOver(part, run.aborted, 'i', run.score, run.possible);
            break;
        }
        case 'g': {
            runArithmeticGame(s, part.partGrade, s.bests[ExerciseKind::Arithmetic],
                              s.competition.competitionPfZ);
            const GameRun& run = s.gameRun;
            // A game broken off in play keeps the points it earned; only an abort at its start
            // counts as broken off.
            if (run.abortedAtStart) {
                part.partResult = 'l';
                part.partMaximum = maximumPoints(part.partKind, part.partGrade);
            } else {
                part.partMaximum = run.possible;
            }
            part.partScore = run.score;
            break;
        }
        default: break;
    }
}

void showEndPanel(Session& s) {
    drawShadowPanel(s, kEndBox);
    setColours(s, colour::kCyan, colour::kWhite);
    writeLine(s);
    writeLine(s, "    Schluß des Wettbewerbs"_cp);
    write(s, "  ");
    writeRuleLine(s, kSingleRule, 61);
    writeLine(s, "    Zum Einsehen der Wettbewerbsergebnisse           Taste  E");
    writeLine(s);
    write(s, "    Zurück zum Hauptmenue                        andere Taste"_cp);
    // The key is read while the panel still stands; the panel is cleared before the results page
    // is drawn.
    const int k = readKey(s);
    // The shadow goes back to blue in black text, the panel in cyan.
    clearInBlue(s, 11, 7, 75, 13, colour::kBlack);
    clearInBlue(s, 9, 6, 73, 12, colour::kCyan);
    if (k == 'E' || k == 'e') showCompetitionResults(s);
}

}  // namespace

// For m and f the grade is checked before it indexes a table, and a grade outside the range gives
// 0. For b and g the value is calculated: grade 5 gives 12 * 5 + 30 = 90 and 24 * 5 + 24 = 144.
std::int16_t maximumPoints(char kind, int grade) {
    switch (lower(kind)) {
        case 'm':
            return grade >= 1 && grade <= 15 ? kMemorizeMaximum[static_cast<std::size_t>(grade)]
                                             : std::int16_t{0};
        case 'f':
            return grade >= 1 && grade <= 3 ? kWindowsMaximum[static_cast<std::size_t>(grade)]
                                            : std::int16_t{0};
        case 'b': return static_cast<std::int16_t>(12 * grade + 30);
        case 'g': return static_cast<std::int16_t>(24 * grade + 24);
        default: return 0;
    }
}

void announcePart(Session& s, int number, int grade, char kind) {
    clearScreenBlue(s, colour::kBlue);
    const ShadowPanel& b = kAnnouncementBox;
    window(s, b.x1 + 2, b.y1 + 1, b.x2 + 2, b.y2 + 1);
    clearInColours(s, colour::kBlack, colour::kGreen);
    window(s, b.x1, b.y1, b.x2, b.y2);
    clearInColours(s, b.bg, b.fg);
    // The box was cleared green on green, so white must be set before any text is written.
    setColours(s, colour::kGreen, colour::kWhite);
    writeLine(s);
    writeLine(s, "    " + std::to_string(number) + "." + " Teil des Wettbewerbs");
    write(s, "   ");
    writeRule(s, kSingleRule, 25);
    writeLine(s, " ");
    write(s, "    ");
    exerciseLabel(s, kind);
    writeLine(s, " ");
    writeLine(s, "    Schwierigkeit " + std::to_string(grade));
    writeAt(s, 1, 8, "    Weiter mit RETURN");
}

void runCompetition(Session& s) {
    CompetitionRecord& c = s.competition;
    // Grades and marks are prepared for all parts before the first is played, so an early end
    // leaves no mark of a previous competition in the later parts.
    for (CompetitionPart& part : c.parts) {
        part.partGrade = static_cast<std::uint8_t>(gradeForKey(part.partGradeKey));
        part.partMark = '-';
    }
    c.competitionPfZ = s.time.prozentfaktorZeit;
    int announced = 0;
    for (CompetitionPart& part : c.parts) {
        if (isExercise(part.partKind)) {
            // Counts announced parts, not places in the list: an exercise, a skipped part and
            // another exercise are announced as 1 and 2.
            part.partNumber = static_cast<std::uint8_t>(++announced);
            announcePart(s, announced, part.partGrade, part.partKind);
            // Leaves without the end panel; the parts already played keep their results.
            if (endedAtAnnouncement(s)) return;
            eraseShadowPanel(s, kAnnouncementBox, colour::kGreen);
            clearScreenBlue(s, colour::kBlue);
            // Has to be set before playPart, which replaces it when the exercise is broken off.
            part.partResult = part.partKind;
        } else {
            part.partResult = 'a';
        }
        // Runs recorded meanwhile in the history are marked as parts of a competition.
        s.history.competitionPart = true;
        playPart(s, part);
        s.history.competitionPart = false;
        // Read again after each part, so a factor changed during it reaches the next arithmetic
        // game through the record.
        c.competitionPfZ = s.time.prozentfaktorZeit;
        clearScreenBlue(s, colour::kBlue);
    }
    showEndPanel(s);
}

// Splits the screen into three windows: heading in rows 1 to 3, table in 4 to 22, totals in 23 to
// 25. Row numbers count inside the window, so headRow 2 is screen row 5 and firstPartRow 6 is
// screen row 9.
void showCompetitionResults(Session& s) {
    const CompetitionRecord& c = s.competition;
    clearScreenBlue(s, colour::kBlue);
    window(s, 1, 1, 80, 3);
    clearInColours(s, colour::kLightGrey, colour::kRed);
    writeAt(s, 4, 2, resultsHeading(c));
    lineEnd(s);

    window(s, 1, 4, 80, 22);
    clearInColours(s, colour::kBlue, colour::kWhite);
    writeResultsTable(s, c,
                      {.headRow = 2,
                       .distractionHead = "Stoer-",
                       .ruleLength = 75,
                       .firstPartRow = 6,
                       .hyphensWhenBrokenOff = false});

    window(s, 1, 23, 80, 25);
    clearInColours(s, colour::kLightGrey, colour::kBlue);
    setColours(s, colour::kLightGrey, colour::kRed);
    lineEnd(s);
    write(s, totalsLine(competitionTotals(c)));
    // Only holds the page until a line is entered; its text is not used.
    readLine(s);
}

}  // namespace tvx
