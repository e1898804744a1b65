// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace tvx {
namespace {

// Tests the steps between the raw arguments and the program's exit code. printableText turns
// control bytes and malformed UTF-8 into visible hex, takeFolderOption separates the folder from
// the other arguments and brings these into their full form, and commandLineAccepted judges what
// is left, so it needs the result of takeFolderOption first. answerSafely wraps the running of an
// option and turns an exception into a message and an exit code. Messages go to stderr, which the
// tests capture around each call and compare word for word.
TEST(PrintableText, KeepsTextAndEscapesEveryByteATerminalCouldTakeAsACommand) {
    struct Case {
        const char* name;
        std::string_view in, out;
    };
    // Literals are split where a hex digit follows an escape: "\x9B" and "2J" written as one would
    // be read as a single, longer escape. In the escape sequence only the byte 1B is replaced;
    // "[2J" stays, as it is plain text without it.
    const Case cases[] = {
        {"ascii", "--hilfe", "--hilfe"},
        {"umlauts and quotes",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\x9Ex\xE2\x80\x9C",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x80\x9Ex\xE2\x80\x9C"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"escape sequence", "a\x1B[2Jb", "a\\x1B[2Jb"},
        {"bell, tab, newline, delete", "\x07\t\n\x7F", "\\x07\\x09\\x0A\\x7F"},
        {"C1 control in UTF-8 (CSI)",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B"
         "2J"},
        {"lone 8-bit CSI",
         "\x9B"
         "2J",
         "\\x9B"
         "2J"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"cut-off sequence", "\xE2\x82", "\\xE2\\x82"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.in), c.out) << c.name;
}

// A text file keeps its lines and tabs, and nothing else a terminal could take as a command.
TEST(PrintableText, TheLinesOfATextFileStayAndTheirControlsGo) {
    struct Case {
        const char* name;
        std::string_view in, out;
    };
    // A CR disappears only directly before an LF. In "b\r\r\n" the first CR is followed by another
    // CR and is written out as \x0D, while the second one merges with the LF into a single line
    // end.
    const Case cases[] = {
        {"lines and tabs", "a\tb\n\nc\n", "a\tb\n\nc\n"},
        {"CR LF line ends", "a\r\nb\r\n", "a\nb\n"},
        {"a lone CR, a CR CR LF", "a\rb\r\r\n", "a\\x0Db\\x0D\n"},
        {"an OSC that sets the title", "\x1B]0;x\x07\n", "\\x1B]0;x\\x07\n"},
        {"a clear and colours", "\x1B[2J\x1B[31m", "\\x1B[2J\\x1B[31m"},
        {"C1 raw and in UTF-8, DEL",
         "\x9B"
         "2J\xC2\x9D\x7F",
         "\\x9B"
         "2J\\xC2\\x9D\\x7F"},
        {"form feed, vertical tab, backspace", "\f\v\b", "\\x0C\\x0B\\x08"},
        {"umlauts", "\xC3\xA4\xC3\x9F", "\xC3\xA4\xC3\x9F"},
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.in, TextLayout::Lines), c.out) << c.name;
}

