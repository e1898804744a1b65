// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a user gets it: checked by Debian's own tools, unpacked by dpkg-deb
// into a root of its own, and the program started from there by its launcher's command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/driver.h"
#include "support/file_text.h"
#include "support/program_fixture.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

// Every file and link below `dir`, relative to it.
std::set<std::string> filesBelow(const fs::path& dir) {
    // is_directory follows links, so a link to a directory would be left out without the second
    // condition. The set makes the result independent of the order in which the directory is read.
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory() || e.is_symlink()) files.insert(e.path().lexically_relative(dir).string());
    return files;
}

// The width and height a PNG file's header gives.
std::pair<int, int> pngSize(const fs::path& file) {
    // The checks cover the PNG signature and the IHDR chunk that has to come first, with the width
    // at byte 16 and the height at byte 20. Anything shorter or different gives 0 by 0, which
    // matches no icon size.
    const std::string bytes = fileText(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // The four bytes come highest first: 0, 0, 1, 0 gives 256. Without the cast a byte of 128
    // could count as -128 where char is signed, and the 128 pixel icon would fail.
    auto number = [&](std::size_t at) {
        int n = 0;
        for (std::size_t i = at; i < at + 4; ++i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
        return n;
    };
    return {number(16), number(20)};
}

// The value of `key` in the [Desktop Entry] group of a desktop file.
std::string desktopValue(const fs::path& file, const std::string& key) {
    // Groups are not tracked; the first line that starts with the key and an equals sign wins, so
    // the main group has to come first in the file. The equals sign keeps Name from matching
    // Name[de]. A missing key and an empty value both give an empty string.
    std::istringstream in(fileText(file));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

// An Exec value as the words of its command: the escapes of a string value first (\s \n \t \r
// \\), then the quoting of Exec, in which a quoted word escapes " ` $ and \ with a backslash.
std::vector<std::string> execWords(const std::string& value) {
    // The two passes must stay in this order, because the quoting is itself written with escaped
    // backslashes. Inside quotes, a\\$b in the file becomes a\$b after the first pass and a$b
    // after the second.
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const char next = value[++i];
        if (next == 's')
            unescaped += ' ';
        else if (next == 'n')
            unescaped += '\n';
        else if (next == 't')
            unescaped += '\t';
        else if (next == 'r')
            unescaped += '\r';
        else if (next == '\\')
            unescaped += '\\';
        else
            unescaped += std::string{'\\', next};
    }
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from the text of the word, so that a pair of quotes with nothing
    // between them still yields an empty word, while several spaces in a row yield none.
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted) {
            // The closing quote ends the quoting but not the word: "a b"c is the single word a bc.
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < unescaped.size() &&
                       std::string("\"`$\\").find(unescaped[i + 1]) != std::string::npos) {
                // The backslash is dropped and the character after it taken literally, so an
                // escaped quote does not close the word. Before any other character the backslash
                // stays.
                word += unescaped[++i];
            } else {
                word += c;
            }
        } else if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space behind it to push it.
    if (inWord) words.push_back(word);
    return words;
}

// The files of one kind in `dir`, by name.
std::set<std::string> namesIn(const fs::path& dir, const std::string& extension = "") {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (extension.empty() || e.path().extension() == extension)
            names.insert(e.path().filename().string());
    return names;
}

std::string trimmed(std::string text) { return text.substr(0, text.find_last_not_of('\n') + 1); }

// A field of the newest entry of the project's debian/changelog.
std::string changelogField(const std::string& name) {
    const fs::path changelog = fs::path(TVX_SOURCE_DIR) / "debian/changelog";
    return trimmed(runCommand("dpkg-parsechangelog -l " + shellQuoted(changelog.string()) + " -S " + name));
}

class Package : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(TVX_PACKAGE_DIR, ec))
            if (e.path().extension() == ".deb" && e.path().filename().string().rfind("talvorex_", 0) == 0)
                deb_ = e.path();
        root_ = std::make_unique<TempDir>();
        unpackLog_ = runCommand(
            "dpkg-deb -x " + shellQuoted(deb_.string()) + " " + shellQuoted(root_->path().string()) + " 2>&1",
            &unpackCode_);
    }
    static void TearDownTestSuite() { root_.reset(); }

