// SPDX-License-Identifier: GPL-3.0-or-later
// `make install` into a staging directory, and the installed binary run from elsewhere: it
// finds the data installed beside it, and hands its manual to a pager without letting a shell
// read the path. The installations share one release build tree, one at a time. The staged
// installation is made once, before the tests, by this program's --stage-installation (the
// CTest fixture tvx_install); the tests only read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "e2e/tmux_session.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "support/program_fixture.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

// Shell characters in the staging path: a pager started through a shell that read the path
// would run the backquoted command.
constexpr const char* kAwkwardName = "stage 'q' \"dq\" `touch HACKED` ;x";

// `make install` or another target with these variables (none of them read as shell code);
// its output and exit code.
std::string makeTarget(const std::string& target, const std::string& variables, int* exitCode) {
    // The make running these tests must not hand its jobserver or its variables on.
    const fs::path tree = fs::path(TVX_BUILD_DIR) / "install-tree";
    return runCommand("cd " + shellQuoted(TVX_SOURCE_DIR) + " && flock " +
                          shellQuoted(tree.string() + ".lock") +
                          " env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u PREFIX -u DESTDIR make " + target +
                          " JOBS=8 BUILD_INSTALL=" + shellQuoted(tree.string()) + " " + variables + " 2>&1",
                      exitCode);
}

std::string makeInstall(const std::string& variables, int* exitCode) {
    return makeTarget("install", variables, exitCode);
}

// The man page as installed: the source's, dated by the newest entry of debian/changelog.
std::string datedManPage() {
    const fs::path source(TVX_SOURCE_DIR);
    std::string date =
        runCommand("dpkg-parsechangelog -l " + shellQuoted((source / "debian/changelog").string()) +
                   " -S Date | LC_ALL=C awk '{ print $2, $3, $4 }'");
    date = runCommand("LC_ALL=C date -u -d " + shellQuoted(date.substr(0, date.find('\n'))) + " +%F");
    std::string page = fileText(source / "doc/talvorex.6");
    const std::string undated = "\n.TH TALVOREX 6 \"\" ";
    const std::size_t at = page.find(undated);
    if (at == std::string::npos || date.size() != 11) return {};
    return page.replace(at, undated.size(), "\n.TH TALVOREX 6 \"" + date.substr(0, 10) + "\" ");
}

// Every file, link and directory below `dir` with what it holds, to compare a tree with itself.
std::map<std::string, std::string> treeWithContents(const fs::path& dir) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(dir)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink())
            tree[name] = "link " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            tree[name] = "directory";
        else
            tree[name] = fileText(e.path());
    }
    return tree;
}

// Where the staged installation is made, and its DESTDIR within.
const fs::path kStage = fs::path(TVX_BUILD_DIR) / "install-stage";
const fs::path kDestDir = kStage / kAwkwardName;

// The staged installation, made afresh; the exit code of the fixture that makes it.
int stageInstallation() {
    fs::remove_all(kStage);
    fs::create_directories(kStage);
    int code = -1;
    std::cout << makeInstall("DESTDIR=" + shellQuoted(kDestDir.string()), &code);
    return code == 0 ? 0 : 1;
}

class Installed : public ::testing::Test {
protected:
    static fs::path prefix() { return kDestDir / "usr" / "local"; }
    static fs::path binary() { return prefix() / "bin" / "talvorex"; }
    static fs::path dataDir() { return prefix() / "share" / "talvorex"; }
    static void expectInstalled() {
        ASSERT_TRUE(fs::exists(binary())) << "no staged installation: ctest makes it by install_staged";
    }
    // The backquoted command of the staging path ran nowhere a shell might have run it.
    static void expectNothingHacked() {
        for (const fs::path& dir : {kStage, fs::path(TVX_SOURCE_DIR), fs::path(TVX_BUILD_DIR)})
            EXPECT_FALSE(fs::exists(dir / "HACKED")) << dir;
    }
};

