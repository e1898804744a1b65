// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "console/record_file.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

using test::Driver;

// Runs the whole program with ZEIT.TVX missing, valid or unreadable and checks which time factor
// then holds. The start-up is not shortened: without a file the program calibrates, and with an
// unreadable one it shows a notice and keeps its start value. The farewell screen serves as a
// stopwatch, because its length on the driver's clock is 60 ms per percent, so 38 gives 2280 ms.
// The tests compare this with the value in the session and the bytes in the file, which may differ
// once key Z has been used.
int program(Session& s) { return runProgram(s); }

using test::fileBytes;
using test::writeBytes;

// All pictures since the start are searched, not just the current one, so a notice that flashed by
// before the menu is found as well.
bool anyPresentShows(const Driver& d, std::string_view utf8) {
    for (const auto& p : d.presents())
        if (test::screenContains(p.screen, utf8)) return true;
    return false;
}

// Esc, J; returns how long the farewell stood on the screen.
std::int64_t quitAndTimeFarewell(Driver& d) {
    d.press(key::kEsc);
    d.type("J");
    EXPECT_TRUE(d.finished());
    const auto& p = d.presents();
    // With fewer than two pictures there is nothing to measure; -1 equals none of the expected
    // times, so the caller's check fails instead of reading outside the list.
    if (p.size() < 2) return -1;
    EXPECT_TRUE(test::textIs(p[p.size() - 2].screen, 30, 9, "Bis dann mal wieder!"));
    // The farewell is the last picture but one, and the picture after it marks the end of the
    // wait.
    return p.back().atMs - p[p.size() - 2].atMs;
}

TEST(StartUpTimeFactor, FirstStartCalibratesWritesTheFileAndUsesIt) {
    Driver d;
    // This has to be set before start, or the calibration wait would run through and its notice
    // could not be looked at.
    d.stopAtSleeps(true);
    d.start(program);
    ASSERT_TRUE(d.sleeping());
    // The wait is 260 ms per percent, and the start value of 100 makes it 26000 ms.
    EXPECT_EQ(d.backend().sleepDeadline() - d.now(), 26000);
    expectText(d.screen(), 6, 5, "   Haben Sie bitte ein wenig Geduld!!!", 7, 4);
    // Switched off before resuming, so that later waits, such as the farewell, run through without
    // stopping the test.
    d.stopAtSleeps(false);
    d.resume();
    ASSERT_TRUE(d.waitingForKey());
    expectText(d.screen(), 6, 2, "   Die Automatische Zeiteinstellung wurde abgeschlossen.", 2, 15);
    d.press(key::kReturn);
    ASSERT_TRUE(showsMainMenu(d));
    // 100 / 26 x 10 is 38.46, cut to 38. The value fills the last two bytes, low byte first: 0x26
    // is 38.
    EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), (Bytes{0x01, 0x73, 0x26, 0x00}));
    EXPECT_EQ(d.session().time.prozentfaktorZeit, 38);
    EXPECT_EQ(quitAndTimeFarewell(d), 2280);
}

TEST(StartUpTimeFactor, ALaterStartTakesTheStoredValueWithoutAScreen) {
    // 20000 is more than the 9999 that can be typed in, yet a value from the file is taken as it
    // stands.
    for (std::int16_t stored : {std::int16_t{38}, std::int16_t{20000}}) {
        Driver d;
        test::writeTimeFile(d.dir(), stored);
        d.start(program);
        ASSERT_TRUE(showsMainMenu(d));
        EXPECT_FALSE(anyPresentShows(d, "Geduld"));
        EXPECT_FALSE(anyPresentShows(d, "Zeiteinstellung wurde abgeschlossen"));
        EXPECT_EQ(d.session().time.prozentfaktorZeit, stored);
        // stored is widened to int before the multiplication, so 20000 x 60 = 1200000 does not
        // overflow its 16 bits.
        EXPECT_EQ(quitAndTimeFarewell(d), stored * 60);
    }
}