protected:
    // The assertions return from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    static void expectUnpacked() {
        ASSERT_FALSE(deb_.empty()) << "no package in " << TVX_PACKAGE_DIR;
        ASSERT_EQ(unpackCode_, 0) << unpackLog_;
    }
    static fs::path root() { return root_->path(); }
    static fs::path binary() { return root() / "usr/games/talvorex"; }
    static fs::path dataDir() { return root() / "usr/share/games/talvorex"; }
    static fs::path desktopFile() { return root() / "usr/share/applications/org.talvorex.talvorex.desktop"; }
    static std::string field(const std::string& name) {
        std::string value = runCommand("dpkg-deb -f " + shellQuoted(deb_.string()) + " " + name);
        // Strips the newlines at the end. If there is no output, find_last_not_of gives npos, npos
        // + 1 wraps to 0, and the result is empty.
        return value.substr(0, value.find_last_not_of('\n') + 1);
    }
    // Runs the unpacked binary in `dir`, with no terminal and a plain environment: its output.
    static std::string runUnpacked(const fs::path& dir, const std::string& args, int* code) {
        // env -i drops the tester's environment, PAGER, HOME and the XDG variables among it, so
        // that none of them can steer the program.
        return runCommand("cd " + shellQuoted(dir.string()) + " && env -i LANG=C.UTF-8 PATH=/usr/bin:/bin " +
                              shellQuoted(binary().string()) + " " + args + " </dev/null 2>&1",
                          code);
    }

    static fs::path deb_;
    static std::unique_ptr<TempDir> root_;
    static std::string unpackLog_;
    static int unpackCode_;
};

fs::path Package::deb_;
std::unique_ptr<TempDir> Package::root_;
std::string Package::unpackLog_;
// Stays different from 0 until the command has run, so a set-up that never got that far cannot
// look like a success.
int Package::unpackCode_ = -1;

// The whole upload: the source package and both binary packages, as lintian sees them
// together through the .changes, with every tag it has, the pedantic ones too.
TEST_F(Package, DebiansToolsFindNoErrorAndNoWarning) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    const std::set<std::string> changes = namesIn(TVX_PACKAGE_DIR, ".changes");
    ASSERT_EQ(changes.size(), 1u) << TVX_PACKAGE_DIR;
    int code = -1;
    const std::string lintian =
        runCommand("lintian -EvIL +pedantic --show-overrides --fail-on error,warning " +
                       shellQuoted((fs::path(TVX_PACKAGE_DIR) / *changes.begin()).string()) + " 2>&1",
                   &code);
    EXPECT_EQ(code, 0) << lintian;
    std::istringstream lines(lintian);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("E: ", 0) != 0 && line.rfind("W: ", 0) != 0) << line;
    // The source package was read too: its one override (the fuzz corpus) shows.
    EXPECT_NE(lintian.find("O: talvorex source: "), std::string::npos) << lintian;

    const std::string desktop =
        runCommand("desktop-file-validate " + shellQuoted(desktopFile().string()) + " 2>&1", &code);
    EXPECT_EQ(code, 0) << desktop;
    EXPECT_EQ(desktop, "");

    const fs::path metainfo = root() / "usr/share/metainfo/org.talvorex.talvorex.metainfo.xml";
    const std::string appstream =
        runCommand("appstreamcli validate --no-net " + shellQuoted(metainfo.string()) + " 2>&1", &code);
    EXPECT_EQ(code, 0) << appstream;
}

