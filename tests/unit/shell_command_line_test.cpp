#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <stdexcept>

#include "shell/command_line.h"

namespace tvx {
namespace {

TEST(PrintableText, KeepsTextAndEscapesEveryByteATerminalCouldTakeAsACommand) {
    struct Case {
        const char* name;
        std::string_view in, out;
    };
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

// Whatever an option throws ends it with one line and exit code 1, never with an abort.
TEST(AnswerSafely, AnOptionThatThrowsEndsWithOneLineAndExitCodeOne) {
    struct Case {
        const char* name;
        void (*fail)();
        std::string line;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "talvorex: nicht genug Speicher\n"},
        {"a standard exception, its text made printable",
         [] { throw std::runtime_error("Datei \x1b]0;x\x07 kaputt"); },
         "talvorex: Datei \\x1B]0;x\\x07 kaputt\n"},
        {"anything else", [] { throw 42; }, "talvorex: unbekannter Fehler\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const int code = answerSafely([&] {
            c.fail();
            return 0;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(code, 1);
        testing::internal::CaptureStderr();
        const std::optional<int> answered = answerSafely([&]() -> std::optional<int> {
            c.fail();
            return std::nullopt;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_EQ(answered, 1);
    }
    // An option that succeeds keeps its answer, also "no answer".
    EXPECT_EQ(answerSafely([] { return 2; }), 2);
    EXPECT_EQ(answerSafely([] { return std::optional<int>(); }), std::nullopt);
}

}  // namespace
}  // namespace tvx
