// SPDX-License-Identifier: GPL-3.0-or-later
#include "atlas/atlas.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>
#include <set>

#include "atlas/atlas_files.h"

namespace tvx::atlas {
namespace {

// Compares each registered screen with its stored text file, then tests the text form, the
// difference report and the HTML page. The parameterised test gets its screens from screens(),
// captures each anew and either rewrites the file in updating mode or reads it back and compares.
// The page test works from the stored files alone: it writes one HTML page, runs a headless
// browser on it twice through runChild(), and judges first the DOM it prints and then the pixels
// of its screenshot as decoded by readPng().
class AtlasScreen : public ::testing::TestWithParam<Screen> {};

}  // namespace

// A failing screen is named, not dumped as bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

namespace {

TEST_P(AtlasScreen, IsDrawnAsItsFileHoldsIt) {
    const Screen& screen = GetParam();
    const Snapshot now = capture(screen);
    // This comes before the updating branch on purpose: a picture of the wrong screen must not be
    // written over a good file.
    if (HasFailure()) return;  // the capture missed its screen and said so
    if (updating()) {
        updateFile(screen, now);
        return;
    }
    std::string error;
    const auto file = readScreenFile(screen.name, error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(file->snapshot == now)
        << "the screen " << screen.name << " differs from " << fileOf(screen.name).string()
        << " (make atlas-update rewrites the file once the change is meant)\n"
        << differenceReport(file->snapshot, now);
    // The description is not part of the snapshot and needs its own check; as neither check is
    // fatal, both differences show in one run.
    EXPECT_EQ(file->what, screen.what) << "make atlas-update writes the new description";
}

// GoogleTest takes only letters, digits and underscores in a parameter name, so game-help-1
// becomes game_help_1. Two names cannot collide this way, because screens() admits no underscore.
std::string testName(const ::testing::TestParamInfo<Screen>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Atlas, AtlasScreen, ::testing::ValuesIn(screens()), testName);

// The opposite direction of the screen test, which notices a missing file but not one left behind
// by a removed or renamed screen.
TEST(AtlasFiles, EveryFileBelongsToAScreen) {
    std::set<std::string> names;
    for (const Screen& s : screens()) names.insert(s.name + ".txt");
    for (const auto& entry : std::filesystem::directory_iterator(screensDir()))
        EXPECT_TRUE(names.contains(entry.path().filename().string()))
            << entry.path() << " is no screen of the atlas (make atlas-update removes it)";
}

// A file read back is the snapshot it was written from, whatever the cells hold.
TEST(AtlasFiles, EveryCellSurvivesTheTextForm) {
    Snapshot s;
    // The three fields change at different paces, so a mix-up of fields or cells shows. Cell 300
    // gets the character 300 % 256 = 44, the foreground 300 / 7 % 16 = 10 and the background 300 /
    // 131 % 8 = 2.
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i)
        s.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i % 256),
                                                static_cast<std::uint8_t>(i / 7 % 16),
                                                static_cast<std::uint8_t>(i / 131 % 8)};
    s.cursorColumn = 80;
    s.cursorRow = 25;
    s.cursorStart = 50;
    s.cursorEnd = 0;
    std::string error;
    const auto back = parse(format({"probe", "every code", {}}, s), error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->snapshot == s) << differenceReport(s, back->snapshot);
    EXPECT_EQ(back->name, "probe");
}

TEST(AtlasFiles, AReportNamesEveryDifferingCell) {
    // Both start from the default snapshot, which the expected lines show to be blanks in 7 on 0.
    // The cells are set out of order on purpose: the report must list them row by row, with (1, 1)
    // first and the cursor last.
    Snapshot a, b;
    b.at(3, 2).ch = 'X';
    b.at(80, 25).fg = 14;
    b.at(1, 1).bg = 4;
    b.at(1, 1).ch = 'Y';
    b.cursorStart = 50;
    b.cursorEnd = 0;
    // Positions count from 1 as (column, row), and the character codes in brackets are
    // hexadecimal: 'X' is 58.
    const std::vector<std::string> expected = {
        "(1, 1) character ' ' (20) -> 'Y' (59); bg 0 black -> 4 red",
        "(3, 2) character ' ' (20) -> 'X' (58)",
        "(80, 25) fg 7 light grey -> 14 yellow",
        "cursor shape 6-7 (visible) -> 50-0 (hidden)",
    };
    EXPECT_EQ(differences(a, b), expected);
    const std::string report = differenceReport(a, b);
    // The report also draws a map with a mark per differing cell: * where more than one field
    // differs, as at (1, 1), c for the character alone, f for the foreground alone. The last check
    // finds the f in the final column.
    EXPECT_NE(report.find(" 1 |*  "), std::string::npos) << report;
    EXPECT_NE(report.find(" 2 |  c "), std::string::npos) << report;
    EXPECT_NE(report.find("f|\n"), std::string::npos) << report;
}

// --- The page in a real browser.

struct ChildRun {
    int status = -1;
    std::string out;
};