TEST_F(Package, TheWholeUploadLiesTogetherInItsFolder) {
    const std::string version = changelogField("Version"),
                      arch = trimmed(runCommand("dpkg --print-architecture"));
    ASSERT_FALSE(version.empty());
    const std::string binaries = "_" + version + "_" + arch;
    const std::set<std::string> upload{
        "talvorex_" + version + ".dsc",       "talvorex_" + version + ".tar.xz",
        "talvorex" + binaries + ".buildinfo", "talvorex" + binaries + ".changes",
        "talvorex" + binaries + ".deb",       "talvorex-dbgsym" + binaries + ".deb"};
    EXPECT_EQ(namesIn(TVX_PACKAGE_DIR), upload);

    // The .changes names every other file of the upload (lintian has checked their sums).
    std::istringstream changes(fileText(fs::path(TVX_PACKAGE_DIR) / ("talvorex" + binaries + ".changes")));
    std::set<std::string> named{"talvorex" + binaries + ".changes"};
    std::string architecture;
    bool inFiles = false;
    for (std::string line; std::getline(changes, line);) {
        if (line.rfind("Architecture: ", 0) == 0) architecture = line.substr(14);
        if (inFiles && line.rfind(" ", 0) == 0)
            named.insert(line.substr(line.rfind(' ') + 1));
        else
            inFiles = line == "Files:";
    }
    EXPECT_EQ(named, upload);
    EXPECT_EQ(architecture, "source " + arch);
}

// Two checkouts at different paths, with different times, umask and time zone, build the same
// bytes.
TEST_F(Package, TwoBuildsFromCheckoutsAtDifferentPathsGiveTheSameBinaryPackages) {
    const std::set<std::string> debs = namesIn(TVX_PACKAGE_DIR, ".deb");
    ASSERT_EQ(debs.size(), 2u) << TVX_PACKAGE_DIR;
    EXPECT_EQ(namesIn(TVX_PACKAGE_ELSEWHERE_DIR, ".deb"), debs);
    for (const std::string& deb : debs) {
        const std::string here = fileText(fs::path(TVX_PACKAGE_DIR) / deb);
        EXPECT_FALSE(here.empty()) << deb;
        EXPECT_TRUE(here == fileText(fs::path(TVX_PACKAGE_ELSEWHERE_DIR) / deb)) << deb << " differs";
    }
}

TEST_F(Package, ItHoldsTheProgramItsDataAndItsLauncherInDebiansLayoutForGames) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    std::set<std::string> expected{"usr/games/talvorex",
                                   "usr/share/games/talvorex/Handbuch.TXT",
                                   "usr/share/games/talvorex/HANDBUCH.TXT",
                                   "usr/share/games/talvorex/Hauptst.TVX",
                                   "usr/share/man/man6/talvorex.6.gz",
                                   "usr/share/applications/org.talvorex.talvorex.desktop",
                                   "usr/share/metainfo/org.talvorex.talvorex.metainfo.xml",
                                   "usr/share/doc/talvorex/copyright",
                                   "usr/share/doc/talvorex/changelog.gz",
                                   "usr/share/doc/talvorex/README.Debian"};
    const int sizes[] = {48, 64, 128, 256};
    for (int size : sizes)
        expected.insert("usr/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/talvorex.png");
    EXPECT_EQ(filesBelow(root()), expected);

    for (int size : sizes) {
        const fs::path icon = root() / ("usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                                        std::to_string(size) + "/apps/talvorex.png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
        // Colour type 6: red, green, blue and opacity; the title's black ground is see-through.
        const std::string header = fileText(icon).substr(0, 26);
        ASSERT_EQ(header.size(), 26u) << icon;
        EXPECT_EQ(header[25], '\x06') << icon;
    }
    EXPECT_EQ(fs::read_symlink(dataDir() / "HANDBUCH.TXT"), "Handbuch.TXT");
    EXPECT_EQ(fileText(dataDir() / "Handbuch.TXT"), fileText(fs::path(TVX_SOURCE_DIR) / "Handbuch.TXT"));
    EXPECT_NE(fileText(root() / "usr/share/doc/talvorex/copyright").find("Dr. A. V. Hershey"),
              std::string::npos);

    // The libraries the tools found the binary to need, and the font the title looks for.
    const std::string depends = field("Depends");
    for (const char* library : {"libtinfo6", "libchafa0", "libstdc++6", "libc6"})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    EXPECT_EQ(field("Recommends"), "hershey-fonts-data");
    EXPECT_EQ(field("Section"), "games");

    int code = -1;
    const std::string sections =
        runCommand("readelf -S --wide " + shellQuoted(binary().string()) + " 2>&1", &code);
    ASSERT_EQ(code, 0) << sections;
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << sections;

    EXPECT_EQ(desktopValue(desktopFile(), "Terminal"), "true");
    EXPECT_EQ(desktopValue(desktopFile(), "Categories"), "Game;LogicGame;");
}

