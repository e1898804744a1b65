// The terminal backend draws into a pseudo-terminal that libvterm reads back: after each
// present every cell the terminal shows must be the TextScreen's cell. This catches what tests
// of the model cannot: a wrong colour pair, a missed refresh, the bottom-right cell.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"
#include "shell/dialogs.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "shell/start_screens.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"

namespace tvx {
namespace {

// How the terminal on the other side of the pseudo-terminal behaves beyond drawing.
struct TerminalTraits {
    bool answersSyncQuery = false;  // knows synchronized output (DEC mode 2026)
    bool honoursResize = false;     // obeys the xterm request to resize itself
};

class PseudoTerminal {
public:
    PseudoTerminal(int rows, int columns, TerminalTraits traits = {}) : traits_(traits) {
        std::setlocale(LC_ALL, "C.UTF-8");
        ::unsetenv("LINES");
        ::unsetenv("COLUMNS");
        struct winsize ws {};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(columns);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE)
                static_cast<PseudoTerminal*>(user)->cursorVisible_ = val->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
        reader_ = std::thread([this] { readMaster(); });
    }

    ~PseudoTerminal() {
        stop_ = true;
        ::close(slave_);
        reader_.join();
        ::close(master_);
        vterm_free(vt_);
    }

    int slave() const { return slave_; }
    // Bytes as the terminal sends them when keys are pressed.
    void typeBytes(std::string_view bytes) {
        [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

    // Feeds everything the backend wrote until the output has been quiet for a moment.
    void settle() {
        for (;;) {
            std::size_t before = received();
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            if (received() == before) break;
        }
        std::lock_guard lock(mutex_);
        if (resizedTo_) {
            vterm_set_size(vt_, resizedTo_->first, resizedTo_->second);
            resizedTo_.reset();
        }
        vterm_input_write(vt_, pending_.data(), pending_.size());
        pending_.clear();
        vterm_screen_flush_damage(screen_);
    }

    // Everything the backend has written so far; forget() starts afresh.
    std::string output() {
        std::lock_guard lock(mutex_);
        return all_;
    }
    void forget() {
        std::lock_guard lock(mutex_);
        all_.clear();
    }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }
    bool cursorVisible() const { return cursorVisible_; }
    // The shown characters of the whole terminal, row after row, as UTF-8.
    std::string text(int rows, int columns) const {
        std::string shown;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                uint32_t ch = cell(r, c).chars[0];
                appendUtf8(shown, ch ? static_cast<char32_t>(ch) : U' ');
            }
        return shown;
    }

private:
    std::size_t received() {
        std::lock_guard lock(mutex_);
        return total_;
    }
    // Answers the questions a terminal answers at once, as the backend waits for them.
    void answer(std::size_t from) {
        auto seen = [&](std::string_view what) {
            return all_.find(what, from > 16 ? from - 16 : 0) != std::string::npos;
        };
        if (traits_.answersSyncQuery && seen("\033[?2026$p") && !answeredSync_) {
            answeredSync_ = true;
            typeBytes("\033[?2026;2$y");
        }
        if (seen("\033[c") && !answeredAttributes_) {
            answeredAttributes_ = true;
            typeBytes("\033[?62;22c");
        }
        if (traits_.honoursResize && seen("\033[8;25;80t") && !resized_) {
            resized_ = true;
            struct winsize ws {};
            ws.ws_row = 25;
            ws.ws_col = 80;
            ::ioctl(master_, TIOCSWINSZ, &ws);
            resizedTo_ = {25, 80};
        }
    }
    void readMaster() {
        char buf[4096];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0) continue;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard lock(mutex_);
            std::size_t from = all_.size();
            pending_.append(buf, static_cast<std::size_t>(n));
            all_.append(buf, static_cast<std::size_t>(n));
            total_ += static_cast<std::size_t>(n);
            answer(from);
        }
    }

    TerminalTraits traits_;
    int master_ = -1, slave_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursorVisible_ = true;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string pending_, all_;
    std::size_t total_ = 0;
    bool answeredSync_ = false, answeredAttributes_ = false, resized_ = false;
    std::optional<std::pair<int, int>> resizedTo_;
};

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