// Runs a program with its output captured, ended by its process group after `seconds`.
// Everything it starts carries TVX_E2E_OWNER, so that the check for leftovers after the
// tests finds whatever a browser might leave behind.
ChildRun runChild(const std::vector<std::string>& argv, int seconds) {
    int pipeFds[2];
    // Close-on-exec keeps the original descriptors out of the program; the copy that dup2 puts on
    // descriptor 1 does not inherit the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    std::vector<char*> args;
    // The pointers lead into the caller's strings, which must live until execv has taken them
    // over.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Built before the fork because putenv keeps the pointer instead of copying the text; the
    // child's copy of this string lasts until execv.
    const std::string owner = std::string("TVX_E2E_OWNER=") + TVX_BUILD_DIR;
    const pid_t pid = ::fork();
    // The child moves into a process group of its own, whose number is its pid. The kills of -pid
    // below then reach it and its helpers but not the test itself. A program that cannot be
    // started ends with 127.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(pipeFds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::putenv(const_cast<char*>(owner.c_str()));
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    for (;;) {
        // The rest is worked out anew on each round, so steady output cannot push the deadline
        // back. The cast cuts fractions off, so less than a millisecond left counts as time over.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // A timeout or an interrupted wait goes round again and leaves the decision to the
        // deadline check.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        // End of file comes once the last holder of the write end has closed it, which is why the
        // parent gave up its own copy before the loop.
        if (n <= 0) break;
        run.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    // The kill has to come before waitpid, which would otherwise wait for a program that is still
    // running.
    if (timedOut) ::kill(-pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::kill(-pid, SIGKILL);  // helpers of the browser that outlived it
    // -1 stands for a timeout or an end by a signal, so a caller that expects 0 refuses both.
    run.status = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return run;
}

// The profile lies in the test's temporary directory, so the runs neither read nor change the
// profile of whoever runs the tests. Both runs of the page test share it.
std::vector<std::string> browser(const test::TempDir& dir, std::vector<std::string> more) {
    std::vector<std::string> argv = {TVX_CHROMIUM,
                                     "--headless",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--user-data-dir=" + (dir.path() / "profile").string()};
    // The browser's sandbox refuses to start as root; an ordinary user keeps it.
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

std::optional<Pixels> readPng(const std::filesystem::path& file) {
    png_image image;
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    // Asks for three bytes a pixel whatever the file holds. It has to be set before
    // PNG_IMAGE_SIZE, which depends on it: 1400 by 1800 pixels need 7,560,000 bytes.
    image.format = PNG_FORMAT_RGB;
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return std::nullopt;
    return p;
}

TEST(AtlasPage, AHeadlessBrowserDrawsEveryScreen) {
    std::vector<ParsedFile> files;
    for (const Screen& screen : screens()) {
        std::string error;
        auto file = readScreenFile(screen.name, error);
        ASSERT_TRUE(file) << error;
        files.push_back(std::move(*file));
    }
    test::TempDir dir;
    const std::filesystem::path page = dir.path() / "atlas.html";
    writeFile(page, htmlPage(files));
    const std::string url = "file://" + page.string();

    // The DOM is printed as it stands after the page's script, so an attribute that the script
    // sets can be found in the output.
    const ChildRun dom = runChild(browser(dir, {"--dump-dom", url}), 120);
    ASSERT_EQ(dom.status, 0) << "the browser did not finish: " << TVX_CHROMIUM;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(dom.out, m, std::regex("data-whole-screens=\"([0-9]+)\"")))
        << "the page's script did not run";
    EXPECT_EQ(std::stoul(m[1].str()), screens().size()) << "screens laid out whole, every row of 80 cells";

    const std::filesystem::path shot = dir.path() / "atlas.png";
    const ChildRun s =
        runChild(browser(dir, {"--screenshot=" + shot.string(), "--window-size=1400,1800", url}), 120);
    ASSERT_EQ(s.status, 0);
    const auto png = readPng(shot);
    ASSERT_TRUE(png) << "no screenshot";
    ASSERT_EQ(png->width, 1400);
    // The page's own background is #303030; the screens bring the colours of the PC palette
    // (the base screen's blue above all). A blank or unstyled page has none of them.
    constexpr std::uint32_t palette[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa,
                                           0xaa5500, 0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff,
                                           0xff5555, 0xff55ff, 0xffff55, 0xffffff};
    std::size_t counts[16] = {}, pageBackground = 0;
    const std::size_t pixels = png->rgb.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &png->rgb[3 * i];
        // Packs the bytes in the order of the palette's constants: 00, 00, aa gives 0x0000aa,
        // which is palette[1].
        const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        if (rgb == 0x303030) ++pageBackground;
        for (int c = 0; c < 16; ++c)
            if (rgb == palette[c]) ++counts[c];
    }
    // A screenshot of 1400 by 1800 has 2,520,000 pixels, so the blue must cover more than 504,000
    // of them and the page's own background, checked below, fewer than 1,764,000.
    EXPECT_GT(counts[1], pixels / 5) << "the blue of the base screens covers too little of the screenshot";
    // A colour counts only from 101 pixels on, so a few stray ones do not pass for a drawn screen.
    EXPECT_GE(std::count_if(std::begin(counts), std::end(counts), [](std::size_t n) { return n > 100; }), 5)
        << "fewer than five colours of the palette on the screenshot";
    EXPECT_LT(pageBackground, pixels * 7 / 10);
    // Kept for a person to look at.
    std::error_code ec;
    // The error code is not looked at: failing to keep the copy does not fail the test.
    std::filesystem::create_directories(std::filesystem::path(TVX_BUILD_DIR) / "atlas", ec);
    std::filesystem::copy_file(shot, std::filesystem::path(TVX_BUILD_DIR) / "atlas" / "screenshot.png",
                               std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace
}  // namespace tvx::atlas
