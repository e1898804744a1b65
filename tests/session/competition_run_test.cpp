// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "bests/best_files.h"
#include "competition/competition.h"
#include "shell/screen_kit.h"
#include "support/arithmetic_helpers.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/memorize_helpers.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"

namespace tvx {
namespace {

using test::Driver;

// One answer pair for the competition set-up: the letter of the exercise and the key for its
// grade. The letter 'a' skips the slot, and its gradeKey is then never typed. The tests here play
// whole competitions through the keyboard: startCompetition answers the set-up, helpers play or
// break off the part announced, and the results table and the session's part records are checked
// at the end. Upper and lower case are mixed because the set-up takes both.
struct PartSpec {
    char kind;
    char gradeKey;
};

// A competition of these parts, started straight from its set-up as the main menu would, with
// `percentage` the Prozentfaktor_Zeit in force. The arithmetic game's own working copy holds
// another value, which no part may take.
void startCompetition(Driver& d, std::vector<PartSpec> parts, bool distraction = false,
                      std::int16_t percentage = 100) {
    d.start([parts, distraction, percentage](Session& s) {
        s.distraction.enabled = distraction;
        // The time factor is recomputed after the percentage is set and before the set-up runs, so
        // the competition starts with both in step.
        s.time.prozentfaktorZeit = percentage;
        s.time.recomputeTimeFactor();
        s.arithmeticPfZ = 250;
        competitionSetup(s);
        return 0;
    });
    d.press(key::kReturn);
    for (PartSpec p : parts) {
        d.typeLine(std::string(1, p.kind));
        // The set-up asks for no grade after 'a'. Typing one anyway would answer the next slot's
        // question and shift all the later input. Each call here passes six entries, one for each
        // slot.
        if (p.kind != 'a' && p.kind != 'A') d.typeLine(std::string(1, p.gradeKey));
    }
    d.type(" ");            // " Weiter mit einer Taste"
    d.press(key::kReturn);  // "Wettbewerb starten"
}

// Returns a bool instead of checking by itself, so that callers can stop the test with ASSERT_TRUE
// and print the screen. The number counts the parts actually announced, not the slots.
bool showsAnnouncement(const TextScreen& s, int number) {
    return test::textIs(s, 26, 8, "    " + std::to_string(number) + ". Teil des Wettbewerbs");
}

// Plays the memorize part whose announcement is on screen; stops after its review question.
void playMemorizePart(Driver& d, const test::AnswerFn& answer = test::typedBack) {
    d.press(key::kReturn);  // announcement
    // With the default answer everything is typed back as shown, which earns the full score, 82 of
    // 82 at grade 1.
    test::playRun(d, answer);
    d.press(key::kReturn);  // result box
    d.type("N");            // no review
}

// Leaves the exercise and not the competition: Return first passes the announcement, so Esc and J
// are answered by the exercise's own start screen. Afterwards the next announcement or the end
// panel is showing. Esc pressed one step earlier would ask about the whole competition.
void breakOffAtStartScreen(Driver& d) {
    d.press(key::kReturn);  // announcement
    d.press(key::kEsc);
    d.type("J");
    d.press(key::kReturn);  // the exercise's abort notice
}

TEST(CompetitionRun, AnnouncementPanelWithNumberLabelAndGrade) {
    Driver d;
    // The first slot is skipped on purpose. The announcement must still say part 1, while the
    // record lies at index 1 of the parts.
    startCompetition(d, {{'a', 0}, {'M', '3'}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}});
    const TextScreen& s = d.screen();
    expectArea(s, 26, 7, 56, 15, 2);
    // A strip of colour 0, two columns wide, stands to the right of the panel and one row lower,
    // like a shadow.
    expectArea(s, 57, 8, 58, 16, 0);
    EXPECT_TRUE(showsAnnouncement(s, 1)) << test::dump(s);
    expectText(s, 26, 9, "   ─────────────────────────", 2, 15);
    expectText(s, 26, 10, "    Merken und Wiedergeben ", 2, 15);
    expectText(s, 26, 11, "    Schwierigkeit 3", 2, 15);
    expectText(s, 26, 14, "    Weiter mit RETURN", 2, 15);
    const CompetitionPart& part = d.session().competition.parts[1];
    // Number and grade are in the record as soon as the part is announced, before any of it is
    // played.
    EXPECT_EQ(part.partNumber, 1);
    EXPECT_EQ(part.partGrade, 3);
    // Keys other than Return and Esc leave the announcement waiting.
    d.type("x7");
    EXPECT_TRUE(showsAnnouncement(d.screen(), 1));
    d.press(key::kReturn);
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
}

TEST(CompetitionRun, WindowsAnnouncementHasTheTwoRowLabel) {
    Driver d;
    startCompetition(d, {{'f', '2'}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}});
    const TextScreen& s = d.screen();
    expectText(s, 26, 10, "    Merken und Wiedergeben");
    expectText(s, 26, 11, "    (mit Fenstern) ");
    // The second label row pushes the grade down from row 11, where the one-row label has it, to
    // row 12.
    expectText(s, 26, 12, "    Schwierigkeit 2");
}

