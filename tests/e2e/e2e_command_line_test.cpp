// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the real binary: every option answers in an empty directory without
// creating anything there, and without a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// Runs the binary in `dir` with standard input from /dev/null and the outputs in files.
Outcome runIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
              const std::string& binary = TALVOREX_BINARY) {
    TempDir outputs;
    const std::filesystem::path out = outputs.path() / "out", err = outputs.path() / "err";
    pid_t pid = ::fork();
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || o < 0 || e < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char lang[] = "LANG=C.UTF-8", path[] = "PATH=/usr/bin:/bin";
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

TEST(CommandLine, TheManualInTheWorkingDirectoryComesFirstAndGoesIntoAPipeAsItIs) {
    TempDir dir;
    const std::string manual = "Probehandbuch\n  mit Umlauten: \xC3\xA4\xC3\xB6\xC3\xBC\n\x1B[0m";
    std::ofstream(dir.path() / "HANDBUCH.TXT", std::ios::binary) << manual;
    Outcome o = runIn(dir.path(), {"--handbuch"});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, manual);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"HANDBUCH.TXT"});
}

TEST(ManPage, FormatsWithoutWarningsAndNamesEveryOptionOfTheHelp) {
    const std::filesystem::path page = std::filesystem::path(TVX_SOURCE_DIR) / "doc" / "talvorex.6";
    int code = -1;
    std::string warnings = runCommand(
        "LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z " + shellQuoted(page.string()) + " 2>&1", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(warnings, "");

    const std::string source = fileText(page);
    TempDir dir;
    std::istringstream help(runIn(dir.path(), {"--help"}).out);
    int options = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  ", 0) != 0 || line.find_first_not_of(' ') == std::string::npos ||
            line[line.find_first_not_of(' ')] != '-')
            continue;
        std::istringstream words(line);
        for (std::string w; words >> w && w.rfind("-", 0) == 0;) {
            if (w.back() == ',') w.pop_back();
            std::string roff;  // the man page writes every - of an option as \-
            for (char c : w) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            EXPECT_NE(source.find(roff), std::string::npos) << w;
            ++options;
        }
    }
    EXPECT_EQ(options, 8);  // -C, --ordner, -h, --help, --version, --handbuch, --verlauf, --export
}

}  // namespace
}  // namespace tvx::test