TEST(StartUpTimeFactor, AnUnreadableFileShowsTheNoticeAndTheStartGoesOn) {
    // Too short, and values that would make every wait vanish: the start value holds.
    const Bytes files[] = {{0x01, 0x73, 0x26}, {0x01, 0x73, 0x00, 0x00}, {0x01, 0x73, 0xFD, 0xFF}};
    for (const Bytes& file : files) {
        Driver d;
        writeBytes(d.dir() / "ZEIT.TVX", file);
        d.start(program);
        ASSERT_TRUE(d.waitingForKey());
        expectText(d.screen(), 19, 6, "   Die Datei ZEIT.TVX im aktuellen", 7, 4);
        d.press(key::kReturn);
        ASSERT_TRUE(showsMainMenu(d));
        EXPECT_EQ(d.session().time.prozentfaktorZeit, 100);
        EXPECT_EQ(quitAndTimeFarewell(d), 6000);
        // The file must keep its bytes: neither the notice nor the rest of the run may replace it
        // with a calibrated one.
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), file);
    }
}

// A directory or a pipe at the name is no time file, but it is there: calibrating would end in
// a failed rename on every start (or silently replace the pipe).
TEST(StartUpTimeFactor, SomethingThatIsNoFileCountsAsPresentButUnreadableAndIsLeftAlone) {
    using Make = std::function<void(const std::filesystem::path&)>;
    // Make returns nothing because ASSERT_EQ needs a void function; when it fails, it leaves the
    // lambda and not the test.
    const std::pair<const char*, Make> cases[] = {
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        Driver d;
        const auto path = d.dir() / "ZEIT.TVX";
        make(path);
        const auto before = std::filesystem::status(path).type();
        // Nobody writes to the pipe, so a plain blocking open for reading would wait for ever.
        // Reaching the notice shows that the start does not hang on it.
        d.start(program);
        ASSERT_TRUE(d.waitingForKey());
        expectText(d.screen(), 19, 6, "   Die Datei ZEIT.TVX im aktuellen", 7, 4);
        d.press(key::kReturn);
        ASSERT_TRUE(showsMainMenu(d)) << test::dump(d.screen());
        EXPECT_FALSE(anyPresentShows(d, "Geduld"));
        EXPECT_EQ(d.session().time.prozentfaktorZeit, 100);
        EXPECT_EQ(quitAndTimeFarewell(d), 6000);
        // symlink_status looks at the name itself, so a link put in its place would be noticed as
        // well.
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
    }
}

TEST(MainMenuKeyZ, TheNewValueHoldsAtOnceButIsNotStored) {
    for (const char* z : {"z", "Z"}) {
        Driver d;
        test::writeTimeFile(d.dir(), 38);
        d.start(program);
        d.type(z);
        expectText(d.screen(), 10, 14, "  Der zur Zeit eingestellte Prozentfaktor_Zeit ist   38. ", 7, 4);
        // The 50 holds at once, so the farewell takes 50 x 60 = 3000 ms, while the file keeps
        // 0x26, which is 38.
        d.typeLine("50");
        d.press(key::kReturn);
        ASSERT_TRUE(showsMainMenu(d));
        EXPECT_FALSE(d.screen().cursorVisible());
        EXPECT_EQ(d.session().time.timeFactorPercent, 50);
        EXPECT_EQ(fileBytes(d.dir() / "ZEIT.TVX"), (Bytes{0x01, 0x73, 0x26, 0x00}));
        EXPECT_EQ(quitAndTimeFarewell(d), 3000);
    }
}

TEST(MainMenuKeyZ, AfterTheComparisonTheCursorIsVisibleInTheMenu) {
    Driver d;
    test::writeTimeFile(d.dir(), 100);
    d.start(program);
    d.type("z");
    d.typeLine("38");
    // S starts the comparison; the test before leaves the screen with Return instead and finds the
    // cursor hidden in the menu.
    d.type("s");
    d.press(key::kReturn);
    // 38 x 260 ms is 9880 ms, shown as 9.88 seconds.
    expectText(d.screen(), 12, 21, " 9.88 Sek. ist die zur Zeit eingestellte Wartezeit.");
    d.press(key::kReturn);
    ASSERT_TRUE(showsMainMenu(d));
    EXPECT_TRUE(d.screen().cursorVisible());
    // The typed 38 counts here, not the 100 from the file, which would give 6000.
    EXPECT_EQ(quitAndTimeFarewell(d), 2280);
}

}  // namespace
}  // namespace tvx
