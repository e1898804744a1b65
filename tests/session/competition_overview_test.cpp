// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "competition/competition.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Runs bestResultsOverview alone as the driver's program, after prepare has filled the session
// with the records a test wants shown. The tests then read the screen it leaves and compare fixed
// columns and rows. The default prepare is an empty function, and calling one throws, so it is
// tested first.
void showOverview(Driver& d, std::function<void(Session&)> prepare = {}) {
    d.start([prepare](Session& s) {
        if (prepare) prepare(s);
        bestResultsOverview(s);
        return 0;
    });
}

// Fills partKind and partResult with the same letter, which fits a part played to its end. For a
// part broken off or never begun the two differ, so those tests overwrite one of them after the
// call. The casts narrow the int arguments to the field types, so arguments must fit 8 and 16
// bits.
CompetitionPart played(int number, char result, int grade, int score, int maximum, char mark = '-') {
    CompetitionPart p;
    p.partKind = result;
    p.partNumber = static_cast<std::uint8_t>(number);
    p.partResult = result;
    p.partGrade = static_cast<std::uint8_t>(grade);
    p.partScore = static_cast<std::int16_t>(score);
    p.partMaximum = static_cast<std::int16_t>(maximum);
    p.partMark = mark;
    return p;
}

TEST(BestResultsOverview, RightAfterStartUp) {
    Driver d;
    // The whole program runs here, not showOverview, because the test also covers the way in from
    // the main menu and the way back to it.
    d.start(test::runCalibratedProgram);
    d.type("e");
    const TextScreen& s = d.screen();
    expectArea(s, 1, 1, 80, 5, 7);
    expectText(s, 1, 1, "  Die höchsten Punktzahlen, die seit dem letzten Speichern erreicht wurden:", 7, 4);
    // The labels are 55 characters long; the scores stand in columns 56 to 58.
    expectText(s, 1, 2, "        bei MERKEN und WIEDERGEBEN:");
    // The score is right-aligned in three columns and the percentage in four. In this row the text
    // is followed by a comma, two blanks and the mark in column 75, which stays blank while no
    // mark is set.
    expectText(s, 56, 2, "  0 (PfZ =  100),   ");
    expectText(s, 1, 3, "        bei MERKEN und WIEDERGEBEN (mit Fenstern):");
    expectText(s, 56, 3, "  0 (PfZ =  100),");
    expectText(s, 1, 4, "        bei RECHNEN mit BUCHSTABEN:");
    expectText(s, 56, 4, "  0 (PfZ =  100).");
    expectText(s, 1, 5, "        bei SPIEL mit GRUNDRECHENARTEN:");
    expectText(s, 56, 5, "  0 (PfZ =  100).");
    // Columns 51 to 55 are the end of the padded label, directly before the score in column 56, so
    // a label running too far would show up here.
    for (int row = 2; row <= 5; ++row) EXPECT_EQ(test::textAt(s, 51, row, 5), "     ") << row;
    expectText(s, 1, 7, "  Die Ergebnisse des zuletzt durchgeführten Wettbewerbs (Prozentf._Zeit = 100)", 1,
               15);
    expectText(s, 3, 10, "Teil");
    expectText(s, 10, 10, "Aufgabenart");
    expectText(s, 36, 9, "Stör-");
    expectText(s, 36, 10, "Art");
    expectText(s, 44, 9, "Schwierig-");
    expectText(s, 44, 10, "keitsgrad");
    expectText(s, 57, 9, "erreichte");
    expectText(s, 57, 10, "Punktzahl");
    expectText(s, 69, 9, "maximale");
    expectText(s, 69, 10, "Punktzahl");
    expectText(s, 1, 11, "  ─────────────────────────────────────────────────────────────────────────────");
    EXPECT_EQ(s.cell(80, 11).ch, ' ');
    // Without a competition no part gets a row, so the table body is blank down to the closing
    // line.
    for (int row = 12; row <= 24; ++row) EXPECT_EQ(test::rowText(s, row), "") << row;
    expectText(s, 1, 25, "  Sie haben in diesem Wettbewerb 0 von 0 möglichen Punkten erreicht.", 1, 15);
    EXPECT_FALSE(s.cursorVisible());
    d.press(key::kReturn);
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
}