TEST(CompetitionRun, MemorizePartsScoredAndShownInTheResultsTable) {
    Driver d;
    // Part 1 is played fully at grade 1, part 3 (grade 2) broken off inside the exercise.
    startCompetition(d, {{'m', '1'}, {'a', 0}, {'M', '2'}, {'a', 0}, {'a', 0}, {'a', 0}});
    ASSERT_TRUE(showsAnnouncement(d.screen(), 1));
    playMemorizePart(d);
    ASSERT_TRUE(showsAnnouncement(d.screen(), 2)) << test::dump(d.screen());
    breakOffAtStartScreen(d);
    // The end panel.
    const TextScreen& end = d.screen();
    // Only two parts were chosen, so the end panel follows the second one directly; the skipped
    // slots bring no announcement.
    expectArea(end, 9, 6, 73, 12, 3);
    expectText(end, 9, 7, "    Schluß des Wettbewerbs", 3, 15);
    expectText(end, 9, 8, "  ─────────────────────────────────────────────────────────────");
    expectText(end, 9, 9, "    Zum Einsehen der Wettbewerbsergebnisse           Taste  E");
    expectText(end, 9, 11, "    Zurück zum Hauptmenue                        andere Taste");
    d.type("e");

    const TextScreen& t = d.screen();
    // This table is laid out separately from the one in the overview: its heading is in row 2, its
    // first part in row 9, and "Stoer-" is spelled without the umlaut. The expected texts of the
    // two cannot be exchanged.
    expectText(t, 4, 2, "Die Ergebnisse des zuletzt durchgeführten Wettbewerbs (Prozentf._Zeit = 100)", 7, 4);
    expectText(t, 3, 6, "Teil", 1, 15);
    expectText(t, 36, 5, "Stoer-");
    expectText(t, 44, 6, "keitsgrad");
    expectText(t, 69, 6, "Punktzahl");
    expectText(t, 1, 7, "  ───");
    expectText(t, 3, 9, "1.");
    expectText(t, 10, 9, "Merken und Wiedergeben");
    expectText(t, 38, 9, "-");
    expectText(t, 48, 9, " 1");
    expectText(t, 60, 9, " 82");
    expectText(t, 72, 9, " 82");
    expectText(t, 3, 11, "2.");
    expectText(t, 10, 11, "Merk. u. Wied. abgebr.");
    expectText(t, 48, 11, " 2");
    expectText(t, 60, 11, "  0");
    expectText(t, 72, 11, " 72");
    // Skipped slots leave no gap. The parts from slots 0 and 2 stand in rows 9 and 11, and the
    // next row for a part is empty.
    EXPECT_EQ(test::rowText(t, 13), "");
    expectArea(t, 1, 23, 80, 25, 7);
    // 82 + 0 points out of 82 + 72: the part broken off at grade 2 still counts with its maximum.
    expectText(t, 1, 24, "  Sie haben in diesem Wettbewerb 82 von 154 möglichen Punkten erreicht.", 7, 4);
    d.typeLine("");
    EXPECT_TRUE(d.finished());

    const auto& parts = d.session().competition.parts;
    // The three outcomes side by side: 'm' for a part played to its end, 'a' with number 0 for a
    // skipped slot, and 'h' for a memorize part broken off inside the exercise.
    EXPECT_EQ(parts[0].partResult, 'm');
    EXPECT_EQ(parts[1].partResult, 'a');
    EXPECT_EQ(parts[1].partNumber, 0);
    EXPECT_EQ(parts[2].partResult, 'h');
    // The played run raised the unsaved memorize best as it does from its menu.
    EXPECT_EQ(d.session().bests[ExerciseKind::Memorize].score, 82);
}