TEST_F(Installed, MakeInstallPutsExactlyTheProgramItsDataTheManualTheManPageAndTheLauncherInPlace) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(kDestDir))
        if (!e.is_directory()) files.insert(e.path().lexically_relative(prefix()).string());
    std::set<std::string> expected{"bin/talvorex",
                                   "share/talvorex/Hauptst.TVX",
                                   "share/talvorex/Handbuch.TXT",
                                   "share/talvorex/HANDBUCH.TXT",
                                   "share/man/man6/talvorex.6",
                                   "share/applications/org.talvorex.talvorex.desktop",
                                   "share/metainfo/org.talvorex.talvorex.metainfo.xml"};
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
        expected.insert(std::string("share/icons/hicolor/") + size + "/apps/talvorex.png");
    EXPECT_EQ(files, expected);
    EXPECT_TRUE((fs::status(binary()).permissions() & fs::perms::owner_exec) != fs::perms::none);
    const fs::path source(TVX_SOURCE_DIR);
    EXPECT_EQ(fileText(dataDir() / "Handbuch.TXT"), fileText(source / "Handbuch.TXT"));
    // The name the time-setting screen uses leads to the same file.
    EXPECT_TRUE(fs::is_symlink(dataDir() / "HANDBUCH.TXT"));
    EXPECT_EQ(fs::read_symlink(dataDir() / "HANDBUCH.TXT"), "Handbuch.TXT");
    const std::string manPage = datedManPage();
    ASSERT_FALSE(manPage.empty());
    EXPECT_EQ(fileText(prefix() / "share/man/man6/talvorex.6"), manPage);
    EXPECT_EQ(fileText(dataDir() / "Hauptst.TVX"), fileText(fs::path(TVX_BUILD_DIR) / "Hauptst.TVX"));
    expectNothingHacked();
}

TEST_F(Installed, TheInstalledBinaryIsStrippedAndCarriesNoDebugInformation) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    int code = -1;
    const std::string sections =
        runCommand("readelf -S --wide " + shellQuoted(binary().string()) + " 2>&1", &code);
    ASSERT_EQ(code, 0) << sections;
    ASSERT_NE(sections.find(".text"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << sections;
}

// A prefix given once is not kept for the next installation.
TEST_F(Installed, APrefixGivenOnceDoesNotStickToTheNextInstallation) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    TempDir place;
    const fs::path prefix = place.path() / "own prefix", stage = place.path() / "stage";
    int code = -1;
    std::string log = makeInstall("PREFIX=" + shellQuoted(prefix.string()), &code);
    ASSERT_EQ(code, 0) << log;
    EXPECT_TRUE(fs::exists(prefix / "bin" / "talvorex"));
    EXPECT_TRUE(fs::exists(prefix / "share" / "talvorex" / "Handbuch.TXT"));
    log = makeInstall("DESTDIR=" + shellQuoted(stage.string()), &code);
    ASSERT_EQ(code, 0) << log;
    EXPECT_TRUE(fs::exists(stage / "usr" / "local" / "bin" / "talvorex"));
    EXPECT_FALSE(fs::exists(stage / prefix.relative_path())) << log;
}