TEST(BestResultsOverview, UnsavedBestsWithTheirPercentagesAndMark) {
    Driver d;
    showOverview(d, [](Session& s) {
        s.bests[ExerciseKind::Memorize] = {82, 38, false, -1};
        // The mark belongs to the memorize best alone; the row for windows below ends at its
        // comma.
        s.bests.memorizeMark = 'T';
        s.bests[ExerciseKind::Windows] = {36, 100, false, -1};
        // 130 and 9999 fill their three and four columns completely, so this row fails if either
        // field is too narrow.
        s.bests[ExerciseKind::Letters] = {130, 9999, false, -1};
        s.bests[ExerciseKind::Arithmetic] = {6, 200, false, -1};
    });
    const TextScreen& s = d.screen();
    expectText(s, 56, 2, " 82 (PfZ =   38),  T");
    expectText(s, 56, 3, " 36 (PfZ =  100),");
    expectText(s, 56, 4, "130 (PfZ = 9999).");
    expectText(s, 56, 5, "  6 (PfZ =  200).");
}

TEST(BestResultsOverview, CompletedCompetitionWithSkippedParts) {
    Driver d;
    showOverview(d, [](Session& s) {
        // Slots 1, 3 and 4 stay as the session created them and count as skipped. The filled slots
        // 0, 2 and 5 close up to rows 12, 14 and 16, two rows for each part shown.
        auto& p = s.competition.parts;
        p[0] = played(1, 'm', 1, 70, 82, 'T');
        p[2] = played(2, 'f', 2, 0, 48);
        // The kind stays 'f' and the result becomes 'k', the letter that selects the label for a
        // windows part broken off inside its exercise.
        p[2].partResult = 'k';
        p[5] = played(3, 'g', 7, 40, 192);
        s.competition.competitionPfZ = 38;
    });
    const TextScreen& s = d.screen();
    expectText(s, 1, 7, "  Die Ergebnisse des zuletzt durchgeführten Wettbewerbs (Prozentf._Zeit = 38)");
    expectText(s, 3, 12, "1.");
    expectText(s, 10, 12, "Merken und Wiedergeben");
    expectText(s, 38, 12, "T");
    expectText(s, 48, 12, " 1");
    expectText(s, 60, 12, " 70");
    expectText(s, 72, 12, " 82");
    expectText(s, 3, 14, "2.");
    expectText(s, 10, 14, "Merk. u. Wied. m. Fenst.");
    // This label needs two rows. Its second half uses the spare row between two parts, so the next
    // part still starts at row 16.
    expectText(s, 10, 15, "abgebrochen");
    expectText(s, 38, 14, "-");
    expectText(s, 60, 14, "  0");
    expectText(s, 72, 14, " 48");
    expectText(s, 3, 16, "3.");
    expectText(s, 10, 16, "Spiel Grundrechenarten");
    expectText(s, 48, 16, " 7");
    expectText(s, 72, 16, "192");
    // 70 + 0 + 40 gives 110, and 82 + 48 + 192 gives 322: the broken-off part adds nothing to the
    // points but its full maximum to the possible ones.
    expectText(s, 1, 25, "  Sie haben in diesem Wettbewerb 110 von 322 möglichen Punkten erreicht.");
}

TEST(BestResultsOverview, CompetitionBrokenOffAtAnAnnouncement) {
    Driver d;
    showOverview(d, [](Session& s) {
        auto& p = s.competition.parts;
        p[0] = played(1, 'b', 3, 40, 66);
        p[1] = played(2, 'a', 2, 0, 0);
        // The part was due as 'm' but never begun, so its result stays 'a'. Its number 2 sets it
        // apart from a skipped slot.
        p[1].partKind = 'm';
    });
    const TextScreen& s = d.screen();
    expectText(s, 3, 12, "1.");
    expectText(s, 10, 12, "Rechnen mit Buchstaben");
    expectText(s, 60, 12, " 40");
    // Number, grade, score and maximum all give way to a dash, although the record does hold
    // number 2 and grade 2.
    for (int column : {3, 48, 60, 72}) expectText(s, column, 14, "  -");
    expectText(s, 10, 14, "Wettbewerb abgebrochen");
    expectText(s, 38, 14, "-");
    EXPECT_EQ(test::rowText(s, 16), "");
    expectText(s, 1, 25, "  Der Wettbewerb wurde abgebrochen.");
    // Comparing the whole row proves that nothing follows the sentence, such as the total of 40
    // out of 66 from the first part.
    EXPECT_EQ(test::rowText(s, 25), "  Der Wettbewerb wurde abgebrochen.");
}

