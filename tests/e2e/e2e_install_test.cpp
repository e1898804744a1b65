// `make install` into a staging directory, and the installed binary run from elsewhere: it
// finds the data installed beside it, and hands its manual to a pager without letting a shell
// read the path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "console/cp437.h"
#include "e2e/tmux_session.h"
#include "support/driver.h"
#include "support/program_fixture.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shell characters in the staging path: a pager started through a shell that read the path
// would run the backquoted command.
constexpr const char* kAwkwardName = "stage 'q' \"dq\" `touch HACKED` ;x";

class Installed : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        stage_ = std::make_unique<TempDir>();
        destDir_ = stage_->path() / kAwkwardName;
        // The make running these tests must not hand its jobserver or its variables on.
        std::string command =
            "cd " + shellQuoted(TVX_SOURCE_DIR) +
            " && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u PREFIX make install JOBS=8 BUILD=" +
            shellQuoted(TVX_BUILD_DIR) + " DESTDIR=" + shellQuoted(destDir_.string()) + " 2>&1";
        installLog_ = runCommand(command, &installCode_);
    }
    static void TearDownTestSuite() { stage_.reset(); }

protected:
    static fs::path prefix() { return destDir_ / fs::path(TVX_INSTALL_PREFIX).relative_path(); }
    static fs::path binary() { return prefix() / "bin" / "talvorex"; }
    static fs::path dataDir() { return prefix() / "share" / "talvorex"; }
    static void expectInstalled() { ASSERT_EQ(installCode_, 0) << installLog_; }

    static std::unique_ptr<TempDir> stage_;
    static fs::path destDir_;
    static std::string installLog_;
    static int installCode_;
};

std::unique_ptr<TempDir> Installed::stage_;
fs::path Installed::destDir_;
std::string Installed::installLog_;
int Installed::installCode_ = -1;

TEST_F(Installed, MakeInstallPutsExactlyTheProgramItsDataTheManualAndTheManPageInPlace) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(destDir_))
        if (!e.is_directory()) files.insert(e.path().lexically_relative(prefix()).string());
    EXPECT_EQ(files, (std::set<std::string>{"bin/talvorex", "share/talvorex/Hauptst.TVX",
                                            "share/talvorex/HANDBUCH.TXT", "share/man/man6/talvorex.6"}));
    EXPECT_TRUE((fs::status(binary()).permissions() & fs::perms::owner_exec) != fs::perms::none);
    const fs::path source(TVX_SOURCE_DIR);
    EXPECT_EQ(fileText(dataDir() / "HANDBUCH.TXT"), fileText(source / "HANDBUCH.TXT"));
    EXPECT_EQ(fileText(prefix() / "share/man/man6/talvorex.6"), fileText(source / "doc/talvorex.6"));
    EXPECT_EQ(fileText(dataDir() / "Hauptst.TVX"), fileText(fs::path(TVX_BUILD_DIR) / "Hauptst.TVX"));
    EXPECT_FALSE(fs::exists(stage_->path() / "HACKED"));
}

// 220 records of "Prüfland <n>" / "Prüfstadt <n>", so the screen shows which table was read.
void writeMarkedCapitals(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= 220; ++n) {
        std::string country = utf8ToCp437("Prüfland " + std::to_string(n));
        std::string capital = utf8ToCp437("Prüfstadt " + std::to_string(n));
        std::string record(50, '\0');
        record[0] = static_cast<char>(country.size());
        record.replace(1, country.size(), country);
        record[29] = static_cast<char>(capital.size());
        record.replace(30, capital.size(), capital);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
}

TEST_F(Installed, StartedInAnEmptyDirectoryTheBinaryReadsTheCapitalsInstalledBesideIt) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    writeMarkedCapitals(dataDir() / "Hauptst.TVX");
    TmuxSession t;
    writeTimeFile(t.dir(), 4);
    t.start("", TmuxSession::Title::PassWithReturn, shellQuoted(binary().string()));
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("r");
    ASSERT_TRUE(t.waitFor("Wollen Sie St")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitFor("A U S W A H L")) << t.screenDump();
    t.keys("e");
    ASSERT_TRUE(t.waitFor("Hauptst. Europa")) << t.screenDump();
    t.keys("m");
    ASSERT_TRUE(t.waitFor("M E R K E N und W I E D E R G E B E N")) << t.screenDump();
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    EXPECT_TRUE(t.waitFor("  Die Hauptstadt von   Prüfland ")) << t.screenDump();
    EXPECT_TRUE(t.waitFor("   ist   Prüfstadt ")) << t.screenDump();
    EXPECT_FALSE(fs::exists(t.dir() / "Hauptst.TVX"));
}

// The manual on a terminal: $PAGER, else less from PATH, else the text itself. The pagers
// here are scripts that write down the arguments they were given.
TEST_F(Installed, TheManualGoesToThePagerAsOneUntouchedArgument) {
    ASSERT_NO_FATAL_FAILURE(expectInstalled());
    const fs::path manual = dataDir() / "HANDBUCH.TXT";
    std::string text = fileText(manual);
    text.erase(text.find_last_not_of('\n') + 1);
    const std::string lastLine = text.substr(text.rfind('\n') + 1);
    TempDir tools;
    const fs::path seen = tools.path() / "seen", fakeBin = tools.path() / "bin",
                   emptyBin = tools.path() / "none";
    fs::create_directories(fakeBin);
    fs::create_directories(emptyBin);
    const std::string recorder =
        "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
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
            EXPECT_EQ(fileText(seen), (c.options.empty() ? "1\n" : "2\n") + c.options + manual.string() + "\n");
        } else {
            EXPECT_FALSE(fs::exists(seen));
            EXPECT_TRUE(t.waitFor(lastLine, 1s)) << t.screenDump();
        }
        EXPECT_FALSE(fs::exists(t.dir() / "HACKED"));
        EXPECT_FALSE(fs::exists(stage_->path() / "HACKED"));
    }
}

}  // namespace
}  // namespace tvx::test