// What a user of the package reads: where the manual is, where the files go, under which
// licence, and since when.
TEST_F(Package, ItsDocumentationNamesTheManualTheDataFolderAndTheLicence) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    const std::string readme = fileText(root() / "usr/share/doc/talvorex/README.Debian");
    const std::string manual = "/usr/share/games/talvorex/Handbuch.TXT";
    EXPECT_NE(readme.find("\n    " + manual + "\n"), std::string::npos) << readme;
    EXPECT_TRUE(fs::is_regular_file(root() / manual.substr(1)));
    EXPECT_NE(readme.find("talvorex --handbuch"), std::string::npos) << readme;

    // The man page is dated by the newest changelog entry ("Fri, 25 Dec 2026 22:00:00 +0000").
    std::istringstream date(changelogField("Date"));
    std::string weekday, day, month, year;
    date >> weekday >> day >> month >> year;
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    ASSERT_EQ(month.size(), 3u);
    const std::size_t m = months.find(month) / 3 + 1;
    const std::string iso =
        year + (m < 10 ? "-0" : "-") + std::to_string(m) + (day.size() == 1 ? "-0" : "-") + day;
    const fs::path manPage = root() / "usr/share/man/man6/talvorex.6.gz";
    const std::string page = runCommand("zcat " + shellQuoted(manPage.string()));
    EXPECT_NE(page.find("\n.TH TALVOREX 6 \"" + iso + "\" "), std::string::npos) << page.substr(0, 200);

    // Where the launcher keeps the files, also when XDG_DATA_HOME moves them.
    TempDir empty;
    int code = -1;
    const std::string metainfo = fileText(root() / "usr/share/metainfo/org.talvorex.talvorex.metainfo.xml");
    for (const std::string& text : {runUnpacked(empty.path(), "--help", &code), page, metainfo,
                                    fileText(dataDir() / "Handbuch.TXT"), readme})
        EXPECT_NE(text.find("$XDG_DATA_HOME/talvorex"), std::string::npos) << text.substr(0, 200);

    const std::string copyright = fileText(root() / "usr/share/doc/talvorex/copyright");
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos);
    EXPECT_NE(copyright.find("\nLicense: GPL-3+\n"), std::string::npos);
    EXPECT_NE(copyright.find("\"/usr/share/common-licenses/GPL-3\""), std::string::npos);
    EXPECT_NE(metainfo.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
}