TEST(BestResultsOverview, APartBrokenOffInsideItsExerciseIsNoBrokenOffCompetition) {
    Driver d;
    showOverview(d, [](Session& s) {
        auto& p = s.competition.parts;
        // Result 'i' with kind 'b' is a letters part left inside its exercise. The total is still
        // printed, and the 54 points stay in the maximum.
        p[0] = played(1, 'i', 2, 0, 54);
        p[0].partKind = 'b';
    });
    const TextScreen& s = d.screen();
    expectText(s, 10, 12, "Rechn. m. Buchst. abgebr.");
    expectText(s, 72, 12, " 54");
    expectText(s, 1, 25, "  Sie haben in diesem Wettbewerb 0 von 54 möglichen Punkten erreicht.");
}

// Every record of two sessions, by name; the console and the directories are the same anyway.
void expectSameRecords(const Session& a, const Session& b) {
    // Records are compared whole with their own ==, and the streamed name tells which one differs.
    // A record added to Session is checked only once it has a line here.
    EXPECT_TRUE(a.time == b.time) << "time";
    EXPECT_TRUE(a.bests == b.bests) << "bests";
    EXPECT_TRUE(a.competition == b.competition) << "competition";
    EXPECT_EQ(a.arithmeticPfZ, b.arithmeticPfZ);
    EXPECT_TRUE(a.menuKeys == b.menuKeys) << "menuKeys";
    EXPECT_TRUE(a.history == b.history) << "history";
    EXPECT_TRUE(a.timeRecord == b.timeRecord) << "timeRecord";
    EXPECT_TRUE(a.player == b.player) << "player";
    EXPECT_TRUE(a.stamp == b.stamp) << "stamp";
    EXPECT_TRUE(a.distraction == b.distraction) << "distraction";
    EXPECT_TRUE(a.capitals == b.capitals) << "capitals";
    EXPECT_TRUE(a.textDistraction == b.textDistraction) << "textDistraction";
    EXPECT_TRUE(a.memorizeRun == b.memorizeRun) << "memorizeRun";
    EXPECT_EQ(a.distractionMark, b.distractionMark);
    EXPECT_TRUE(a.symbols == b.symbols) << "symbols";
    EXPECT_TRUE(a.letterRun == b.letterRun) << "letterRun";
    EXPECT_TRUE(a.gameRun == b.gameRun) << "gameRun";
    EXPECT_TRUE(a.windowsRun == b.windowsRun) << "windowsRun";
}

// Shown over a session full of results, the overview leaves every record as it found it,
// also after keys other than Return.
TEST(BestResultsOverview, ChangesNothingAndWaitsForReturn) {
    Driver d;
    std::optional<Session> before;
    showOverview(d, [&before](Session& s) {
        // The percentage must be set before the recompute that follows it. The values 37 here, 38
        // for the competition and 250 for the game differ on purpose, so that copying one over
        // another is noticed.
        s.time.prozentfaktorZeit = 37;
        s.time.recomputeTimeFactor();
        s.bests[ExerciseKind::Memorize] = {82, 38, true, 0};
        s.bests.memorizeMark = 'T';
        s.bests[ExerciseKind::Windows] = {36, 100, false, -1};
        s.bests[ExerciseKind::Letters] = {12, 9999, false, -1};
        s.bests[ExerciseKind::Arithmetic] = {6, 200, false, -1};
        auto& p = s.competition.parts;
        p[0] = played(1, 'm', 1, 70, 82, 'T');
        p[2] = played(2, 'k', 2, 0, 48);
        p[2].partKind = 'f';
        // A numbered slot with result 'a' makes this a broken-off competition, which is what the
        // closing line checked below reports.
        p[4] = played(3, 'a', 7, 0, 0);
        p[4].partKind = 'g';
        s.competition.competitionPfZ = 38;
        s.arithmeticPfZ = 250;
        s.menuKeys.main = 'E';
        s.gameRun.score = 6;
        s.letterRun.score = 12;
        s.windowsRun.score = 36;
        s.memorizeRun.score = 82;
        // The copy has to be the last step: showOverview calls the overview right after this
        // function, so whatever changes later is the overview's doing.
        before.emplace(s);
    });
    // Stops the test if the preparation never ran, since the optional is dereferenced at the end.
    ASSERT_TRUE(before);
    expectText(d.screen(), 1, 25, "  Der Wettbewerb wurde abgebrochen.");
    d.type("x");
    d.press({0, 72});
    EXPECT_FALSE(d.finished());
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
    expectSameRecords(*before, d.session());
}

}  // namespace
}  // namespace tvx
