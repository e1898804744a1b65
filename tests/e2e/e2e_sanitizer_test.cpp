// SPDX-License-Identifier: GPL-3.0-or-later
// The sanitizer build's reports reach the tests: a program that the harness runs in a terminal
// and that makes a report fails its test, whichever sanitizer made it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"

namespace tvx::test {
namespace {

#ifdef TVX_SANITIZER_PROBE
// Runs the probe with its fault in a session of its own; the session's end reports what it saw.
void runProbe(const char* fault) {
    TmuxSession t;
    t.start("", TmuxSession::Title::Keep, shellQuoted(TVX_SANITIZER_PROBE) + " " + fault);
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
}
#endif

TEST(EndToEndSanitizers, EveryKindOfReportFailsTheTest) {
#ifndef TVX_SANITIZER_PROBE
    GTEST_SKIP() << "only the sanitizer build has the probe";
#else
    EXPECT_NONFATAL_FAILURE(runProbe("heap-overflow"), "ERROR: AddressSanitizer: heap-buffer-overflow");
    EXPECT_NONFATAL_FAILURE(runProbe("leak"), "ERROR: LeakSanitizer: detected memory leaks");
    EXPECT_NONFATAL_FAILURE(runProbe("signed-overflow"), "runtime error: signed integer overflow");
    runProbe("none");  // and a clean run passes
#endif
}

}  // namespace
}  // namespace tvx::test
