// SPDX-License-Identifier: GPL-3.0-or-later
// --ordner DIR (-C DIR): the real binary makes DIR its working folder before anything else,
// creating it for the user alone, or refuses it with one line and touches nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "support/program_fixture.h"
#include "support/unprivileged.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// Starts the program with a folder option and compares its exit code, both outputs and the
// directory tree it leaves. runIn goes through a shell and fills an Outcome;
// expectRefusedAndNothingTouched puts such a run between two snapshots from tree, and the tables
// of Refusal cases feed it. The test of a full session uses tmux instead, since that needs a
// terminal. Each test works in temporary folders of its own, so relative paths in the arguments
// mean places below them.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// The binary started in `dir` without a terminal; `args` are shell words.
Outcome runIn(const fs::path& dir, const std::string& args, const fs::path& binary = TALVOREX_BINARY) {
    // Standard error is caught in a second temporary folder, so that `dir` holds nothing but what
    // the program itself leaves there.
    TempDir outputs;
    const fs::path err = outputs.path() / "err";
    Outcome o;
    // The cd comes first because relative folders in `args` count from `dir`, and env -i leaves
    // just LANG and PATH set. `args` goes in unquoted so that the shell can split it and run a
    // printf inside it; a path with blanks must therefore arrive quoted.
    o.out = runCommand("cd " + shellQuoted(dir.string()) + " && env -i LANG=C.UTF-8 PATH=/usr/bin:/bin " +
                           shellQuoted(binary.string()) + " " + args + " </dev/null 2>" +
                           shellQuoted(err.string()),
                       &o.exitCode);
    o.err = fileText(err);
    return o;
}

// Every path below `dir` with its mode, so that a change of any kind shows.
std::set<std::string> tree(const fs::path& dir) {
    // A set sorts its entries, so two snapshots compare equal whatever order the directory is read
    // in.
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // lstat describes a link itself, not its target. The mask drops the file type, and the
        // mode is written in decimal: a folder "work" with 0755 becomes "work 493".
        entries.insert(e.path().lexically_relative(dir).string() + " " + std::to_string(st.st_mode & 07777));
    }
    return entries;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    // A path that cannot be read gives 0, so a missing folder fails a comparison with 0700.
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(WorkingFolder, AMissingFolderIsMadeWithItsParentsForTheUserAloneAndTheOptionsAnswerThere) {
    TempDir place;
    Outcome o = runIn(place.path(), "-C 'new folder/a/b' --export");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The parents made on the way must be as private as the last folder.
    for (const fs::path& dir :
         {place.path() / "new folder", place.path() / "new folder/a", place.path() / "new folder/a/b"})
        EXPECT_EQ(modeOf(dir), 0700u) << dir;
    // An export with no results to read succeeds and creates no file.
    EXPECT_TRUE(fs::is_empty(place.path() / "new folder/a/b"));

    // A folder that is there keeps its mode, and the option answers from it.
    const fs::path work = place.path() / "work";
    fs::create_directory(work);
    // 0755 differs from the 0700 of a new folder, so the check below would notice if the program
    // reset the mode.
    fs::permissions(work, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(work / "Handbuch.TXT") << "Das Handbuch in work\n";
    // The long and the short form, each with its value attached and as a separate word. The first
    // path is absolute, the others count from `place`.
    const std::vector<std::string> options{"--ordner " + shellQuoted(work.string()), "--ordner=work",
                                           "-Cwork", "-C work"};
    for (const std::string& option : options) {
        SCOPED_TRACE(option);
        o = runIn(place.path(), option + " --handbuch");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.out, "Das Handbuch in work\n");
        EXPECT_EQ(modeOf(work), 0755u);
    }
    EXPECT_EQ(tree(place.path()).size(), 5u);  // new folder, a, b, work, its manual
}

TEST(WorkingFolder, TheProgramKeepsEveryFileInTheFolderAndNoneWhereItWasStarted) {
    TempDir folder;
    writeTimeFile(folder.path(), 4);
    TmuxSession t;
    // The session has its own folder, t.dir(), where the program is started; the option sends it
    // to `folder`. Keeping the two apart is what shows where the files go.
    t.start("", TmuxSession::Title::PassWithReturn,
            shellQuoted(TALVOREX_BINARY) + " --ordner " + shellQuoted(folder.path().string()));
    ASSERT_NO_FATAL_FAILURE(quitFromMainMenu(t));
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(folder.path())) files.insert(e.path().filename().string());
    // The sets must be equal, so an additional file fails as surely as a missing one.
    EXPECT_EQ(files, (std::set<std::string>{"BEST_Mer.ERG", "BEST_M_F.ERG", "BEST_bu.ERG", "BEST_Sp.ERG",
                                            "ERGEBNIS.TXT", "ZEIT.TVX"}));
    // The one entry allowed here belongs to tmux. Its mode is read back from the disk, so the test
    // does not depend on a particular value.
    EXPECT_EQ(tree(t.dir()),
              std::set<std::string>{".tmux.conf " + std::to_string(modeOf(t.dir() / ".tmux.conf"))});
}

// `name` only labels a failure; `args` reaches the shell as it stands.
struct Refusal {
    const char* name;
    std::string args;  // shell words
    std::string err;   // exactly
};

void expectRefusedAndNothingTouched(const fs::path& place, const Refusal& r,
                                    const fs::path& binary = TALVOREX_BINARY) {
    SCOPED_TRACE(r.name);
    // Taken before the run and compared after it, so a folder left behind, a lost file or a
    // changed mode fails the case.
    const std::set<std::string> before = tree(place);
    Outcome o = runIn(place, r.args, binary);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, r.err);
    EXPECT_EQ(tree(place), before);
}

