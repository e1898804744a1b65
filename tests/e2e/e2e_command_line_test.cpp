// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the real binary: every option answers in an empty directory without
// creating anything there, and without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/driver.h"
#include "support/file_text.h"

namespace tvx::test {
namespace {

// What one run left behind; exitCode is -1 when a signal ended the child, which then has no exit
// code.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs the binary in `dir` with standard input from /dev/null and the outputs in files.
Outcome runIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
              const std::string& binary = TALVOREX_BINARY) {
    // The captured output lies in a folder of its own, so that a test can still demand that dir is
    // empty.
    TempDir outputs;
    const std::filesystem::path out = outputs.path() / "out", err = outputs.path() / "err";
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 and 127 mark a failed setup and a failed execve, apart from the 0 and 2 the tests
        // expect. _exit leaves without flushing stdio buffers copied from the test process.
        // Because chdir comes before execve, a relative binary path would be looked up in dir.
        if (in < 0 || o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char lang[] = "LANG=C.UTF-8", path[] = "PATH=/usr/bin:/bin";
        // The child gets these two variables and nothing of the caller's environment, so the
        // result does not depend on the locale or TERM of whoever runs the tests.
        char* env[] = {lang, path, nullptr};
        ::execve(binary.c_str(), argv.data(), env);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, fileText(out), fileText(err)};
}

std::vector<std::string> entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

TEST(CommandLine, EveryOptionAnswersInAnEmptyDirectoryAndLeavesItEmpty) {
    const std::string refusalEnd = "\xE2\x80\x9C (siehe talvorex --help)\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string outContains;  // empty: nothing on stdout
        std::string err;          // exactly
    };
    const Case cases[] = {
        {{"--help"}, 0, "Aufruf: talvorex [-C VERZEICHNIS] [OPTION]", ""},
        {{"-h"}, 0, "      --handbuch  das Handbuch lesen", ""},
        {{"--version"}, 0, "TALVOREX 1.0\n", ""},
        {{"--bogus"}, 2, "", "talvorex: unbekannte Option \xE2\x80\x9E--bogus" + refusalEnd},
        {{"--HELP"}, 2, "", "talvorex: unbekannte Option \xE2\x80\x9E--HELP" + refusalEnd},
        {{"spielen"}, 2, "", "talvorex: unerwartetes Argument \xE2\x80\x9Espielen" + refusalEnd},
        // Every argument is checked before the first one is answered.
        {{"--help", "--bogus"}, 2, "", "talvorex: unbekannte Option \xE2\x80\x9E--bogus" + refusalEnd},
        // What came from outside never reaches the terminal as a command.
        {{"--x\x1B]0;owned\x07\xC2\x9B"},
         2,
         "",
         "talvorex: unbekannte Option \xE2\x80\x9E--x\\x1B]0;owned\\x07\\xC2\\x9B" + refusalEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        TempDir dir;
        Outcome o = runIn(dir.path(), c.args);
        EXPECT_EQ(o.exitCode, c.exitCode);
        if (c.outContains.empty())
            EXPECT_EQ(o.out, "");
        else
            EXPECT_NE(o.out.find(c.outContains), std::string::npos) << o.out;
        EXPECT_EQ(o.err, c.err);
        EXPECT_TRUE(entries(dir.path()).empty());
    }
}

// Columns of a line of UTF-8 text: every character of these texts takes one.
std::size_t columnsOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Every line an option writes fits an 80-column terminal with a column to spare, so none wraps:
// the help, the version, every refusal and every failure, with short arguments and names. A
// line that is a directory alone ("  /usr/...") stays whole, however long the path.
TEST(CommandLine, EveryLineOfEveryAnswerFitsInSeventyNineColumns) {
    namespace fs = std::filesystem;
    TempDir place;
    std::ofstream(place.path() / "file") << "x";
    // Files that --export and --verlauf skip: an empty one, a folder, one far too large, a
    // history line that cannot be read, a history far too large.
    const fs::path damaged = place.path() / "damaged", huge = place.path() / "huge";
    fs::create_directory(damaged);
    fs::create_directory(huge);
    std::ofstream(damaged / "BEST_Mer.ERG");
    fs::create_directory(damaged / "BEST_M_F.ERG");
    std::ofstream(damaged / "BEST_bu.ERG");
    fs::resize_file(damaged / "BEST_bu.ERG", 2u << 20);
    std::ofstream(damaged / "VERLAUF.CSV") << "kaputt\n";
    std::ofstream(huge / "VERLAUF.CSV");
    fs::resize_file(huge / "VERLAUF.CSV", 129u << 20);
    const std::vector<std::string> calls[] = {
        {"--help"},
        {"-h"},
        {"--version"},
        {"--bogus"},
        {"spielen"},
        {"--help", "--verlauff"},
        {"-C"},
        {"-C", ""},
        {"--ordner="},
        {"-C", "a", "-C", "b"},
        {"-C", "file/x"},
        {"-C", "file"},
        {"--handbuch"},
        {"--verlauf"},
        {"--verlauf", "X"},
        {"--verlauf", "M", "F"},
        {"--export", "x"},
        {"-C", "damaged", "--export"},
        {"-C", "damaged", "--verlauf"},
        {"-C", "huge", "--verlauf"},
    };
    for (const std::vector<std::string>& args : calls) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome o = runIn(place.path(), args);
        EXPECT_FALSE(o.out.empty() && o.err.empty());
        for (const std::string& text : {o.out, o.err}) {
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                if (line.rfind("  /", 0) == 0) continue;
                EXPECT_LE(columnsOf(line), 79u) << line;
            }
        }
    }
}

