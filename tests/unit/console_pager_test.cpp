// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/pager.h"
#include "support/driver.h"
#include "support/environment.h"

namespace tvx {
namespace {

using test::ScopedVariable;
using test::TempDir;

using Words = std::vector<std::string>;

TEST(PagerCommand, PlainNamesRunDirectlyAndCommandLinesThroughTheShellAsGitDoes) {
    struct Case {
        const char* pager;  // $PAGER, nullptr when unset
        Words arguments, command;
    };
    // A bare name or path becomes the program itself. A blank, a pipe, a tilde or an assignment
    // needs the shell, and then the command line is passed a second time as $0, so that the
    // arguments begin at $1 and "$@" yields exactly them.
    const Case cases[] = {
        {nullptr, {}, {"less", "-FRX"}},
        {"", {"/h/HANDBUCH.TXT"}, {"less", "-FRX", "/h/HANDBUCH.TXT"}},
        {"most", {}, {"most"}},
        {"/usr/bin/most", {"/h/a b"}, {"/usr/bin/most", "/h/a b"}},
        {"less -R", {}, {"/bin/sh", "-c", "less -R", "less -R"}},
        // The arguments stay the shell's positional parameters: never read as code.
        {"less -R", {"/h/$(rm -rf x)"}, {"/bin/sh", "-c", "less -R \"$@\"", "less -R", "/h/$(rm -rf x)"}},
        {"tr a-z A-Z|less", {}, {"/bin/sh", "-c", "tr a-z A-Z|less", "tr a-z A-Z|less"}},
        {"~/bin/pager", {}, {"/bin/sh", "-c", "~/bin/pager", "~/bin/pager"}},
        {"LESS=-R less", {}, {"/bin/sh", "-c", "LESS=-R less", "LESS=-R less"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pager ? c.pager : "(unset)");
        EXPECT_EQ(pagerCommand(c.pager, c.arguments), c.command);
    }
}

TEST(PagerRows, EveryLineTakesAsManyRowsAsItsCharactersFill) {
    // Four blanks, the corner and 75 dashes make 80 columns but 4 + 3 + 225 = 232 bytes. Counting
    // bytes would give three rows instead of one.
    std::string axis;
    for (int i = 0; i < 75; ++i) axis += "─";
    struct Case {
        const char* name;
        std::string text;
        int columns;
        std::size_t rows;
    };
    const Case cases[] = {
        {"nothing", "", 80, 0},
        {"one line", "abc\n", 80, 1},
        {"no line end at the end", "abc\ndef", 80, 2},
        {"empty lines", "\n\n\n", 80, 3},
        {"exactly the width", std::string(80, 'x') + "\n", 80, 1},
        {"a character more", std::string(81, 'x') + "\n", 80, 2},
        {"umlauts are one column each", "äöü\n", 3, 1},
        {"colours take no room", "\x1b[1;32m" + std::string(80, 'x') + "\x1b[0m\n", 80, 1},
        {"line characters of three bytes each", "    └" + axis + "\n", 80, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsFor(c.text, c.columns), c.rows);
    }
}

TEST(PagerRows, ATextNeedsThePagerWhenItDoesNotFitAboveThePrompt) {
    auto linesOf = [](int n, std::size_t width = 10) {
        std::string text;
        for (int i = 0; i < n; ++i) text += std::string(width, 'x') + "\n";
        return text;
    };
    // Of 25 rows one is kept for the prompt, so 24 lines still fit and the 25th calls for the
    // pager.
    EXPECT_FALSE(needsPager(linesOf(24), {80, 25}));
    EXPECT_TRUE(needsPager(linesOf(25), {80, 25}));
    EXPECT_TRUE(needsPager(linesOf(23) + std::string(81, 'x') + "\n", {80, 25}));  // wraps into a 25th row
    // One column more and the long line no longer wraps: 24 rows, which fit.
    EXPECT_FALSE(needsPager(linesOf(23) + std::string(81, 'x') + "\n", {81, 25}));
    // Full-width lines must not count double: 59 lines of 100 characters take 59 of the 60 rows.
    EXPECT_FALSE(needsPager(linesOf(59, 100), {100, 60}));
}

// A pager that writes down what it got: its arguments, LESS and LV, and its standard input.
class RecordingPager : public testing::Test {
protected:
    RecordingPager() {
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete and no longer open for writing when it is run. It writes the number of
        // arguments first, then one per line, and "unset" keeps a missing variable apart from an
        // empty one.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done;\n"
                                  "  printf 'LESS=%s LV=%s\\n' \"${LESS-unset}\" \"${LV-unset}\"; } > '"
                               << (dir_.path() / "arguments").string() << "'\ncat > '"
                               << (dir_.path() / "input").string() << "'\nexit 0\n";
        // A newly written file has no execute permission, and without it the script could not be
        // started as a program.
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }
    // Binary and unformatted, so that the comparison covers every byte, line ends and blanks
    // included.
    std::string read(const char* name) {
        std::ifstream in(dir_.path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool recorded() { return std::filesystem::exists(dir_.path() / "arguments"); }

    TempDir dir_;
    // Built from dir_, which must therefore be declared before it: members are initialized in the
    // order of their declaration.
    const std::filesystem::path script_ = dir_.path() / "pager";
    // Both start out unset, so the FRX and -c that the script records come from runPager and not
    // from the environment of whoever runs the tests.
    ScopedVariable less_{"LESS", nullptr}, lv_{"LV", nullptr};
};

TEST_F(RecordingPager, TheTextArrivesWholeOnStandardInputAndIsNeverReadAsCode) {
    // If a shell ever evaluated the text, the touch would leave a file behind. The 200000 letters
    // exceed the usual 64 KiB of a Linux pipe, so the text arrives whole only if writing goes on
    // while the pager reads.
    const std::string text = "\x1b[1;32m3\x1b[0m $(touch '" + (dir_.path() / "HACKED").string() +
                             "') `x` \"'\n" + std::string(200000, 'y') + "\n";
    const std::string_view input = text;
    struct Case {
        const char* name;
        std::string pager;
        std::string arguments;
    };
    // The plain name gets no arguments. In the command line the shell resolves the quotes, so
    // "zwei drei" arrives as one argument and the count is 2.
    const Case cases[] = {
        {"a plain name", script_.string(), "0\nLESS=FRX LV=-c\n"},
        {"a command line", script_.string() + " --eins 'zwei drei'",
         "2\n--eins\nzwei drei\nLESS=FRX LV=-c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable pager("PAGER", c.pager.c_str());
        const PagerRun run = runPager({}, &input);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(read("arguments"), c.arguments);
        EXPECT_EQ(read("input"), text);
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "HACKED"));
    }
}

TEST_F(RecordingPager, AFileGoesToItAsOneArgumentAndSettingsOfTheUserStay) {
    ScopedVariable less("LESS", "-i"), lv("LV", "-a");
    // Blanks, a substitution and a semicolon in one name: split or evaluated by a shell, it would
    // not come back as a single line.
    const std::string file = (dir_.path() / "a b $(touch HACKED);.txt").string();
    for (const std::string& pager : {script_.string(), script_.string() + " -x"}) {
        SCOPED_TRACE(pager);
        ScopedVariable variable("PAGER", pager.c_str());
        const PagerRun run = runPager({file}, nullptr);
        EXPECT_TRUE(run.started);
        // Started directly, the script gets the file alone. With " -x" it runs through the shell
        // and gets two arguments, the user's option before the file.
        const std::string extra = pager == script_.string() ? "" : "-x\n";
        EXPECT_EQ(read("arguments"),
                  std::to_string(extra.empty() ? 1 : 2) + "\n" + extra + file + "\nLESS=-i LV=-a\n");
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "HACKED"));
    }
}

TEST_F(RecordingPager, WithoutPagerItIsLessWithColoursFromThePath) {
    const std::filesystem::path bin = dir_.path() / "bin";
    std::filesystem::create_directory(bin);
    // copy_file takes the permissions along, so the copy can be run. It still records into the
    // same two files of the test's folder.
    std::filesystem::copy_file(script_, bin / "less");
    const std::string searched = bin.string() + ":/usr/bin:/bin";  // ours first, then the script's cat
    ScopedVariable path("PATH", searched.c_str());
    // An empty PAGER counts like an unset one. The cast gives both elements of the list the same
    // type, without which the loop's list could not be deduced.
    for (const char* pager : {static_cast<const char*>(nullptr), ""}) {
        ScopedVariable variable("PAGER", pager);
        const std::string_view input = "Zeile\n";
        EXPECT_TRUE(runPager({}, &input).started);
        EXPECT_EQ(read("arguments"), "1\n-FRX\nLESS=FRX LV=-c\n");
        EXPECT_EQ(read("input"), "Zeile\n");
    }
}

TEST_F(RecordingPager, APagerThatCannotStartIsReportedAndOneThatQuitsEarlyIsNoFailure) {
    const std::string_view input = "Zeile\n";
    // A missing path, a name not found in PATH, and a missing program inside a command line. In
    // the last case the shell itself does start, yet the run must still count as not started.
    for (const char* missing : {"/nicht/da/pager", "nicht-da-pager-xyz", "/nicht/da/pager -R"}) {
        SCOPED_TRACE(missing);
        ScopedVariable pager("PAGER", missing);
        EXPECT_FALSE(runPager({}, &input).started);
    }
    // A file that is no program: the shell cannot run it.
    ScopedVariable notRunnable("PAGER", (dir_.path().string() + "/arguments -x").c_str());
    // Created without execute permission, and the blank in PAGER sends it through the shell, so
    // here too the failure comes from the shell's attempt.
    std::ofstream(dir_.path() / "arguments") << "kein Programm\n";
    EXPECT_FALSE(runPager({}, &input).started);

    // One that reads nothing of a text larger than any pipe holds: our writes meet a closed
    // pipe, which must neither end nor stop us; and what Ctrl-C does is ours again afterwards.
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    // 4 << 20 is 4 MiB.
    const std::string large(4 << 20, 'x');
    const std::string_view big = large;
    // "true" runs directly, "exit 3" needs the shell because of its blank. Both count as started,
    // and their own exit status comes back, 0 and 3.
    for (const char* quitter : {"true", "exit 3"}) {
        SCOPED_TRACE(quitter);
        ScopedVariable pager("PAGER", quitter);
        const PagerRun run = runPager({}, &big);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.status, quitter[0] == 't' ? 0 : 3);
    }
    struct sigaction after {};
    ::sigaction(SIGPIPE, nullptr, &after);
    // Whatever runPager does about SIGPIPE while it writes, the caller must find its former
    // handler in place afterwards.
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace tvx
