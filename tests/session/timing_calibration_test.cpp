// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/record_file.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "timing/time_factor.h"

namespace tvx {
namespace {

using test::Driver;

using test::fileBytes;
using test::writeBytes;

// Checks how the time factor is loaded or calibrated by calling loadOrCalibrateTimeFactor
// directly, without the menus. With no ZEIT.TVX it shows a notice, waits 260 ms per percent of the
// value passed in, works out a new factor from the seconds that went by, writes it and waits for
// Return. A usable file is taken over silently, and an unusable one brings a different notice and
// changes nothing. The tests stop the driver at the wait, or let it run through, and then compare
// the screen, the session's record and the bytes of the file.
std::function<int(Session&)> loadWith(std::int16_t p) {
    // p is copied into the lambda, because the lambda runs after loadWith has returned.
    return [p](Session& s) {
        loadOrCalibrateTimeFactor(s, p);
        return 0;
    };
}

TEST(Calibration, NoticeWhileWaiting26SecondsThenMessageAndFile) {
    Driver d;
    d.stopAtSleeps(true);
    d.start(loadWith(100));
    ASSERT_TRUE(d.sleeping());
    EXPECT_EQ(d.backend().sleepDeadline() - d.now(), 26000);
    // The file may appear only after the wait, since its value is worked out from the time
    // measured.
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "ZEIT.TVX"));

    const TextScreen& n = d.screen();
    const std::pair<int, const char*> rows[] = {
        {5, "   Haben Sie bitte ein wenig Geduld!!!"},
        {6, "   Das Programm stellt sich jetzt auf die Geschwindigkeit, mit"},
        {8, "   Die Wartezeiten (Während der z.B. Vorgaben eingeblendet werden)"},
        {11, "   mit denen vergleichen wollen, die in der Datei Handbuch.TXT"},
        {14, "   Sie können die Wartezeiten auch jederzeit selbst über das"},
        {15, "   Hauptmenue (Taste Z) verändern, z.B. um besondere Wettbewerbs-"},
        {17, "   Sehen Sie dazu bitte im Handbuch unter 'Zeiteinstellung' nach!"},
        {21, "   Meldung. Sie können dann mit RETURN fortfahren."},
    };
    for (auto [row, text] : rows) expectText(n, 6, row, text, 7, 4);
    // Rows without text must still be filled in the panel's colours over the full 70 columns, 6 to
    // 75.
    for (int row : {4, 13, 18, 22}) expectText(n, 6, row, std::string(70, ' '), 7, 4);
    // The panel covers 6, 4 to 75, 22, and its shadow lies two columns right and one row down:
    // columns 76 and 77 from row 5, and row 23 from column 8.
    expectArea(n, 76, 5, 77, 23, 0);  // shadow
    expectArea(n, 8, 23, 77, 23, 0);
    expectArea(n, 1, 1, 80, 3, 1);
    EXPECT_FALSE(n.cursorVisible());

    d.resume();
    ASSERT_TRUE(d.waitingForKey());
    const TextScreen& m = d.screen();
    expectText(m, 6, 2, "   Die Automatische Zeiteinstellung wurde abgeschlossen.", 2, 15);
    expectText(m, 6, 3, "   Weiter geht's mit RETURN.", 2, 15);
    expectArea(m, 6, 2, 75, 3, 2);
    expectArea(m, 76, 3, 77, 4, 0);
    // The cell right of the message's top row stays blue, because the shadow begins one row lower.
    expectColours(m, 76, 2, 1, 1);
    expectText(m, 6, 5, "   Haben Sie bitte ein wenig Geduld!!!", 7, 4);  // the notice stays below
    // The file is already written while the message waits for Return. 100 / 26 x 10 = 38.46 is cut
    // to 38, stored as 0x26 with the low byte first.
    EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), (Bytes{0x01, 0x73, 0x26, 0x00}));
    EXPECT_EQ(d.session().timeRecord.prozentfaktor, 38);

    d.type("x");
    EXPECT_FALSE(d.finished());
    d.press(key::kReturn);
    EXPECT_TRUE(d.finished());
}

// Each clock starts at most ten seconds before a change of hour, and the 26 seconds cross it. From
// 23:59:50 the wait ends at 00:00:16, where a plain subtraction of the seconds of the day would
// give 16 - 86390. The last two also change the year.
TEST(Calibration, IntervalsAcrossTheHourWrapAndMidnightStillGive38) {
    const struct {
        LocalTime clock;
        std::int64_t monotonicMs;  // where the monotonic clock stands at the start
    } cases[] = {
        {{2026, 12, 21, 1, 9, 59, 50, 0}, 0},
        {{2026, 12, 21, 1, 19, 59, 50, 0}, 0},
        {{2026, 12, 31, 4, 23, 59, 50, 0}, 0},
        {{2026, 12, 31, 4, 23, 59, 59, 99}, 999},
    };
    for (const auto& c : cases) {
        Driver d;
        d.backend().setClock(c.clock);
        d.backend().advance(c.monotonicMs);
        d.start(loadWith(100));
        // The driver does not stop at sleeps here, so after start the program already stands at
        // the closing message.
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), (Bytes{0x01, 0x73, 0x26, 0x00})) << c.clock.hour;
    }
}