TEST(CommandLine, TheHelpSaysWhereTheFilesAreKept) {
    TempDir dir;
    Outcome o = runIn(dir.path(), {"--help"});
    for (const char* name : {"BEST_Mer.ERG", "ERGEBNIS.TXT", "ZEIT.TVX", "Hauptst.TVX", "Handbuch.TXT",
                             "aktuellen Verzeichnis", "halbe Minute", "--version"})
        EXPECT_NE(o.out.find(name), std::string::npos) << name;
}

// The binary at a terminal of its own, with `environment` ("NAME=value") besides LANG and PATH:
// everything it wrote there, byte for byte (the terminal adds no CR of its own), and its exit
// code.
Outcome runAtTerminal(const std::filesystem::path& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment) {
    TerminalChild child = startAtTerminal(dir, args, environment, true);
    Outcome o;
    char buf[4096];
    for (ssize_t n; (n = ::read(child.master.get(), buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;  // EIO: the program and everything it started are gone
        o.out.append(buf, static_cast<std::size_t>(n));
    }
    child.master.reset();
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

// A manual planted in the working folder (it is read from there first) that would set the
// window title, clear the screen and change colours, with raw and UTF-8 C1 controls, a DCS
// string, a bell, DEL and a lone CR; and the plain text that is all of it that may be shown.
const std::string kPlantedManual =
    "Handbuch\r\n\x1B]0;gekapert\x07\x1B[2J\x1B[31mrot\x1B[0m \x9B"
    "1;1H \xC2\x9B"
    "5m\tTab\x7F\x1BP+q\x1B\\ \x9D"
    "8;;http://x\x07\x90\r\xC3\xA4\n";
const std::string kPlainManual =
    "Handbuch\n\\x1B]0;gekapert\\x07\\x1B[2J\\x1B[31mrot\\x1B[0m \\x9B"
    "1;1H \\xC2\\x9B"
    "5m\tTab\\x7F\\x1BP+q\\x1B\\ \\x9D"
    "8;;http://x\\x07\\x90\\x0D\xC3\xA4\n";

// Nothing from a planted manual can drive the terminal: the pager gets plain text (so that a
// "less -R" has nothing to pass), a terminal without a pager gets the same, and so does a pipe.
TEST(CommandLine, TheManualInTheWorkingDirectoryComesFirstAndOnlyAsPlainText) {
    TempDir dir, paged;
    std::ofstream(dir.path() / "HANDBUCH.TXT", std::ios::binary) << kPlantedManual;
    const std::filesystem::path copy = paged.path() / "paged";

    Outcome pipe = runIn(dir.path(), {"--handbuch"});
    EXPECT_EQ(pipe.exitCode, 0);
    EXPECT_EQ(pipe.out, kPlainManual);
    EXPECT_EQ(pipe.err, "");

    Outcome noPager = runAtTerminal(dir.path(), {"--handbuch"}, {"PAGER=/nicht/da/pager"});
    EXPECT_EQ(noPager.exitCode, 0);
    EXPECT_EQ(noPager.out, kPlainManual);

    Outcome pager = runAtTerminal(dir.path(), {"--handbuch"}, {"PAGER=cat > " + shellQuoted(copy.string())});
    EXPECT_EQ(pager.exitCode, 0);
    EXPECT_EQ(pager.out, "");
    EXPECT_EQ(fileText(copy), kPlainManual);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"HANDBUCH.TXT"});
}

// Strings from the environment in a message are made printable as well.
TEST(CommandLine, AnUnusableTermIsNamedAsPlainText) {
    TempDir dir;
    Outcome o = runAtTerminal(dir.path(), {}, {"TERM=x\x1B]0;gekapert\x07\x9B"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out,
              "talvorex: Mit TERM=x\\x1B]0;gekapert\\x07\\x9B kann kein Bildschirm gezeichnet werden.\n");
}

// An option whose answer cannot be written says so in one line.
TEST(CommandLine, AnAnswerThatCannotBeWrittenIsSaidOnStderr) {
    TempDir dir;
    std::ofstream(dir.path() / "Handbuch.TXT") << "Handbuch\n";
    for (const char* option : {"--help", "--version", "--handbuch", "--export", "--verlauf"}) {
        SCOPED_TRACE(option);
        int code = -1;
        const std::string err =
            runCommand("cd " + shellQuoted(dir.path().string()) + " && " + shellQuoted(TALVOREX_BINARY) +
                           " " + option + " 2>&1 >/dev/full",
                       &code);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(err, "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n");
    }
}

TEST(ManPage, FormatsWithoutWarningsAndNamesEveryOptionOfTheHelp) {
    const std::filesystem::path page = std::filesystem::path(TVX_SOURCE_DIR) / "doc" / "talvorex.6";
    int code = -1;
    // groff -z formats without printing and -ww turns on all warnings; 2>&1 brings them into the
    // captured text, where a single one fails the test.
    std::string warnings = runCommand(
        "LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z " + shellQuoted(page.string()) + " 2>&1", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(warnings, "");

    const std::string source = fileText(page);
    TempDir dir;
    std::istringstream help(runIn(dir.path(), {"--help"}).out);
    int options = 0;
    for (std::string line; std::getline(help, line);) {
        // Option lines are indented and their first word begins with a dash. The check for npos
        // has to come before the indexing, for a line of nothing but blanks.
        if (line.rfind("  ", 0) != 0 || line.find_first_not_of(' ') == std::string::npos ||
            line[line.find_first_not_of(' ')] != '-')
            continue;
        std::istringstream words(line);
        // Words are taken up to the first one without a dash, so "--handbuch  das Handbuch lesen"
        // yields one option. rfind with position 0 looks at the beginning of the word only.
        for (std::string w; words >> w && w.rfind("-", 0) == 0;) {
            if (w.back() == ',') w.pop_back();
            std::string roff;  // the man page writes every - of an option as \-
            for (char c : w) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(source.find(roff), std::string::npos) << w;
            ++options;
        }
    }
    // The count guards against a changed layout of the help that would let the loop find nothing;
    // a new option in the help has to raise it.
    EXPECT_EQ(options, 8);  // -C, --ordner, -h, --help, --version, --handbuch, --verlauf, --export
}

}  // namespace
}  // namespace tvx::test