// Two installations side by side, each with its own list: removing one leaves its prefix as it
// was before, with what was there already, and the other whole. A file changed since the
// installation is named and kept, and with it the folders it needs.
TEST_F(Installed, MakeUninstallRemovesExactlyWhatItsInstallationPutThereAndNothingElse) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    TempDir place;
    // The first prefix holds files of its own, in folders the installation uses as well; the
    // second and its parent are made by the installation.
    const fs::path first = place.path() / "first prefix", second = place.path() / "second" / "prefix";
    fs::create_directories(first / "bin");
    std::ofstream(first / "bin" / "other-program") << "#!/bin/sh\n";
    fs::create_directories(first / "share/talvorex");
    std::ofstream(first / "share/talvorex/Notizen.txt") << "schon da\n";
    const auto before = treeWithContents(place.path());
    const std::string firstPrefix = "PREFIX=" + shellQuoted(first.string()),
                      secondPrefix = "PREFIX=" + shellQuoted(second.string());
    int code = -1;
    std::string log = makeInstall(firstPrefix, &code);
    ASSERT_EQ(code, 0) << log;
    log = makeInstall(secondPrefix, &code);
    ASSERT_EQ(code, 0) << log;
    const auto secondInstalled = treeWithContents(second);
    EXPECT_TRUE(fs::exists(first / "bin/talvorex"));
    EXPECT_TRUE(secondInstalled.count("bin/talvorex"));

    // The second installation did not take the first one's list.
    log = makeTarget("uninstall", firstPrefix, &code);
    EXPECT_EQ(code, 0) << log;
    auto expected = before;
    expected["second"] = "directory";
    expected["second/prefix"] = "directory";
    for (const auto& [name, content] : secondInstalled) expected["second/prefix/" + name] = content;
    EXPECT_EQ(treeWithContents(place.path()), expected);
    log = makeTarget("uninstall", firstPrefix, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(log.find("make uninstall: nothing was installed from "), std::string::npos) << log;

    const fs::path changed = second / "share/talvorex/Hauptst.TVX";
    std::ofstream(changed, std::ios::app) << "eigene Länder";
    log = makeTarget("uninstall", secondPrefix, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(log.find("left in place:\n  " + changed.string() + "\n"), std::string::npos) << log;
    expected = before;
    for (const char* folder :
         {"second", "second/prefix", "second/prefix/share", "second/prefix/share/talvorex"})
        expected[folder] = "directory";
    expected["second/prefix/share/talvorex/Hauptst.TVX"] = fileText(changed);
    EXPECT_EQ(treeWithContents(place.path()), expected);
    // Once it is gone, the list that was kept removes the folders it made.
    fs::remove(changed);
    log = makeTarget("uninstall", secondPrefix, &code);
    EXPECT_EQ(code, 0) << log;
    EXPECT_EQ(treeWithContents(place.path()), before);
}

// On a copy of the installed tree, so that the capitals can be marked without touching the
// staged installation the other tests read.
TEST_F(Installed, StartedInAnEmptyDirectoryTheBinaryReadsTheCapitalsInstalledBesideIt) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    TempDir elsewhere;
    const fs::path copy = elsewhere.path() / "usr" / "local";
    fs::create_directories(copy);
    fs::copy(prefix(), copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    writeMarkedCapitals(copy / "share" / "talvorex" / "Hauptst.TVX");
    TmuxSession t;
    writeTimeFile(t.dir(), 4);
    t.start("", TmuxSession::Title::PassWithReturn, shellQuoted((copy / "bin" / "talvorex").string()));
    ASSERT_NO_FATAL_FAILURE(startMemorizeWithEuropesCapitals(t));
    EXPECT_TRUE(t.waitFor("  Die Hauptstadt von   Prüfland ")) << t.screenDump();
    EXPECT_TRUE(t.waitFor("   ist   Prüfstadt ")) << t.screenDump();
    EXPECT_FALSE(fs::exists(t.dir() / "Hauptst.TVX"));
}

// The manual on a terminal: $PAGER, else less from PATH, else the text itself. The pagers
// here are scripts that write down the arguments they were given and the text they read: the
// manual comes through a pipe, as plain text, never as a name the pager might take for more.
TEST_F(Installed, TheManualGoesToThePagerAsPlainTextThroughAPipe) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    const fs::path manual = dataDir() / "Handbuch.TXT";
    std::string text = fileText(manual);
    text.erase(text.find_last_not_of('\n') + 1);
    const std::string lastLine = text.substr(text.rfind('\n') + 1);
    TempDir tools;
    const fs::path seen = tools.path() / "seen", fakeBin = tools.path() / "bin",
                   emptyBin = tools.path() / "none";
    fs::create_directories(fakeBin);
    fs::create_directories(emptyBin);
    const std::string recorder =
        "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; /bin/cat; } > " +
        shellQuoted(seen.string()) + "\n";
    for (const fs::path& script : {tools.path() / "pager", fakeBin / "less"}) {
        std::ofstream(script) << recorder;
        fs::permissions(script, fs::perms::owner_all);
    }
    struct Case {
        const char* name;
        std::string environment;
        bool recorded;
        std::string options;  // what the pager gets before the manual
    };
    const Case cases[] = {
        {"PAGER", "PAGER=" + shellQuoted((tools.path() / "pager").string()), true, ""},
        {"less", "PAGER= PATH=" + shellQuoted(fakeBin.string()), true, "-FRX\n"},
        {"plain text", "PAGER= PATH=" + shellQuoted(emptyBin.string()), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(seen);
        TmuxSession t;
        t.start(c.environment, TmuxSession::Title::Keep, shellQuoted(binary().string()) + " --handbuch");
        ASSERT_TRUE(t.waitForExit(10s)) << t.screenDump();
        EXPECT_EQ(t.exitStatus(), 0) << t.screenDump();
        if (c.recorded) {
            EXPECT_EQ(fileText(seen), (c.options.empty() ? "0\n" : "1\n") + c.options + fileText(manual));
        } else {
            EXPECT_FALSE(fs::exists(seen));
            EXPECT_TRUE(t.waitFor(lastLine, 1s)) << t.screenDump();
        }
        EXPECT_FALSE(fs::exists(t.dir() / "HACKED"));
        expectNothingHacked();
    }
}

}  // namespace
}  // namespace tvx::test

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--stage-installation")
        return tvx::test::stageInstallation();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