int colourIndex(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

// Compares all 2000 cells: character, foreground and background, and the cursor.
::testing::AssertionResult terminalShows(const PseudoTerminal& pty, const TextScreen& screen,
                                         int rowOffset = 0, int columnOffset = 0) {
    for (int r = 1; r <= kScreenRows; ++r) {
        for (int c = 1; c <= kScreenColumns; ++c) {
            const Cell& want = screen.cell(c, r);
            VTermScreenCell got = pty.cell(r + rowOffset, c + columnOffset);
            char32_t glyph = kCp437ToUnicode[want.ch];
            CursesColour colour = cursesColourFor(want.fg, want.bg, 256);
            if (got.chars[0] != glyph && !(glyph == U' ' && got.chars[0] == 0))
                return ::testing::AssertionFailure()
                       << "(" << c << ", " << r << ") shows U+" << std::hex << got.chars[0]
                       << " instead of U+" << static_cast<std::uint32_t>(glyph);
            if (colourIndex(got.fg) != colour.fg || colourIndex(got.bg) != colour.bg)
                return ::testing::AssertionFailure()
                       << "(" << c << ", " << r << ") has colours " << colourIndex(got.fg) << " on "
                       << colourIndex(got.bg) << " instead of " << colour.fg << " on " << colour.bg;
        }
    }
    if (pty.cursorVisible() != screen.cursorVisible())
        return ::testing::AssertionFailure() << "cursor visibility differs";
    if (screen.cursorVisible()) {
        VTermPos p = pty.cursor();
        if (p.row + 1 != screen.cursorRow() + rowOffset || p.col + 1 != screen.cursorColumn() + columnOffset)
            return ::testing::AssertionFailure() << "cursor at (" << p.col + 1 << ", " << p.row + 1 << ")";
    }
    return ::testing::AssertionSuccess();
}

// A screen drawn by the program on the virtual console.
TextScreen drawOn(void (*draw)(Session&)) {
    test::Driver d;
    d.start([draw](Session& s) {
        draw(s);
        readKey(s);
        return 0;
    });
    return d.screen();
}

TEST(TerminalCheck, EveryCellOfEveryPresentReachesTheTerminal) {
    std::vector<TextScreen> screens;
    {
        test::Driver d;
        d.start(test::runCalibratedProgram);
        expectText(d.screen(), 32, 4, "H A U P T M E N U E");
        screens.push_back(d.screen());
        d.type("i");
        expectText(d.screen(), 27, 5, "      TALVOREX 1.0");
        screens.push_back(d.screen());
        d.type("x");
        d.press(key::kEsc);
        expectText(d.screen(), 28, 9, "Programm wirklich beenden?");
        screens.push_back(d.screen());
    }
    screens.push_back(drawOn([](Session& s) { confirmAbort(s, 'm'); }));
    screens.push_back(drawOn([](Session& s) {
        wholeScreen(s);
        showBannerScreen(s, 1, 2, 25, "* Mathe ist schööön ** Mathe ist schööön **"_cp);
    }));
    screens.push_back(drawOn([](Session& s) {
        wholeScreen(s);
        showVerseScreen(s, 1, 2, "Verse_Kopfr");
        showCursor(s);
        gotoXY(s, 40, 12);
    }));
    TextScreen colours;
    for (int r = 1; r <= kScreenRows; ++r)
        for (int c = 1; c <= kScreenColumns; ++c) {
            colours.setForeground((c - 1) % 16);
            colours.setBackground((r - 1) % 8);
            colours.writeChar(static_cast<std::uint8_t>((r * 80 + c) % 256));
        }
    colours.setCursorShape(50, 0);
    screens.push_back(colours);  // all 16 foregrounds, 8 backgrounds, 256 glyphs
    TextScreen corner;
    corner.gotoXY(80, 25);
    corner.setBackground(4);
    corner.setForeground(14);
    corner.writeChar('X');  // the bottom-right cell; the model scrolls, as the PC did
    corner.setWindow(70, 25, 80, 25);
    corner.gotoXY(11, 1);
    corner.setCursorShape(50, 0);
    screens.push_back(corner);

    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    for (std::size_t i = 0; i < screens.size(); ++i) {
        backend.present(screens[i]);
        pty.settle();
        EXPECT_TRUE(terminalShows(pty, screens[i])) << "screen " << i;
    }
    backend.restore();
}

TEST(TerminalCheck, BottomRightCellIsDrawn) {
    TextScreen s;
    s.setCursorShape(50, 0);
    // Fill the last row with the cursor kept off the last cell, then the last cell itself.
    s.setWindow(1, 25, 80, 25);
    s.setBackground(2);
    s.setForeground(15);
    s.clear();
    s.write(std::string(79, '-'));
    s.setWindow(80, 25, 80, 25);
    s.setBackground(4);
    s.setForeground(14);
    s.write("Z");  // scrolls the one-cell window: the cell becomes a blank on red
    s.setWindow(1, 1, 79, 25);
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s));
    EXPECT_EQ(colourIndex(pty.cell(25, 80).bg), 1);  // red is ANSI 1
    backend.restore();
}