TEST(CompetitionRun, AllFourKindsPlayedThroughToTheResultsTable) {
    Driver d;
    startCompetition(d, {{'m', '1'}, {'F', '1'}, {'b', '1'}, {'g', '1'}, {'a', 0}, {'a', 0}}, false, 37);
    playMemorizePart(d);

    ASSERT_TRUE(showsAnnouncement(d.screen(), 2)) << test::dump(d.screen());
    d.press(key::kReturn);
    test::playWindowsRun(d, false);
    // The windows run ends with a summary and one Return. No review question follows, so an "N" as
    // for the other three kinds would go to the next announcement.
    test::toSummary(d);
    d.press(key::kReturn);

    ASSERT_TRUE(showsAnnouncement(d.screen(), 3)) << test::dump(d.screen());
    d.press(key::kReturn);
    test::playLetterRun(d);
    d.press(key::kReturn);  // score panel
    d.type("N");

    ASSERT_TRUE(showsAnnouncement(d.screen(), 4)) << test::dump(d.screen());
    d.press(key::kReturn);
    test::enterField(d);
    // The same variable is passed to all twelve tasks of the game, so it must start at 0 and must
    // not be reset between them.
    int total = 0;
    for (int i = 1; i <= 12; ++i) test::answerTask(d, i, total);
    // The session's arithmeticPfZ was set to 250 at the start, so 37 can only have come from the
    // competition.
    EXPECT_EQ(d.session().gameRun.percentage, 37);
    d.press(key::kReturn);  // the game's score panel
    d.type("N");

    ASSERT_TRUE(test::textIs(d.screen(), 9, 7, "    Schluß des Wettbewerbs")) << test::dump(d.screen());
    d.type("E");
    const TextScreen& t = d.screen();
    expectText(t, 4, 2, "Die Ergebnisse des zuletzt durchgeführten Wettbewerbs (Prozentf._Zeit = 37)");
    struct Row {
        int row;
        const char* label;
        const char* grade;
        const char* score;
    };
    for (Row r :
         {Row{9, "Merken und Wiedergeben", " 1", " 82"}, Row{11, "Merken und Wiedergeben", " 1", " 36"},
          Row{13, "Rechnen mit Buchstaben", " 1", " 42"}, Row{15, "Spiel Grundrechenarten", " 1", " 48"}}) {
        SCOPED_TRACE(r.row);
        // Part n stands in row 7 + 2n, so row 9 gives 1 and row 15 gives 4.
        expectText(t, 3, r.row, std::to_string((r.row - 7) / 2) + ".");
        expectText(t, 10, r.row, r.label);
        expectText(t, 38, r.row, "-");
        expectText(t, 48, r.row, r.grade);
        expectText(t, 60, r.row, r.score);
        // Every part was played without a mistake, so the score column and the maximum column show
        // the same number.
        expectText(t, 72, r.row, r.score);
    }
    // The windows part in row 11 carries on its label in row 12; row 11 alone reads like a
    // memorize part.
    expectText(t, 10, 12, "(mit Fenstern)");
    // 82 + 36 + 42 + 48 = 208.
    expectText(t, 1, 24, "  Sie haben in diesem Wettbewerb 208 von 208 möglichen Punkten erreicht.");
    // Every run raised its unsaved best at the competition's Prozentfaktor_Zeit.
    const UnsavedBests& b = d.session().bests;
    EXPECT_EQ(b[ExerciseKind::Memorize].score, 82);
    EXPECT_EQ(b[ExerciseKind::Windows].score, 36);
    EXPECT_EQ(b[ExerciseKind::Letters].score, 42);
    EXPECT_EQ(b[ExerciseKind::Arithmetic].score, 48);
    for (ExerciseKind k : kAllKinds) EXPECT_EQ(b[k].scorePfZ, 37) << static_cast<int>(k);
}

