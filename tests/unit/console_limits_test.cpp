// SPDX-License-Identifier: GPL-3.0-or-later
// The console's edges: every CP437 code through UTF-8 and back, waits of no time, the PC codes
// of Return and Backspace in line input, and a pager waited for to its end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "console/cp437.h"
#include "console/pager.h"
#include "support/driver.h"
#include "support/environment.h"

namespace tvx {
namespace {

TEST(Cp437Limits, EveryCodeGoesToItsUtf8AndComesBack) {
    struct Case {
        char code;
        std::string utf8;
    };
    const Case cases[] = {
        {'A', "A"},
        {'\x84', "\xC3\xA4"},      // ä, two bytes
        {'\x0C', "\xE2\x99\x80"},  // ♀, three bytes with an odd middle
        {'\xC4', "\xE2\x94\x80"},  // ─
        {'\xDB', "\xE2\x96\x88"},  // █
        {'\xE1', "\xC3\x9F"},      // ß
        {'\x7F', "\xE2\x8C\x82"},  // ⌂
        {'\x00', " "},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(std::string(1, c.code)), c.utf8) << int(c.code);
    for (int code = 1; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        const std::string utf8 = cp437ToUtf8(one);
        if (code < 0x20 || code == 0x7F) {
            // The PC glyphs of the control codes are shown, but typed they are no control.
            EXPECT_GE(utf8.size(), 2u) << code;
            EXPECT_EQ(utf8ToCp437(utf8), "") << code;
        } else {
            EXPECT_EQ(utf8ToCp437(utf8), one) << code;
        }
    }
}

// A wait of no time, or less, lets no time pass; a millisecond is a millisecond.
TEST(ConsoleLimits, AWaitOfNoTimeTakesNone) {
    test::Driver d;
    std::int64_t after[3] = {};
    d.start([&after](Session& s) {
        s.con.waitMs(0);
        after[0] = s.con.nowMs();
        s.con.waitMs(-5);
        after[1] = s.con.nowMs();
        s.con.waitMs(1);
        after[2] = s.con.nowMs();
        return 0;
    });
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(after[0], 0);
    EXPECT_EQ(after[1], 0);
    EXPECT_EQ(after[2], 1);
}

// The PC codes themselves: 8 takes the last character back, 13 ends the line.
TEST(ConsoleLimits, LineInputTakesBackspaceAsEightAndReturnAsThirteen) {
    test::Driver d;
    std::string line;
    d.start([&line](Session& s) {
        line = s.con.readLine();
        return 0;
    });
    d.press({'a', 'b', 8, 'c'});
    EXPECT_FALSE(d.finished());
    d.press(13);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(line, "ac");
}

// The pager's status is its own: the program waits for it to end, however long it takes
// after the text has all gone to it, and leaves no child behind.
TEST(PagerLimits, ThePagerIsWaitedForToItsEnd) {
    test::ScopedVariable pager("PAGER", "cat >/dev/null; sleep 0.1; exit 3");
    const std::string_view input = "Zeile\n";
    const PagerRun run = runPager({}, &input);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.status, 3);
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace tvx