TEST(Calibration, ScalesItsWaitByTheCurrentValue) {
    // P = 50: 13000 ms, 13 s, 50 / 13 x 10 = 38.46. P = 1: 260 ms, no whole second passes.
    const struct {
        std::int16_t p;
        std::int64_t waitMs;
        Bytes bytes;
    } cases[] = {
        {50, 13000, {0x01, 0x73, 0x26, 0x00}},
        {1, 260, {0x01, 0x73, 0x0F, 0x27}},
    };
    for (const auto& c : cases) {
        Driver d;
        d.stopAtSleeps(true);
        d.start(loadWith(c.p));
        ASSERT_TRUE(d.sleeping());
        EXPECT_EQ(d.backend().sleepDeadline() - d.now(), c.waitMs);
        d.resume();
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        // With no whole second measured there is nothing to divide by, and 9999 is stored: 0x270F,
        // low byte first.
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), c.bytes) << c.p;
    }
}

TEST(TimeFile, APresentFileIsTakenOverAsItStandsWithoutAnyScreen) {
    for (std::int16_t stored : {std::int16_t{38}, std::int16_t{1}, std::int16_t{20000}}) {
        Driver d;
        test::writeTimeFile(d.dir(), stored);
        d.start(loadWith(100));
        ASSERT_TRUE(d.finished());
        // No picture at all may be shown, not even a blank one, when the file is usable.
        EXPECT_TRUE(d.presents().empty());
        EXPECT_EQ(d.session().timeRecord.prozentfaktor, stored);
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX").size(), 4u);
    }
}

TEST(TimeFile, BytesAfterTheFirstRecordDoNotMatter) {
    Driver d;
    // The first four bytes make up the record, and 0x50 is 80; the fifth is ignored.
    writeBytes(d.dir() / "ZEIT.TVX", {0x01, 0x73, 0x50, 0x00, 0x01});
    d.start(loadWith(100));
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.session().timeRecord.prozentfaktor, 80);
}

// A value below 1 would make every wait vanish: it counts as unreadable, like a short file.
TEST(TimeFile, AShortFileOrAValueBelowOneShowsTheNoticeAndKeepsTheRecord) {
    // An empty file counts as present but unreadable, not as missing, so it does not start a
    // calibration. The last entry holds a signed -5.
    const Bytes files[] = {
        {}, {0x01}, {0x01, 0x73, 0x26}, {0x01, 0x73, 0x00, 0x00}, {0x01, 0x73, 0xFB, 0xFF}};
    for (const Bytes& shortFile : files) {
        Driver d;
        writeBytes(d.dir() / "ZEIT.TVX", shortFile);
        // 77 differs from the 100 passed in, so the check at the end shows that the record was
        // left alone and not set from the argument.
        d.session().timeRecord.prozentfaktor = 77;
        d.start(loadWith(100));
        ASSERT_TRUE(d.waitingForKey());
        expectText(d.screen(), 19, 6, "   Die Datei ZEIT.TVX im aktuellen", 7, 4);
        // "Geduld" stands in the calibration notice, so its absence shows that no calibration was
        // begun.
        EXPECT_FALSE(test::screenContains(d.screen(), "Geduld"));
        d.press(key::kReturn);
        ASSERT_TRUE(d.finished());
        EXPECT_EQ(d.session().timeRecord.prozentfaktor, 77);
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), shortFile);  // not replaced
    }
}

TEST(TimeFile, AFileThatCannotBeWrittenEndsTheProgramWithARuntimeError) {
    Driver d;
    // Removed before start: the missing file leads to a calibration, and its write then fails
    // because the directory is gone.
    std::filesystem::remove_all(d.dir());  // works as root too, where permissions do not stop a write
    d.start(loadWith(100));
    // No Return is pressed, so the failure has to come before the closing message waits for a key.
    ASSERT_TRUE(d.finished());
    ASSERT_TRUE(d.failed());
    // The driver keeps the exception that ended the program, and rethrowing it lets the test check
    // its type.
    EXPECT_THROW(d.rethrowFailure(), RuntimeError);
}

}  // namespace
}  // namespace tvx
