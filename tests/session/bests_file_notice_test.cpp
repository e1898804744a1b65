// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "bests/file_notice.h"
#include "shell/screen_kit.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

// Whatever stands at the name counts, so that the caller reports it rather than replacing it.
TEST(FileExists, AnythingOfThatNameCounts) {
    // The first check comes before anything is created, so the later hits are due to the entries
    // made here.
    test::Driver d;
    EXPECT_FALSE(fileExists(d.session(), "ZEIT.TVX"));
    std::ofstream(d.dir() / "ZEIT.TVX") << "x";
    EXPECT_TRUE(fileExists(d.session(), "ZEIT.TVX"));
    std::filesystem::create_directory(d.dir() / "BEST_Mer.ERG");
    EXPECT_TRUE(fileExists(d.session(), "BEST_Mer.ERG"));
    // A pipe must be found by its name alone. Opening it for reading would block here, since
    // nobody writes to it.
    ASSERT_EQ(::mkfifo((d.dir() / "BEST_bu.ERG").c_str(), 0600), 0);
    EXPECT_TRUE(fileExists(d.session(), "BEST_bu.ERG"));
}

TEST(UnreadableFileNotice, NamesTheFileAndWaitsForReturn) {
    test::Driver d;
    d.start([](Session& s) {
        showUnreadableFileNotice(s, "BEST_SP.ERG");
        return 0;
    });
    const TextScreen& s = d.screen();
    expectText(s, 19, 6, "   Die Datei BEST_SP.ERG im aktuellen", 7, 4);
    expectText(s, 19, 7, "   Verzeichnis ist nicht lesbar.", 7, 4);
    expectText(s, 19, 10, "   und löschen diese Datei.", 7, 4);
    expectText(s, 19, 14, "                         Weiter mit RETURN", 7, 4);
    // The two black strips are the shadow of the box, on its right side and along its lower edge.
    expectArea(s, 63, 6, 64, 16, 0);
    expectArea(s, 21, 16, 64, 16, 0);
    EXPECT_FALSE(s.cursorVisible());
    // Another key must not close the notice, or the user could miss it; Return does.
    d.type("x");
    EXPECT_FALSE(d.finished());
    d.press(key::kReturn);
    ASSERT_TRUE(d.finished());
    // Closing the notice leaves the full 80 by 25 screen in the plain background colour, with
    // neither box nor shadow remaining.
    expectArea(d.session().con.screen, 1, 1, 80, 25, 1);
}

}  // namespace
}  // namespace tvx
