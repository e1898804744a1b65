// SPDX-License-Identifier: GPL-3.0-or-later
// The console backend of the product: a real terminal, driven by its terminfo entry.
//
// The terminal is drawn only at the present points, just before the program waits, as one
// frame: only the cells that changed, from the program's own cells with the terminal's own
// strings, in one write, inside synchronized-output brackets where the terminal has them.
// Waiting blocks in poll(2) without CPU, with deadlines as an absolute timerfd beside the
// terminal and the signal wake-up pipe. Signals only set a flag and wake it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/picture_layout.h"
#include "console/terminal_input.h"
#include "console/terminal_output.h"
#include "console/terminal_steps.h"
#include "console/terminal_terminfo.h"
#include "console/unique_fd.h"

namespace tvx {

struct TerminalOptions {
    int inFd = 0;
    int outFd = 1;
    const char* termName = nullptr;  // nullptr: $TERM
    bool handleSignals = true;       // SIGINT/QUIT/TERM/HUP/WINCH/TSTP, SIGPIPE and the crash handler
    // How long the start-up queries may wait for the terminal's answers.
    int queryTimeoutMs = 100;
};

// What the start-up exchange asks: synchronized output unless terminfo tells already, graphics
// and the cell size only outside multiplexers and the Linux console, which draw no pixels (and
// may show what they do not understand), the cell size only when the kernel does not know it.
// Empty: nothing worth asking.
std::string terminalQueries(bool askSync, bool askGraphics, bool askCellSize);

// How the picture reaches the terminal.
enum class PictureProtocol { Symbols, Kitty, Iterm2, Sixel };
// From the terminal's answers when it gave them (kitty, then iTerm2 by its environment, then
// sixel), else from what the environment suggests; always symbols inside a multiplexer.
PictureProtocol choosePictureProtocol(const TerminalReply& reply, bool inMultiplexer,
                                      PictureProtocol environmentGuess);

class TerminalBackend final : public Backend {
public:
    // Takes the terminal over step by step (signal handlers, the terminal's entry and a
    // descriptor of its own, its modes, the start-up queries, the screen, the crash restore,
    // the clock); a step that fails gives back what the ones before it took.
    explicit TerminalBackend(const TerminalOptions& options = {});
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const TextScreen& screen) override;
    void waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) override;
    void sleepUntil(std::int64_t deadlineNs) override;
    std::int64_t nowNs() override;
    LocalTime localTime() override;
    std::uint64_t seed() override;
    void setNumLock(bool on) override;
    int pendingSignal() override;
    // Pictures: kitty, iTerm2 or sixel graphics where the terminal has them, Unicode symbols in
    // colour with the picture's texts as characters otherwise (always inside tmux). In
    // terminal_picture.cpp.
    bool canShowPictures() override;
    void waitForPictureRoom() override;
    void showPicture(const Picture& picture) override;
    void removePicture() override;

    // Whether frames go out inside synchronized-output brackets (DEC private mode 2026).
    bool synchronizedOutput() const { return sync_; }
    // What the terminal answered at start-up.
    const TerminalReply& terminalReply() const { return reply_; }

    // Leaves the program's screen and gives the terminal back as it was, as far as it takes
    // what that needs within half a second. Safe to call more than once, and from every way out.
    void restore();
    // The program's last lines on stderr, after restore: within the same bound, since stderr
    // is the terminal as a rule.
    void report(std::string_view text);