TEST(TerminalCheck, ALargerTerminalShowsTheScreenCentred) {
    TextScreen s = drawOn([](Session& s) { confirmAbort(s, 'w'); });
    PseudoTerminal pty(31, 100);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s, 3, 10));
    backend.restore();
}

TEST(TerminalCheck, ASmallerTerminalShowsANoticeInsteadOfAHalfScreen) {
    TextScreen s = drawOn([](Session& s) { confirmAbort(s, 'w'); });
    PseudoTerminal pty(20, 60);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    std::string shown = pty.text(20, 60);
    EXPECT_NE(shown.find("mindestens 80 x 25 Zeichen"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Jetzt: 60 x 20."), std::string::npos) << shown;
    // Keys typed now would act on a screen nobody sees: they wait.
    pty.typeBytes("i");
    std::deque<std::uint8_t> keys;
    backend.waitForKeys(keys, backend.nowNs() + 150'000'000);
    EXPECT_TRUE(keys.empty());
    backend.restore();
}

// A terminal one row or column short is asked once to resize itself; the notice shows only
// when it does not.
TEST(TerminalCheck, ATooSmallTerminalIsAskedOnceToResizeItself) {
    const struct {
        int rows, columns;
        bool honoursResize;
        std::size_t requests;
        bool notice;
    } cases[] = {
        {24, 80, false, 1, true},  {25, 79, false, 1, true},   {24, 80, true, 1, false},
        {25, 80, false, 0, false}, {30, 100, false, 0, false},
    };
    TextScreen s = drawOn([](Session& s) { confirmAbort(s, 'w'); });
    TextScreen changed = s;
    changed.write("x");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.columns << "x" << c.rows << (c.honoursResize ? " obeying" : ""));
        PseudoTerminal pty(c.rows, c.columns, {.honoursResize = c.honoursResize});
        TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
        backend.present(s);
        backend.present(changed);
        pty.settle();
        EXPECT_EQ(occurrences(pty.output(), "\033[8;25;80t"), c.requests);
        std::string shown = pty.text(std::max(c.rows, 25), std::max(c.columns, 80));
        EXPECT_EQ(shown.find("mindestens 80 x 25 Zeichen") != std::string::npos, c.notice) << shown;
        if (!c.notice) {
            const int rowOffset = (std::max(c.rows, 25) - 25) / 2,
                      columnOffset = (std::max(c.columns, 80) - 80) / 2;
            EXPECT_TRUE(terminalShows(pty, changed, rowOffset, columnOffset));
        }
        backend.restore();
    }
}

// A terminal that knows synchronized output gets every frame inside its brackets, in one
// piece; one that does not is sent none of it.
TEST(TerminalCheck, FramesGoInsideSynchronizedOutputBracketsOnlyWhereTheTerminalHasThem) {
    TextScreen s = drawOn([](Session& s) { confirmAbort(s, 'w'); });
    for (bool sync : {true, false}) {
        SCOPED_TRACE(sync);
        PseudoTerminal pty(25, 80, {.answersSyncQuery = sync});
        TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
        EXPECT_EQ(backend.synchronizedOutput(), sync);
        pty.settle();
        pty.forget();
        backend.present(s);
        pty.settle();
        std::string frame = pty.output();
        EXPECT_TRUE(terminalShows(pty, s));
        if (sync) {
            EXPECT_EQ(frame.rfind("\033[?2026h", 0), 0u) << "the frame starts with the opening bracket";
            EXPECT_EQ(frame.find("\033[?2026l"), frame.size() - 8) << "and ends with the closing one";
        } else {
            EXPECT_EQ(frame.find("2026"), std::string::npos);
        }
        backend.restore();
    }
}

// One echoed key costs a few bytes: the cell itself, no repainting and no colour reset.
TEST(TerminalCheck, AnEchoedKeySendsOnlyItsCell) {
    TextScreen s = drawOn([](Session& s) { confirmAbort(s, 'w'); });
    s.setCursorShape(7, 7);
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(s);
    pty.settle();
    pty.forget();
    s.write("5");
    backend.present(s);
    pty.settle();
    EXPECT_TRUE(terminalShows(pty, s));
    EXPECT_LE(pty.output().size(), 25u) << pty.output();
    backend.restore();
}