// A game broken off while a number runs is no broken-off part: it keeps the points it earned
// against the game's possible points, and the competition goes on with the next part.
TEST(CompetitionRun, AGameBrokenOffInPlayKeepsItsPointsAsAPlayedPart) {
    Driver d;
    startCompetition(d, {{'G', '1'}, {'f', '1'}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}});
    d.press(key::kReturn);  // announcement
    test::enterField(d);
    int total = 0;
    test::answerTask(d, 1, total);
    // The second task is answered in full before Esc, so two tasks have earned points when the
    // question about breaking off appears.
    test::answerTaskThenPress(d, 2, total, {key::kEsc});
    ASSERT_TRUE(test::asksAbort(d.screen())) << test::dump(d.screen());
    d.type("J");
    ASSERT_TRUE(d.session().gameRun.abortedInPlay);
    // A game left in play still goes through its score panel and review question, unlike a part
    // left at its start screen, which ends with an abort notice.
    d.press(key::kReturn);  // the game's score panel
    d.type("N");
    ASSERT_TRUE(showsAnnouncement(d.screen(), 2)) << test::dump(d.screen());
    breakOffAtStartScreen(d);
    d.type("e");
    const TextScreen& t = d.screen();
    expectText(t, 3, 9, "1.");
    // Reads the full 24 columns, so the two blanks at the end prove that nothing is added to the
    // label of a played game.
    EXPECT_EQ(test::textAt(t, 10, 9, 24), "Spiel Grundrechenarten  ");
    expectText(t, 48, 9, " 1");
    // 48 points for twelve tasks come to 4 a task, so the two answered ones give 8. The total
    // below adds the windows part's 0 of 36, which makes 8 of 84.
    expectText(t, 60, 9, "  8");
    expectText(t, 72, 9, " 48");
    expectText(t, 1, 24, "  Sie haben in diesem Wettbewerb 8 von 84 möglichen Punkten erreicht.");
    const CompetitionPart& game = d.session().competition.parts[0];
    // The result repeats the letter as it was typed in the set-up, here a capital, so code reading
    // it has to accept both cases.
    EXPECT_EQ(game.partResult, 'G');
    EXPECT_EQ(game.partScore, 8);
    EXPECT_EQ(game.partMaximum, 48);
}

TEST(CompetitionRun, PartsBrokenOffAtTheirStartScreensCountNoughtOfTheirMaximum) {
    Driver d;
    startCompetition(d, {{'f', '2'}, {'b', '3'}, {'G', '7'}, {'a', 0}, {'a', 0}, {'a', 0}});
    // Each pass needs the next announcement to be up already, which shows that breaking off a part
    // does not end the competition.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(showsAnnouncement(d.screen(), n)) << n << test::dump(d.screen());
        breakOffAtStartScreen(d);
    }
    d.type("e");
    const TextScreen& t = d.screen();
    expectText(t, 10, 9, "Merk. u. Wied. m. Fenst.");
    // The second half of the windows label sits in row 10, and the following part keeps its place
    // in row 11.
    expectText(t, 10, 10, "abgebrochen");
    expectText(t, 72, 9, " 48");
    expectText(t, 10, 11, "Rechn. m. Buchst. abgebr.");
    expectText(t, 72, 11, " 66");
    expectText(t, 10, 13, "Spiel Grundr. abgebr.");
    expectText(t, 48, 13, " 7");
    expectText(t, 72, 13, "192");
    for (int row : {9, 11, 13}) expectText(t, 60, row, "  0");
    // The maxima for these kinds and grades are known without any play: 48 + 66 + 192 = 306.
    expectText(t, 1, 24, "  Sie haben in diesem Wettbewerb 0 von 306 möglichen Punkten erreicht.");
    const auto& parts = d.session().competition.parts;
    // Every kind has its own letter for being broken off inside the exercise: 'k' for windows, 'i'
    // for letters, 'l' for the arithmetic game, and 'h' for memorize in the test further up.
    EXPECT_EQ(parts[0].partResult, 'k');
    EXPECT_EQ(parts[1].partResult, 'i');
    EXPECT_EQ(parts[2].partResult, 'l');
}

TEST(CompetitionRun, EscAtAnAnnouncementGoesOnWithNAndEndsWithJ) {
    Driver d;
    startCompetition(d, {{'m', '1'}, {'m', '1'}, {'m', '1'}, {'a', 0}, {'a', 0}, {'a', 0}});
    playMemorizePart(d);
    ASSERT_TRUE(showsAnnouncement(d.screen(), 2));
    d.press(key::kEsc);
    expectText(d.screen(), 31, 7, "Den WETTBEWERB ", 3, 15);
    d.type("x");  // neither J nor N
    expectText(d.screen(), 31, 7, "Den WETTBEWERB ");
    d.type("n");
    // N plays the part: its start screen follows without another Return.
    expectText(d.screen(), 30, 10, "Mit RETURN geht's los!");
    // playRun is called directly because playMemorizePart would first press Return for an
    // announcement that the N has already passed.
    test::playRun(d);
    d.press(key::kReturn);
    d.type("N");
    ASSERT_TRUE(showsAnnouncement(d.screen(), 3));
    d.press(key::kEsc);
    d.type("J");
    expectText(d.screen(), 29, 7, "Der WETTBEWERB ", 7, 4);
    expectText(d.screen(), 26, 8, "   wurde abgebrochen!");
    d.press(key::kReturn);
    // After J and the notice the program ends at once. The end panel would have waited for another
    // key, so finished() would be false.
    EXPECT_TRUE(d.finished());  // no end panel
    const auto& parts = d.session().competition.parts;
    EXPECT_EQ(parts[1].partResult, 'm');
    EXPECT_EQ(parts[1].partScore, 82);
    // The third part was announced but not played: it keeps its number 3 and has result 'a', while
    // a skipped slot has 'a' with number 0. The number tells the two apart.
    EXPECT_EQ(parts[2].partNumber, 3);
    EXPECT_EQ(parts[2].partResult, 'a');
}