TEST(FolderOption, IsTakenOutWhereverItStandsAndLeavesTheOtherArgumentsInOrder) {
    using Words = std::vector<std::string>;
    struct Case {
        Words args;
        std::optional<std::string> folder;
        Words rest;
        std::size_t operands = 0;  // the words of `rest` behind a "--"
    };
    // "--o=d" fits only --ordner, but "--ver" fits both --verlauf and --version and so stays as
    // given. In "-hCdir" the h becomes --help and the C takes the remaining "dir" as its folder.
    // In "-hx" the h is still recognised, and the whole word is then passed on for the unknown x.
    // In the last case the first "--" is the folder and the second ends the options, so nothing is
    // left over.
    const Case cases[] = {
        {{}, std::nullopt, {}},
        {{"--verlauf", "M"}, std::nullopt, {"--verlauf", "M"}},
        {{"-C", "d"}, "d", {}},
        {{"--ordner", "a b", "--verlauf", "M"}, "a b", {"--verlauf", "M"}},
        {{"--verlauf", "M", "-C", "/x/y"}, "/x/y", {"--verlauf", "M"}},
        {{"--export", "--ordner=d"}, "d", {"--export"}},
        {{"-Cd", "--help"}, "d", {"--help"}},
        // The word after the option is the folder, whatever it looks like.
        {{"-C", "--help"}, "--help", {}},
        {{"--ordner", "-C"}, "-C", {}},
        // getopt_long's conventions: the other options under their full names, joined short
        // options, an abbreviation that fits one option only, an unknown option as it was given
        // (once, however many letters it has), and "--" behind which no word is an option.
        {{"-h"}, std::nullopt, {"--help"}},
        {{"--verl", "m", "--all", "--o=d"}, "d", {"--verlauf", "m", "--alle"}},
        {{"-hCdir"}, "dir", {"--help"}},
        {{"--ver", "-xyz", "-hx"}, std::nullopt, {"--ver", "-xyz", "--help", "-hx"}},
        {{"--help=x", "-", "--bogus"}, std::nullopt, {"--help=x", "-", "--bogus"}},
        {{"--verlauf", "--", "-C", "x"}, std::nullopt, {"--verlauf", "-C", "x"}, 2},
        {{"-C", "--", "--"}, "--", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ::testing::internal::CaptureStderr();
        const std::optional<FolderOption> taken = takeFolderOption(c.args);
        // The capture is ended before the ASSERT below, which leaves the test at once on failure
        // and would otherwise keep stderr captured.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(taken.has_value());
        EXPECT_EQ(taken->folder, c.folder);
        EXPECT_EQ(taken->otherArgs, c.rest);
        // optionsEnd is the index in otherArgs of the first word that stood behind "--". For
        // "--verlauf -- -C x" three words remain, two of them operands, so it is 1; without
        // operands it equals the size.
        EXPECT_EQ(taken->optionsEnd, c.rest.size() - c.operands);
    }
}

TEST(FolderOption, AMissingEmptyOrSecondFolderIsRefusedWithOneLine) {
    const std::string second = "talvorex: zweites Verzeichnis \xE2\x80\x9E";
    const std::string end = "\xE2\x80\x9C (siehe talvorex --help)\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // An empty folder is told apart from a missing one, and a second folder is refused even if it
    // repeats the first, as with "-Ca" twice.
    const Case cases[] = {
        {{"-C"}, "talvorex: Verzeichnis fehlt nach \xE2\x80\x9E-C" + end},
        {{"--verlauf", "--ordner"}, "talvorex: Verzeichnis fehlt nach \xE2\x80\x9E--ordner" + end},
        {{"-C", ""}, "talvorex: leeres Verzeichnis bei \xE2\x80\x9E-C" + end},
        {{"--ordner="}, "talvorex: leeres Verzeichnis bei \xE2\x80\x9E--ordner=" + end},
        {{"-C", "a", "--ordner", "b"}, second + "b" + end},
        {{"-Ca", "-Ca"}, second + "a" + end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ::testing::internal::CaptureStderr();
        const std::optional<FolderOption> taken = takeFolderOption(c.args);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_FALSE(taken.has_value());
    }
}

// The whole command line is checked before the folder is made, the history's --alle included.
TEST(CommandLineAccepted, TakesWhatTheOptionsTakeAndRefusesTheRestWithOneLine) {
    const std::string end = "\xE2\x80\x9C (siehe talvorex --help)\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;  // empty: accepted
    };
    // "--verlauf --alle" and "--verlauf -- --alle" leave the same two words in otherArgs. Only
    // optionsEnd, 2 in the first and 1 in the second, lets the check accept one and refuse the
    // other. Order counts too: --alle is known only after --verlauf, where it may be repeated.
    const Case cases[] = {
        {{}, ""},
        {{"--verlauf", "--alle"}, ""},
        {{"--verlauf", "M", "--alle"}, ""},
        {{"--alle", "--verlauf", "g"}, "talvorex: unbekannte Option \xE2\x80\x9E--alle" + end},
        {{"--verlauf", "--alle", "f", "--alle"}, ""},
        {{"--verlauf", "--", "b"}, ""},
        {{"--verlauf", "M", "--alle", "F"},
         "talvorex: --verlauf nimmt höchstens eine Übungsart: M, F, B oder G.\n"},
        {{"--verlauf", "MF"}, "talvorex: --verlauf kennt nur die Übungsarten M, F, B und G.\n"},
        {{"--export", "--archiv"}, ""},
        {{"--export", "--alle"}, "talvorex: --export nimmt keine weiteren Angaben außer --archiv.\n"},
        {{"-h", "--version"}, ""},
        {{"--", "--help"}, "talvorex: unerwartetes Argument \xE2\x80\x9E--help" + end},
        {{"--verlauf", "--", "--alle"}, "talvorex: unerwartetes Argument \xE2\x80\x9E--alle" + end},
        {{"-", "--help"}, "talvorex: unbekannte Option \xE2\x80\x9E-" + end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const std::optional<FolderOption> taken = takeFolderOption(c.args);
        ASSERT_TRUE(taken.has_value());
        ::testing::internal::CaptureStderr();
        const bool accepted = commandLineAccepted(*taken);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(accepted, c.err.empty());
    }
}

// Whatever an option throws ends it with one line and exit code 1, never with an abort.
TEST(AnswerSafely, AnOptionThatThrowsEndsWithOneLineAndExitCodeOne) {
    struct Case {
        const char* name;
        void (*fail)();
        std::string line;
    };
    // The text of a standard exception passes through the same escaping as printableText, so 1B
    // and 07 appear as hex. For the system error the line depends on the error code, and the "x"
    // given to the exception does not appear.
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "talvorex: nicht genug Speicher\n"},
        {"a standard exception, its text made printable",
         [] { throw std::runtime_error("Datei \x1b]0;x\x07 kaputt"); },
         "talvorex: Datei \\x1B]0;x\\x07 kaputt\n"},
        {"a system error, in the program's words",
         [] {
             throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::permission_denied));
         },
         "talvorex: keine Berechtigung\n"},
        {"anything else", [] { throw 42; }, "talvorex: unbekannter Fehler\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // The return after fail() is never reached and only gives the lambda its result type. As
        // it would be 0, the 1 expected below can come only from the handling of the exception.
        const int code = answerSafely([&] {
            c.fail();
            return 0;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(code, 1);
        testing::internal::CaptureStderr();
        // The result type must be spelled out, because from std::nullopt alone the lambda would
        // return std::nullopt_t. An exception has to give 1 here as well, not an empty optional,
        // which would look like "no answer".
        const std::optional<int> answered = answerSafely([&]() -> std::optional<int> {
            c.fail();
            return std::nullopt;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(answered, 1);
    }
    // An option that succeeds keeps its answer, also "no answer".
    EXPECT_EQ(answerSafely([] { return 2; }), 2);
    // The empty optional comes back unchanged, neither 0 nor 1, so the caller can still tell that
    // nothing was answered.
    EXPECT_EQ(answerSafely([] { return std::optional<int>(); }), std::nullopt);
}

}  // namespace
}  // namespace tvx