// The UTF-8 bytes of the German quotation marks and of the umlaut. The refused path goes between
// the two parts, and "anlegen" or "betreten" with the reason follows.
const std::string kOpen = "talvorex: \xE2\x80\x9E", kClose = "\xE2\x80\x9C l\xC3\xA4sst sich nicht ";

TEST(WorkingFolder, AFolderThatCannotBeMadeIsRefusedWithOneLineAndWhatWasMadeOnTheWayIsGoneAgain) {
    TempDir place;
    std::ofstream(place.path() / "file") << "x";
    // Longer than the 255 bytes a file name may have on the usual Linux file systems. "new" and
    // "new/newer" can still be made before this name fails, so the case shows that they are
    // removed again.
    const std::string longName(300, 'x');
    const Refusal cases[] = {
        {"a file on the way", "-C file/x --version",
         kOpen + "file/x" + kClose + "anlegen: ein Pfadteil ist kein Verzeichnis\n"},
        {"the folder is a file", "-C file",
         kOpen + "file" + kClose + "anlegen: ein Pfadteil ist kein Verzeichnis\n"},
        {"a name too long below new folders", "-C new/newer/" + longName,
         kOpen + "new/newer/" + longName + kClose + "anlegen: der Name ist zu lang\n"},
        // What came from outside never reaches the terminal as a command.
        {"control characters", "-C \"$(printf 'file/\\033[2J')\"",
         kOpen + "file/\\x1B[2J" + kClose + "anlegen: ein Pfadteil ist kein Verzeichnis\n"},
        {"no folder after the option", "--export -C",
         "talvorex: Verzeichnis fehlt nach \xE2\x80\x9E-C\xE2\x80\x9C (siehe talvorex --help)\n"},
    };
    for (const Refusal& r : cases) expectRefusedAndNothingTouched(place.path(), r);
}

// The command line is checked whole before the folder is made: a refused option makes nothing.
TEST(WorkingFolder, ACommandLineThatIsRefusedMakesNoFolder) {
    TempDir place;
    const std::string end = "\xE2\x80\x9C (siehe talvorex --help)\n";
    // The folder option stands before the refused word in some cases and after it in others, so
    // neither order may create "new".
    const Refusal cases[] = {
        {"an unknown option", "-C new/dir --bogus", "talvorex: unbekannte Option \xE2\x80\x9E--bogus" + end},
        {"an argument after a known option", "--help spielen -C new",
         "talvorex: unerwartetes Argument \xE2\x80\x9Espielen" + end},
        {"the history of an unknown kind", "-C new --verlauf X",
         "talvorex: --verlauf kennt nur die Übungsarten M, F, B und G.\n"},
        {"the history of two kinds", "-C new --verlauf M F",
         "talvorex: --verlauf nimmt höchstens eine Übungsart: M, F, B oder G.\n"},
        {"the export with more", "--export --bogus -C new",
         "talvorex: --export nimmt keine weiteren Angaben außer --archiv.\n"},
    };
    for (const Refusal& r : cases) expectRefusedAndNothingTouched(place.path(), r);
    // What it does take still answers from the new folder.
    Outcome o = runIn(place.path(), "-C new --export --archiv");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // With no results in the new folder, the export consists of its heading line alone.
    EXPECT_EQ(o.out, "Datei,Art,Zeitstempel,Name,Geschlecht,Alter,Störung,Punkte,Prozentfaktor_Zeit\n");
    EXPECT_TRUE(fs::is_directory(place.path() / "new"));
}

TEST(WorkingFolder, AFolderTheUserMayNotWriteOrEnterIsRefused) {
    // The build tree may lie where an ordinary user cannot reach it: a copy of the binary in a
    // folder open to everyone.
    TempDir bin;
    // The refusals below are run with this copy, which is why runIn takes the binary as a
    // parameter.
    const fs::path binary = bin.path() / "talvorex";
    fs::copy_file(TALVOREX_BINARY, binary);
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(bin.path(), open);
    fs::permissions(binary, open);
    // Permission bits do not hold back root, so the cases run as an ordinary user. `place` is
    // created inside the call and so belongs to that user.
    asOrdinaryUser([&binary] {
        TempDir place;
        const fs::path readOnly = place.path() / "read-only", closed = place.path() / "closed";
        fs::create_directory(readOnly);
        fs::create_directory(closed);
        // Without the write bit the folder can be entered, but nothing can be created in it.
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
        // Without the execute bit it can be neither entered nor passed through. The read bit stays
        // so that tree can still open it for its snapshots.
        fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_write);
        const Refusal cases[] = {
            {"read-only parent", "-C read-only/x",
             kOpen + "read-only/x" + kClose + "anlegen: keine Berechtigung\n"},
            {"no way in", "-C closed", kOpen + "closed" + kClose + "betreten: keine Berechtigung\n"},
            {"no way through", "-C closed/x", kOpen + "closed/x" + kClose + "anlegen: keine Berechtigung\n"},
        };
        for (const Refusal& r : cases) expectRefusedAndNothingTouched(place.path(), r, binary);
        // Full rights return before `place` goes out of scope, so that clearing up does not meet a
        // closed folder.
        fs::permissions(closed, fs::perms::owner_all);
        fs::permissions(readOnly, fs::perms::owner_all);
    });
}

}  // namespace
}  // namespace tvx::test
