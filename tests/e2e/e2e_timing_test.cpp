// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/tmux_session.h"
#include "support/file_text.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// A real first start: the calibration waits 26 seconds of real time.
TEST(EndToEndTiming, FirstStartInAnEmptyDirectoryCalibratesAndWritesZeitTvx) {
    TmuxSession t;
    // No time file is written beforehand; that is what makes the program calibrate.
    t.start();
    ASSERT_TRUE(t.waitFor("Haben Sie bitte ein wenig Geduld!!!")) << t.screenDump();
    // The file must not exist before the measurement is finished.
    EXPECT_FALSE(std::filesystem::exists(t.dir() / "ZEIT.TVX"));
    ASSERT_TRUE(t.waitFor("Die Automatische Zeiteinstellung wurde abgeschlossen.", 40s)) << t.screenDump();
    EXPECT_TRUE(t.waitFor("Weiter geht's mit RETURN."));
    std::string bytes = fileText(t.dir() / "ZEIT.TVX");
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 's');
    // The low byte comes first: 26 00 in hex gives 38 + 0 * 256 = 38. The casts keep a byte from
    // 0x80 up from turning negative.
    int value = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    EXPECT_GE(value, 35);  // 26 s measured in whole seconds: 38, or 37 to 40 by the clock's grain
    EXPECT_LE(value, 42);
    t.keys("Enter");
    EXPECT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
}

TEST(EndToEndTiming, TimeSettingAcceptsANewValueAndReturnsToTheMenu) {
    TmuxSession t;
    writeTimeFile(t.dir(), 38);
    t.start();
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E"));
    t.keys("z");
    ASSERT_TRUE(t.waitFor("Der zur Zeit eingestellte Prozentfaktor_Zeit ist   38.")) << t.screenDump();
    // Letters are no valid factor, so the prompt must still give 38 afterwards.
    t.text("abc");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Der zur Zeit eingestellte Prozentfaktor_Zeit ist   38.")) << t.screenDump();
    t.text("50");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Vergleich mit der Standardwartezeit:")) << t.screenDump();
    EXPECT_TRUE(t.waitFor("Der zur Zeit eingestellte Prozentfaktor_Zeit ist   50."));
    t.keys("Enter");
    EXPECT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    // The length 4 is needed because the text ends in a zero byte, at which a plain literal would
    // be cut off. Hex 26 is 38, so the 50 entered above counts for the running program without
    // reaching the file.
    EXPECT_EQ(fileText(t.dir() / "ZEIT.TVX"), std::string("\x01s\x26\x00", 4));  // the file keeps 38
}

}  // namespace
}  // namespace tvx::test