TEST(TerminalSync, TheAnswerToTheStartUpQueryIsRead) {
    const struct {
        const char* received;
        bool complete, supported;
        const char* typedAhead;
    } cases[] = {
        {"\033[?2026;2$y\033[?62;22c", true, true, ""},
        {"\033[?2026;1$y\033[?1;2c", true, true, ""},
        {"\033[?2026;0$y\033[?1;2c", true, false, ""},  // the terminal does not know the mode
        {"\033[?2026;4$y\033[?6c", true, false, ""},    // permanently off
        {"\033[?1;2c", true, false, ""},                // DECRQM ignored, the attributes came
        {"\033[?2026;2$y", false, true, ""},            // the attributes still to come
        {"\033[?2026;2", false, false, ""},             // cut short
        {"x\033[?12026;2$y\033[?6", false, false, "x"},
        // Keys typed before the start stay keys, around and between the answers.
        {"\r\033[?2026;2$yab\033[?62;22c\r", true, true, "\rab\r"},
        {"\r", false, false, "\r"},
    };
    for (const auto& c : cases) {
        SyncQueryReply r = parseSyncQueryReply(c.received);
        EXPECT_EQ(r.complete, c.complete) << c.received + 1;
        EXPECT_EQ(r.syncSupported, c.supported) << c.received + 1;
        EXPECT_EQ(r.typedAhead, c.typedAhead) << c.received + 1;
    }
}

struct KeyCase {
    const char* bytes;
    std::vector<int> codes;
};

// What the terminal sends for a key press becomes the PC key codes the program expects.
TEST(TerminalKeys, TerminalInputArrivesAsPcKeyCodes) {
    const KeyCase cases[] = {
        {"a", {'a'}},
        {"\r", {key::kReturn}},
        {"\x7f", {key::kBackspace}},
        {"\xc3\xa4", {0x84}},          // ä
        {"\xc3\x9f", {key::kSharpS}},  // ß
        {"\xc3\x96", {0x99}},          // Ö
        {"\xe2\x82\xac", {}},          // € has no CP437 code: dropped
        {"\033OA", {0, key::kUp}},
        {"\033OD", {0, key::kLeft}},
        {"\033[5~", {0, key::kPgUp}},
        {"\033[3~", {0, key::kDel}},
        {"\033OP", {0, key::kF1}},
        {"\033Op", {'0'}},  // the keypad in application mode, NumLock on
        {"\033Oy", {'9'}},
        {"\033Ok", {'+'}},
        {"\033Om", {'-'}},
        {"\033Oj", {'*'}},
        {"\033Oo", {'/'}},
        {"\033OM", {key::kReturn}},
        {"\033", {key::kEsc}},
    };
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.setNumLock(true);
    backend.present(TextScreen{});
    for (const KeyCase& c : cases) {
        pty.typeBytes(c.bytes);
        std::deque<std::uint8_t> keys;
        std::int64_t start = (backend.nowNs() / 1000000);
        backend.waitForKeys(keys, start + 300);
        EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), c.codes)
            << "bytes " << c.bytes + (c.bytes[0] == 27);
    }
    backend.restore();
}

TEST(TerminalKeys, EscAloneIsRecognisedWithinAboutTwentyFiveMilliseconds) {
    PseudoTerminal pty(25, 80);
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false});
    backend.present(TextScreen{});
    std::deque<std::uint8_t> keys;
    pty.typeBytes("\033");
    std::int64_t start = (backend.nowNs() / 1000000);
    backend.waitForKeys(keys, start + 1000);
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{key::kEsc});
    EXPECT_LT((backend.nowNs() / 1000000) - start, 150);
    backend.restore();
}

TEST(TerminalColours, EightColourTerminalsShowBrightForegroundsInBold) {
    const struct {
        int pcFg, pcBg, colours;
        CursesColour want;
    } cases[] = {
        {1, 4, 256, {4, 1, false}},                                // blue on red: ANSI order swaps them
        {3, 6, 256, {6, 3, false}},                                // cyan on brown
        {9, 0, 256, {12, 0, false}},                               // light blue
        {15, 7, 16, {15, 7, false}}, {14, 1, 8, {3, 4, true}},     // yellow is bold brown
        {8, 0, 8, {0, 0, true}},     {7, 15, 256, {7, 7, false}},  // a background above 7 keeps its low bits
    };
    for (const auto& c : cases) {
        CursesColour got = cursesColourFor(c.pcFg, c.pcBg, c.colours);
        EXPECT_EQ(got.fg, c.want.fg) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
        EXPECT_EQ(got.bg, c.want.bg) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
        EXPECT_EQ(got.bold, c.want.bold) << c.pcFg << "/" << c.pcBg << "@" << c.colours;
    }
}

}  // namespace
}  // namespace tvx
