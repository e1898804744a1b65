// SPDX-License-Identifier: GPL-3.0-or-later
// The command line at its edges: UTF-8 at the limits of each length, and the options answered
// or refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace tvx {
namespace {

// Tests the command line at its boundaries, in two independent halves. The first gives
// printableText the UTF-8 sequences on either side of each limit and expects a well-formed
// printable character unchanged, and the bytes of anything else as written-out hex. The second
// sends whole argument lists through answer, which collects the exit code and both output streams,
// so that a test can tell an answered option from a refused one.
TEST(PrintableTextLimits, EachLeadByteAndEachShortestFormAtItsLimit) {
    struct Case {
        const char* name;
        std::string_view in, out;
    };
    // An escaped byte comes out as four characters, a backslash, an x and two upper-case hex
    // digits, so the two bytes C2 9F become eight characters. The literal with C3 is split before
    // the A because a hex escape takes in every hex digit that follows it.
    const Case cases[] = {
        {"U+00A0, the first after the C1 controls", "\xC2\xA0", "\xC2\xA0"},
        {"U+009F, the last C1 control", "\xC2\x9F", "\\xC2\\x9F"},
        {"U+07FF, the last of two bytes", "\xDF\xBF", "\xDF\xBF"},
        {"U+0800, the first of three bytes", "\xE0\xA0\x80", "\xE0\xA0\x80"},
        {"U+07FF in three bytes", "\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},
        {"U+D7FF, before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
        {"U+E000, after them", "\xEE\x80\x80", "\xEE\x80\x80"},
        {"U+FF01, lead byte EF", "\xEF\xBC\x81", "\xEF\xBC\x81"},
        {"U+FFFF, the last of three bytes", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"U+10000, the first of four bytes", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
        {"U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
        {"U+10FFFF, the last there is", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"lead byte F5", "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        {"lead byte C1", "\xC1\xBF", "\\xC1\\xBF"},
        {"a continuation byte alone", "\x80", "\\x80"},
        {"a lead byte without its last byte", "\xEF\xBC", "\\xEF\\xBC"},
        {"a lead byte followed by ASCII",
         "\xC3"
         "A",
         "\\xC3"
         "A"},
        {"the last printable ASCII and DEL", "~\x7F", "~\\x7F"},
        {"blank and the last control", " \x1F", " \\x1F"},
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.in), c.out) << c.name;
}

struct Answered {
    std::optional<int> code;
    std::string out, err;
};

// Both captures must be ended on every call, since GoogleTest allows only one running capture per
// stream. An empty code means that the arguments asked for no answer and the program may go on.
Answered answer(std::vector<std::string_view> args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::optional<int> code = answerCommandLine(args, {});
    std::string out = ::testing::internal::GetCapturedStdout();
    return {code, out, ::testing::internal::GetCapturedStderr()};
}

TEST(CommandLineLimits, KnownOptionsAreAnsweredEveryOtherArgumentRefusedFirst) {
    const Answered none = answer({});
    EXPECT_FALSE(none.code);
    const Answered version = answer({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "TALVOREX 1.0\n");
    EXPECT_EQ(version.err, "");
    const Answered help = answer({"-h"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--verlauf"), std::string::npos);
    // A known option does not save a list with a stray word, whichever comes first. The empty
    // stdout shows that for "--version" followed by "x" the version is not printed before the
    // refusal.
    for (std::vector<std::string_view> args : std::vector<std::vector<std::string_view>>{
             {"--versionx"}, {"--version", "x"}, {"x", "--version"}, {"-"}}) {
        const Answered refused = answer(args);
        EXPECT_EQ(refused.code, 2) << args.back();
        EXPECT_EQ(refused.out, "") << args.back();
        EXPECT_TRUE(refused.err.starts_with("talvorex: ")) << refused.err;
    }
}

}  // namespace
}  // namespace tvx