TEST_F(Package, TheUnpackedProgramAnswersAndFindsItsDataInItsOwnTree) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    // The program runs in an empty directory, so the data it finds cannot come from there.
    TempDir empty;
    int code = -1;
    EXPECT_EQ(runUnpacked(empty.path(), "--version", &code), "TALVOREX 1.0\n");
    EXPECT_EQ(code, 0);
    const std::string help = runUnpacked(empty.path(), "--help", &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(help.find("\n  " + dataDir().string() + "\n"), std::string::npos) << help;
    // The manual as the data folder holds it, marked so that no other copy can pass for it.
    std::ofstream(dataDir() / "Handbuch.TXT", std::ios::app) << "Ende des ausgepackten Handbuchs\n";
    // The appended line stays in the shared tree for the rest of the suite. The comparison of this
    // manual with the one in the sources therefore has to run in an earlier test.
    EXPECT_EQ(runUnpacked(empty.path(), "--handbuch", &code), fileText(dataDir() / "Handbuch.TXT"));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

// Started as the desktop starts it: the Exec line of the launcher, in a terminal, with the
// unpacked games folder on the PATH.
class Launcher : public Package {
protected:
    // Takes the launcher's command apart by the desktop file's rules and quotes each word again
    // for the shell. It uses EXPECT because an ASSERT cannot stand in a function that returns a
    // value.
    std::string launcherCommand() {
        EXPECT_EQ(desktopValue(desktopFile(), "TryExec"), "talvorex");
        std::string command;
        for (const std::string& word : execWords(desktopValue(desktopFile(), "Exec")))
            command += shellQuoted(word) + " ";
        return command;
    }
    std::string environment(const fs::path& home, const std::string& xdgDataHome) {
        // The unpacked games folder comes first on the PATH, so a talvorex installed on the
        // machine is not started in its place. An empty XDG_DATA_HOME has to count as not set.
        return "PATH=" + shellQuoted((root() / "usr/games").string() + ":/usr/bin:/bin") +
               " HOME=" + shellQuoted(home.string()) + " XDG_DATA_HOME=" + shellQuoted(xdgDataHome);
    }
};

std::set<std::string> programFiles(const std::string& folder) {
    std::set<std::string> files;
    for (const char* name :
         {"BEST_Mer.ERG", "BEST_M_F.ERG", "BEST_bu.ERG", "BEST_Sp.ERG", "ERGEBNIS.TXT", "ZEIT.TVX"})
        files.insert(folder + name);
    return files;
}

TEST_F(Launcher, WithoutXdgDataHomeTheProgramKeepsItsFilesInTheHomesDataFolderAndReadsTheUnpackedData) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    // The marked capitals exist only in the unpacked tree, so seeing Prüfland on the screen proves
    // where they were read from.
    writeMarkedCapitals(dataDir() / "Hauptst.TVX");
    TempDir home;
    const fs::path folder = home.path() / ".local/share/talvorex";
    fs::create_directories(folder);
    writeTimeFile(folder, 4);
    TmuxSession t;
    t.start(environment(home.path(), ""), TmuxSession::Title::PassWithReturn, launcherCommand());
    ASSERT_NO_FATAL_FAILURE(startMemorizeWithEuropesCapitals(t));
    EXPECT_TRUE(t.waitFor("  Die Hauptstadt von   Prüfland ")) << t.screenDump();
    t.keys("C-c");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    // 130 is 128 + 2, the shell's way of reporting an end by SIGINT.
    EXPECT_EQ(t.exitStatus(), 130);
    EXPECT_EQ(filesBelow(home.path()), programFiles(".local/share/talvorex/"));
    EXPECT_EQ(filesBelow(t.dir()), std::set<std::string>{".tmux.conf"});
}

TEST_F(Launcher, TheDataFolderOfXdgDataHomeIsMadeForTheUserAlone) {
    ASSERT_NO_FATAL_FAILURE(expectUnpacked());
    TempDir place;
    // Only home is created here. xdg and the folder above it are left for the program to make,
    // which is why three levels are checked below.
    const fs::path home = place.path() / "home", xdg = place.path() / "xdg" / "data";
    fs::create_directories(home);
    TmuxSession t;
    t.start(environment(home, xdg.string()), TmuxSession::Title::PassWithReturn, launcherCommand());
    // A new folder: the first start measures the machine's speed there.
    ASSERT_TRUE(t.waitFor("die in der Datei Handbuch.TXT")) << t.screenDump();
    t.keys("C-c");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 130);
    for (const fs::path& dir : {place.path() / "xdg", xdg, xdg / "talvorex"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so these must
        // be clear as well.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << dir;
    }
    EXPECT_TRUE(fs::exists(xdg / "talvorex" / "BEST_Mer.ERG"));
    // With XDG_DATA_HOME set, nothing may be written below HOME.
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(filesBelow(t.dir()), std::set<std::string>{".tmux.conf"});
}

}  // namespace
}  // namespace tvx::test