private:
    // The steps of the start.
    void loadTerminal(const char* termName);
    void probeTerminal(const char* termName);
    void startScreen();
    void startClock();
    std::string enterSequence() const;
    std::string leaveSequence() const;

    // Drawing.
    void draw();
    bool fits() const;
    void readSize();
    bool askForFullSize();
    void drawTooSmallNotice();
    void clearTerminal();
    void writeFrame(const std::string& body);
    void writePictureFrame(std::string_view bytes);
    void writeBracketed(std::string_view bytes, std::size_t bracketedFrom);
    // True when the terminal is 80x25 or larger, asked once to become so each time it turns out
    // too small; else the too-small notice is drawn.
    bool roomForScreen();

    // Input: one decoder for the keys and the terminal's answers.
    bool readInput();
    void takeInput(std::deque<std::uint8_t>* keys, bool escapeTimedOut);
    bool answerMayFollow();
    bool inputWithin(std::int64_t ns);
    void readAvailableKeys(std::deque<std::uint8_t>& keys);
    // Keys typed while the too-small notice stood for the picture: they did not see it.
    void dropTypedKeys();
    // A late answer counts as if it had come in time: the picture takes what it allows.
    void takeLateReply(const TerminalReply& late);
    void answersCameLate();

    // Waiting and what wakes it.
    void handleWakeups();
    void onResize();
    void suspend();
    void block(std::int64_t deadlineNs, bool wantInput);
    void hangUp();

    // Pictures.
    struct CellSize {
        int width = 0, height = 0;
    };
    bool picturesPossible() const;  // on a terminal large enough
    bool redrawPicture();           // after a resize; false when no picture is shown
    void drawPicture();
    CellSize pictureCellSize() const;
    bool drawSixelPicture(CellSize cell);
    void prepareCanvas(const PictureLayout& layout, int mode, CellSize cell);
    std::string symbolRows(const PictureLayout& layout, std::string_view printed);
    void showPictureNotice();

    struct PictureState;
    struct PictureStateDeleter {
        void operator()(PictureState* state) const;
    };
    std::unique_ptr<PictureState, PictureStateDeleter> picture_;

    TerminalOptions options_;
    // The steps, in the order they are taken; each ends with what it took.
    std::optional<SignalHandlers> signals_;
    std::optional<Terminfo> terminfo_;
    std::optional<TerminalDescriptor> in_, out_;
    std::optional<TerminalModes> modes_;
    std::optional<ScreenSession> screen_;
    std::optional<CrashRestore> crash_;
    UniqueFd timer_;
    std::optional<TimerSlack> slack_;

    DrawingStrings strings_;
    std::optional<GlyphTable> glyphs_;
    std::optional<CellPainter> painter_;
    KeyTable keys_;
    bool utf8_ = true;
    int rows_ = 24, columns_ = 80;

    TerminalReply reply_;
    bool inMultiplexer_ = false;           // tmux or screen: no pixels, symbols only
    std::int64_t lateAnswersUntilNs_ = 0;  // answers may still come until then
    std::string input_;                    // what the terminal sent that is not decoded yet
    bool answerPending_ = false;           // it is the start of an answer
    std::string body_, frame_;
    std::optional<TextScreen> shown_;
    std::optional<TextScreen> given_;  // what the terminal shows, at givenOrigin_; nullopt: unknown
    std::pair<int, int> givenOrigin_{0, 0};
    bool active_ = false;
    bool numLock_ = false;
    bool hungUp_ = false;
    bool sync_ = false;
    bool tooSmall_ = false;
    bool pictureNotice_ = false;  // the too-small notice stands for the picture or the one to come
    bool askedForSize_ = false;
    bool wakeReadable_ = false;
    bool inputReadable_ = false;  // the last wait saw input
    std::int64_t armedNs_ = -1;
    std::optional<int> consoleLeds_;  // the Linux console's keyboard flags before we started
    std::uint64_t seedCounter_ = 0;

    // The steps the methods rely on: the constructor takes every one or throws, and restore()
    // gives back the modes and the screen only when the backend stops being active.
    int terminalIn() const { return in_->get(); }
    int terminalOut() const { return out_->get(); }
    const Terminfo& entry() const { return *terminfo_; }
    TerminalModes& modes() { return *modes_; }
    ScreenSession& screenSession() { return *screen_; }
    CellPainter& painter() { return *painter_; }
};

}  // namespace tvx