TEST(CompetitionRun, DistractionMarkIsTheFirstDistractionOfTheMemorizePart) {
    for (bool distraction : {false, true}) {
        SCOPED_TRACE(distraction);
        // A new driver for each pass keeps the session of the first pass out of the second.
        Driver d;
        startCompetition(d, {{'m', '1'}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}}, distraction);
        playMemorizePart(d);
        // Any key but E leaves the end panel without the table; the mark is read from the record
        // instead.
        d.type("x");  // end panel: back
        EXPECT_EQ(d.session().competition.parts[0].partMark, distraction ? 'T' : '-');
    }
}

// The Prozentfaktor_Zeit in force when the competition starts is the competition's, and a game
// part plays at it, also as the first part of the first competition, not at the game's own
// working copy: its first number stands for 37 % of 6 s, each step of the second number for
// 37 % of its 1.1 s, and the best it raises carries 37.
TEST(CompetitionRun, TakesThePercentageInForce) {
    Driver d;
    startCompetition(d, {{'g', '2'}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}}, false, 37);
    ASSERT_TRUE(showsAnnouncement(d.screen(), 1)) << test::dump(d.screen());
    EXPECT_EQ(d.session().competition.competitionPfZ, 37);
    d.press(key::kReturn);
    test::enterField(d);
    const test::ShownTask task = test::shownTask(d, 1);
    // These two checks guard the arithmetic below: firstAt must have been recorded, and stepAt[1]
    // may be read only if there are two steps.
    ASSERT_GE(task.firstAt, 0);
    ASSERT_GE(task.stepAt.size(), 2u);
    // 37 % of 6000 ms is 2220 ms and 37 % of 1100 ms is 407 ms. At the working copy's 250 they
    // would be 15000 and 2750 ms, so a mix-up cannot pass unnoticed.
    EXPECT_EQ(task.pauseAt - task.firstAt, scaledMs(37, 6000));
    EXPECT_EQ(task.stepAt[0] - task.pauseAt, scaledMs(37, 6000));
    EXPECT_EQ(task.stepAt[1] - task.stepAt[0], scaledMs(37, 1100));
    int total = 0;
    test::answerTask(d, 1, total);
    EXPECT_EQ(d.session().gameRun.percentage, 37);
    const KindBest& best = d.session().bests[ExerciseKind::Arithmetic];
    // One answered task is enough: the unsaved best is already raised to 6 while the game is still
    // going on.
    EXPECT_EQ(best.score, 6);
    EXPECT_EQ(best.scorePfZ, 37);
    // The game's working copy still holds its old value, so the competition neither reads it nor
    // writes to it.
    EXPECT_EQ(d.session().arithmeticPfZ, 250);
}

TEST(CompetitionRun, ASignalInTheMiddleStillSavesTheUnsavedBests) {
    Driver d;
    // startCompetition runs the set-up alone, but this test needs the whole program with its
    // handling of signals, so the competition is reached through the menu keys.
    d.start(test::runCalibratedProgram);
    d.type("r");  // distraction off: "Wollen Sie St..." N
    d.type("n");
    d.type("w");
    d.press(key::kReturn);
    // A kind and its grade take one line each, and a skipped slot takes one line only: two
    // memorize parts and four skipped slots.
    for (const char* line : {"m", "1", "m", "1", "a", "a", "a", "a"}) d.typeLine(line);
    d.type(" ");
    d.press(key::kReturn);
    playMemorizePart(d);
    ASSERT_TRUE(showsAnnouncement(d.screen(), 2)) << test::dump(d.screen());
    // The signal arrives while the second announcement waits for a key. At this moment the first
    // part's 82 points are an unsaved best.
    d.signal(SIGTERM);
    ASSERT_TRUE(d.finished());
    // The exit code is 128 plus the signal number, the usual shell convention for a program ended
    // by a signal.
    EXPECT_EQ(d.exitCode(), 128 + SIGTERM);
    std::vector<BestRecord> saved = test::readResults(d.dir(), ExerciseKind::Memorize);
    // Exactly one record is expected, and the check stops the test before saved[0] would be read
    // from an empty list.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].score, 82);
}

}  // namespace
}  // namespace tvx
