// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"
#include "support/processes.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// Block elements U+2580 to U+259F, the symbols a picture is drawn with.
int blockSymbols(const std::string& text) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '\xE2' && (text[i + 1] == '\x96' && static_cast<unsigned char>(text[i + 2]) >= 0x80 &&
                                  static_cast<unsigned char>(text[i + 2]) <= 0x9F))
            ++n;
    return n;
}

// Waits until the pane has not changed for a while: the animation is over.
std::string settledCapture(TmuxSession& t, std::chrono::milliseconds quiet,
                           std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    std::string last = t.rawCapture();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        std::string now = t.rawCapture();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= quiet) {
            break;
        }
    }
    return last;
}

TEST(EndToEndTitle, TheTitleInSymbolsThenReturnLeadsToTheMainMenuWithNothingLeftOfThePicture) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start("", TmuxSession::Title::Keep);
    ASSERT_TRUE(t.waitForPicture()) << t.screenDump();

    std::string title = settledCapture(t, 600ms, 8s);
    EXPECT_GT(blockSymbols(title), 100) << t.screenDump();
    // The words are text: the thirteen letters on row 6, the name and the title line on row 3.
    std::string letters;
    for (char ch : textAt(t, 1, 6, 80))
        if (ch != ' ') letters += ch;
    EXPECT_EQ(letters, "Konzentration") << t.screenDump();
    const std::string top = textAt(t, 1, 3, 80);
    EXPECT_NE(top.find("TALVOREX 1.0"), std::string::npos) << t.screenDump();
    EXPECT_NE(top.find("Kopftraining"), std::string::npos) << t.screenDump();
    EXPECT_FALSE(t.waitFor("H A U P T M E N U E", 100ms)) << "the title did not wait for Return";

    int pid = t.programPid();
    const std::optional<double> before = cpuSeconds(pid);
    std::this_thread::sleep_for(1s);
    const std::optional<double> after = cpuSeconds(pid);
    ASSERT_TRUE(before && after) << "the program has ended\n" << t.screenDump();
    EXPECT_LT(*after - *before, 0.02) << "CPU seconds while the finished title waits 1 s";

    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    std::this_thread::sleep_for(200ms);
    const std::string menu = t.rawCapture();
    EXPECT_FALSE(t.showsPicture()) << menu;
    EXPECT_EQ(blockSymbols(menu), 0) << t.screenDump();

    // A resize makes the program repaint every cell from scratch: the screen must not change.
    std::string sock = t.paneFormat("#{socket_path}");
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 81 -y 25");
    std::this_thread::sleep_for(300ms);
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 80 -y 25");
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    EXPECT_EQ(settledCapture(t, 300ms, 3s), menu);
}

// A Return typed the moment the program starts, before it has even asked the terminal what it
// can do, passes the title as soon as it is drawn: no key typed ahead is lost.
TEST(EndToEndTitle, AReturnTypedAheadOfTheStartPassesTheTitle) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start("", TmuxSession::Title::Keep);
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
}

// A terminal that opens at 80x24 and ignores the request to resize itself shows the notice;
// enlarged, it shows the title, and Return leads on to the main menu.
TEST(EndToEndTitle, ATerminalEnlargedFromEightyByTwentyFourShowsTheTitleBeforeTheMainMenu) {
    TmuxSession t(80, 24);
    writeTimeFile(t.dir(), 1);  // a farewell of 60 ms
    t.start("", TmuxSession::Title::Keep);
    ASSERT_TRUE(t.waitFor("mindestens 80 x 25 Zeichen")) << t.screenDump();
    EXPECT_FALSE(t.showsPicture());
    runCommand("tmux -S '" + t.paneFormat("#{socket_path}") + "' resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(t.waitForPicture()) << t.screenDump();
    ASSERT_TRUE(t.waitFor("Kopftraining")) << t.screenDump();
    EXPECT_FALSE(t.waitFor("H A U P T M E N U E", 100ms));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    quitFromMainMenu(t);
}

// Made too small while the comets fly, the terminal keeps the notice (no frame is drawn over
// it), a Return typed at it is dropped, and once it is large enough again the title goes on and
// waits for a Return of its own.
TEST(EndToEndTitle, TooSmallDuringTheAnimationTheNoticeStaysAndAReturnTypedAtItIsDropped) {
    TmuxSession t;
    writeTimeFile(t.dir(), 1);  // a farewell of 60 ms
    t.start("", TmuxSession::Title::Keep);
    ASSERT_TRUE(t.waitForPicture()) << t.screenDump();
    const std::string sock = t.paneFormat("#{socket_path}");
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 80 -y 24");
    ASSERT_TRUE(t.waitFor("mindestens 80 x 25 Zeichen")) << t.screenDump();
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(100ms);
        const std::string shown = t.rawCapture();
        EXPECT_EQ(blockSymbols(shown), 0) << "a frame was drawn over the notice\n" << t.screenDump();
        EXPECT_NE(shown.find("mindestens 80 x 25 Zeichen"), std::string::npos) << t.screenDump();
    }
    t.keys("Enter");
    std::this_thread::sleep_for(200ms);
    runCommand("tmux -S '" + sock + "' resize-window -t e2e -x 80 -y 25");
    ASSERT_TRUE(t.waitForPicture()) << t.screenDump();
    ASSERT_TRUE(t.waitFor("Kopftraining")) << t.screenDump();
    EXPECT_FALSE(t.waitFor("H A U P T M E N U E", 500ms))
        << "the Return typed at the notice passed the title";
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    quitFromMainMenu(t);
}

TEST(EndToEndTitle, ASignalDuringTheTitleEndsTheProgramWithTheTerminalRestored) {
    TmuxSession t;
    writeTimeFile(t.dir(), 100);
    t.start("", TmuxSession::Title::Keep);
    ASSERT_TRUE(t.waitForPicture()) << t.screenDump();
    ::kill(t.programPid(), SIGTERM);
    ASSERT_TRUE(t.waitForExit(10s)) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 128 + SIGTERM);
    EXPECT_EQ(t.paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(t.paneFormat("#{cursor_flag}"), "1");
    EXPECT_FALSE(t.showsPicture()) << t.rawCapture();
    EXPECT_FALSE(std::filesystem::exists(t.dir() / "ERGEBNIS.TXT"));  // nothing of the start-up ran
}

}  // namespace
}  // namespace tvx::test
