// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "history/history_file.h"
#include "history/run_history.h"
#include "support/time_zone.h"

namespace tvx {
namespace {

using M = ExerciseKind;

// Five runs cover the four kinds and their letters M, F, B and G. A blank distraction mark becomes
// an empty field between two commas, so a line has eight fields with or without a mark.
TEST(HistoryLine, FieldsOfARun) {
    struct Case {
        RunRecord run;
        // The fourth number is the day of the week counted from Sunday as 0; it does not reach the
        // line.
        LocalTime t;
        // Minutes east of UTC, so west is negative: -210 is 3 * 60 + 30 minutes behind and is
        // written as -03:30.
        int offset;
        bool competition;
        const char* line;
    };
    const Case cases[] = {
        {{M::Memorize, 3, 95, 102, 100, 'T'},
         {2026, 12, 21, 1, 9, 5, 7},
         60,
         false,
         "2026-12-21T09:05:07+01:00,M,3,95,102,100,T,0"},
        {{M::Memorize, 15, -237, 237, 37, ' '},
         {2027, 1, 2, 6, 23, 59, 59},
         0,
         false,
         "2027-01-02T23:59:59+00:00,M,15,-237,237,37,,0"},
        {{M::Windows, 2, 48, 48, 9999, ' '},
         {2026, 7, 1, 3, 0, 0, 0},
         120,
         true,
         "2026-07-01T00:00:00+02:00,F,2,48,48,9999,,1"},
        {{M::Letters, 9, 0, 138, 1, ' '},
         {2026, 3, 4, 3, 12, 30, 0},
         -210,
         false,
         "2026-03-04T12:30:00-03:30,B,9,0,138,1,,0"},
        {{M::Arithmetic, 8, 12, 216, 200, ' '},
         {2026, 3, 4, 3, 12, 30, 0},
         345,
         true,
         "2026-03-04T12:30:00+05:45,G,8,12,216,200,,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(historyLine(c.run, c.t, c.offset, c.competition), c.line);
    }
}

TEST(HistoryLine, UtcOffsetFollowsTheProcessTimeZoneAndItsSummerTime) {
    struct Case {
        const char* zone;
        LocalTime t;
        int minutes;
    };
    // A POSIX zone string counts westward, the opposite sign of the minutes expected here:
    // "<-0330>3:30" gives -210. The two times of 29 March stand on either side of the hour from
    // 2:00 to 3:00, which the clocks skip.
    const Case cases[] = {
        {test::kBerlin, {2026, 12, 21, 1, 9, 0, 0}, 60},
        {test::kBerlin, {2026, 7, 1, 3, 9, 0, 0}, 120},
        // The last Sunday of March 2026 is the 29th; summer time starts at 2:00.
        {test::kBerlin, {2026, 3, 29, 0, 1, 59, 59}, 60},
        {test::kBerlin, {2026, 3, 29, 0, 3, 0, 0}, 120},
        {"UTC0", {2026, 7, 1, 3, 9, 0, 0}, 0},
        {"<-0330>3:30", {2026, 7, 1, 3, 9, 0, 0}, -210},
        {"<+0545>-5:45", {2026, 7, 1, 3, 9, 0, 0}, 345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.t.month));
        // utcOffsetMinutes is given a local time but no zone, so this has to stand before the call
        // and live through it.
        test::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(utcOffsetMinutes(c.t), c.minutes);
    }
}

TEST(HistoryLine, ReadsBackWhatWasWritten) {
    const RunRecord run{M::Memorize, 12, -20, 195, 50, 'E'};
    // The offset of -300 minutes tells local time from UTC: 8:07 here is 13:07 in UTC, so a reader
    // that converted would give minute 787 and not 487.
    auto e = parseHistoryLine(historyLine(run, {2026, 12, 10, 4, 8, 7, 6}, -300, true));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, M::Memorize);
    EXPECT_EQ(e->grade, 12);
    EXPECT_EQ(e->score, -20);
    EXPECT_EQ(e->maximum, 195);
    EXPECT_EQ(e->prozentfaktorZeit, 50);
    EXPECT_EQ(e->distractionMark, 'E');
    EXPECT_TRUE(e->competitionPart);
    EXPECT_EQ(e->minuteOfDay, 8 * 60 + 7);
    // Days since 1970-01-01: 20454 up to 1 January 2026 and 343 more to 10 December.
    EXPECT_EQ(e->day, 20797);  // 2026-12-10: the local date, whatever the offset
}

TEST(HistoryLine, LinesThatHoldNoPossibleRunAreRefused) {
    // Most of the lines below are this one with a single detail changed. Their refusal proves
    // something only if the unchanged line is accepted, so that is asserted first.
    const char* good = "2026-12-21T09:00:00+01:00,M,3,95,102,100,T,0";
    ASSERT_TRUE(parseHistoryLine(good));
    ASSERT_TRUE(parseHistoryLine("2026-12-21T09:00:00Z,G,8,0,216,100,,1"));
    // Several entries sit one step past a limit, such as grades 0 and 16. The plus sign and the
    // blank before 95 are listed because common number parsers such as strtol accept both.
    const char* bad[] = {
        "",
        "2026-12-21T09:00:00+01:00,M,3,95,102,100,T",     // seven fields
        "2026-12-21T09:00:00+01:00,M,3,95,102,100,T,0,",  // nine
        "2026-12-21 09:00:00+01:00,M,3,95,102,100,T,0",   // no T
        "2026-02-29T09:00:00+01:00,M,3,95,102,100,T,0",   // no such day in 2026
        "2026-12-21T24:00:00+01:00,M,3,95,102,100,T,0",
        "2026-12-21T09:00:00,M,3,95,102,100,T,0",  // no offset
        "2026-12-21T09:00:00+0100,M,3,95,102,100,T,0",
        "2026-12-21T09:00:00+01:00,X,3,95,102,100,T,0",  // no such kind
        "2026-12-21T09:00:00+01:00,m,3,95,102,100,T,0",
        "2026-12-21T09:00:00+01:00,M,0,95,102,100,T,0",  // grades 1 to 15
        "2026-12-21T09:00:00+01:00,M,16,95,102,100,T,0",
        "2026-12-21T09:00:00+01:00,F,4,48,48,100,,0",      // windows: 1 to 3
        "2026-12-21T09:00:00+01:00,G,9,0,240,100,,0",      // game: 1 to 8
        "2026-12-21T09:00:00+01:00,M,3,103,102,100,T,0",   // above the maximum
        "2026-12-21T09:00:00+01:00,M,3,-103,102,100,T,0",  // a memorize run loses at most its maximum
        "2026-12-21T09:00:00+01:00,B,3,-2,66,100,,0",      // only memorize goes below zero
        "2026-12-21T09:00:00+01:00,M,3,95,0,100,T,0",
        "2026-12-21T09:00:00+01:00,M,3,95,102,0,T,0",
        "2026-12-21T09:00:00+01:00,M,3,95,102,100,X,0",  // no such distraction
        "2026-12-21T09:00:00+01:00,M,3,95,102,100,TE,0",
        "2026-12-21T09:00:00+01:00,M,3,95,102,100,T,2",
        "2026-12-21T09:00:00+01:00,M,3,+95,102,100,T,0",
        "2026-12-21T09:00:00+01:00,M,3, 95,102,100,T,0",
        "2026-12-21T09:00:00+01:00,M,3,95,102,40000,T,0",
        "2026-12-21T09:00:00+01:00,\"M\",3,95,102,100,T,0",
    };
    for (const char* line : bad) EXPECT_FALSE(parseHistoryLine(line)) << line;
}

TEST(HistoryLine, TheHeaderBlankLinesAndLineEndsAreNoRuns) {
    // The text opens with a UTF-8 byte order mark, which must not keep the first header from being
    // recognised. Both line ends, CR LF and LF, occur.
    const std::string text = "\xEF\xBB\xBF" + std::string(kHistoryHeader) +
                             "\r\n"
                             "2026-12-21T09:00:00+01:00,M,3,95,102,100,T,0\r\n"
                             "\n"
                             "Unsinn\n" +
                             std::string(kHistoryHeader) +
                             "\n"
                             "2026-12-21T09:10:00+01:00,B,1,42,42,100,,0\n"
                             "2026-12-21T09:2";  // torn by a crash
    HistoryData h = parseHistory(text);
    // Stops here on a wrong count, since the next lines index both entries.
    ASSERT_EQ(h.entries.size(), 2u);
    EXPECT_EQ(h.entries[0].kind, M::Memorize);
    EXPECT_EQ(h.entries[1].kind, M::Letters);
    // "Unsinn" and the torn last line. The blank line and the two headers are passed over without
    // being counted.
    EXPECT_EQ(h.unreadableLines, 2u);
}

}  // namespace
}  // namespace tvx
