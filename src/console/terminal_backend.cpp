// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_backend.h"

#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/display_width.h"

namespace tvx {

namespace {

// ---- the start-up queries -----------------------------------------------------------------
// Asked once, in one write, before the screen starts. A terminal that knows DEC private mode
// 2026 holds its display between the brackets, so a frame never shows half drawn. The kitty
// graphics query is answered only where that protocol is known; CSI 16 t and 14 t give the
// cell size and the text area in pixels; XTSMGRAPHICS the largest sixel image. The DA1
// request goes last: every terminal answers it, in order, so its answer ends the wait early,
// and it names sixel graphics as attribute 4.
constexpr char kSyncQuery[] = "\033[?2026$p";
constexpr char kKittyQuery[] = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr char kCellSizeQuery[] = "\033[16t\033[14t";
constexpr char kSixelSizeQuery[] = "\033[?2;1;0S";
constexpr char kAttributesQuery[] = "\033[c";
// Answers that come after the bounded wait are still taken in, not seen as keys, for this long.
constexpr std::int64_t kLateAnswersNs = 3'000'000'000;
constexpr std::size_t kBracketedFrame = 128;
// The xterm window operation that asks the terminal to resize itself to 25 rows, 80 columns.
constexpr char kResizeRequest[] = "\033[8;25;80t";
// What follows an Esc within this belongs to its sequence; after it, the Esc is the key.
constexpr std::int64_t kEscapeDelayNs = 25'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

const char* const kTooSmall[] = {
    "Das Terminal ist zu klein.",
    "TALVOREX braucht mindestens 80 x 25 Zeichen.",
    "Bitte das Fenster größer ziehen oder die Schrift verkleinern.",
};

bool startsWith(const char* text, std::string_view prefix) {
    return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

DrawingStrings drawingStrings(const Terminfo& ti) {
    DrawingStrings d;
    d.resetAttributes = ti.text("sgr0");
    d.bold = ti.text("bold");
    d.reverse = ti.text("rev");
    d.clear = ti.text("clear");
    d.hideCursor = ti.text("civis");
    d.showCursor = ti.text("cnorm");
    d.autoMarginsOff = ti.text("rmam");
    d.autoMarginsOn = ti.text("smam");
    d.autoMargins = ti.flag("am");
    d.deferredWrap = ti.flag("xenl");
    d.cursorLeft = ti.text("cub1");
    // Erased cells take the current background only where the terminal erases so.
    if (ti.flag("bce") && ti.raw("ech") != nullptr) {
        d.eraseCharacters = [&ti](int count) { return ti.text("ech", count); };
        d.eraseToLineEnd = ti.text("el");
    }
    // Each place formatted once: tiparm looks its string up anew on every call.
    d.cursorTo = [&ti, known = std::make_shared<std::unordered_map<int, std::string>>()](int row,
                                                                                         int column) {
        auto [at, added] = known->try_emplace(row * 4096 + column);
        if (added) at->second = ti.text("cup", row, column);
        return at->second;
    };
    if (ti.raw("cuf") != nullptr) d.cursorRight = [&ti](int columns) { return ti.text("cuf", columns); };
    const bool ansi = ti.raw("setaf") != nullptr && ti.raw("setab") != nullptr;
    const bool pc = !ansi && ti.raw("setf") != nullptr && ti.raw("setb") != nullptr;
    const int colours = ti.number("colors");
    if (colours < 8 || !(ansi || pc)) return d;
    d.colours = colours;
    for (int n = 0; n < std::min(colours, 16); ++n)
        d.foreground[static_cast<std::size_t>(n)] =
            ansi ? ti.text("setaf", n) : ti.text("setf", ansiForPc(n));
    for (int n = 0; n < 8; ++n)
        d.background[static_cast<std::size_t>(n)] =
            ansi ? ti.text("setab", n) : ti.text("setb", ansiForPc(n));
    return d;
}

}  // namespace

std::string terminalQueries(bool askSync, bool askGraphics, bool askCellSize) {
    std::string queries;
    if (askSync) queries += kSyncQuery;
    if (askGraphics) {
        queries += kKittyQuery;
        if (askCellSize) queries += kCellSizeQuery;
        queries += kSixelSizeQuery;
    }
    if (!askSync && !askGraphics) return queries;
    return queries + kAttributesQuery;
}

PictureProtocol choosePictureProtocol(const TerminalReply& reply, bool inMultiplexer,
                                      PictureProtocol environmentGuess) {
    if (inMultiplexer) return PictureProtocol::Symbols;
    if (!reply.complete) return environmentGuess;
    if (reply.kitty) return PictureProtocol::Kitty;
    // iTerm2 answers neither query for its own protocol: its environment names it.
    if (environmentGuess == PictureProtocol::Iterm2) return PictureProtocol::Iterm2;
    if (reply.sixel) return PictureProtocol::Sixel;
    return PictureProtocol::Symbols;
}

// ---- the start, step by step --------------------------------------------------------------

TerminalBackend::TerminalBackend(const TerminalOptions& options) : options_(options) {
    clearEndSignal();  // a terminal of its own starts without an end asked for
    const char* termName = options_.termName ? options_.termName : std::getenv("TERM");
    if (options_.handleSignals) signals_.emplace();
    loadTerminal(termName);
    modes_.emplace(terminalIn());
    probeTerminal(termName);
    startScreen();
    if (options_.handleSignals)
        crash_.emplace(terminalIn(), terminalOut(), modes().shellModes(), leaveSequence(), sync_);
    startClock();
    active_ = true;
}

// The terminal's entry, its strings and key sequences, and descriptors of the terminal of the
// program's own.
void TerminalBackend::loadTerminal(const char* termName) {
    terminfo_.emplace(termName, options_.outFd);
    sync_ = entry().raw("Sync") != nullptr;
    strings_ = drawingStrings(*terminfo_);
    utf8_ = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    glyphs_.emplace(utf8_);
    painter_.emplace(strings_, *glyphs_);
    // The keypad's digits and operators first, whatever the entry calls those keys.
    keys_.addKeypadSequences();
    for (const TerminfoKey& k : terminfoKeys())
        if (const char* sequence = entry().raw(k.capability)) keys_.add(sequence, k.meaning);
    keys_.addCommonSequences();
    in_.emplace(options_.inFd);
    out_.emplace(options_.outFd);
    if (entry().number("lines") > 0 && entry().number("cols") > 0) {
        rows_ = entry().number("lines");
        columns_ = entry().number("cols");
    }
    readSize();
}

// The start-up queries, with the program's modes on, so that neither the answers nor keys
// typed meanwhile are echoed. The keys stay in the input, for the decoder, in their order.
void TerminalBackend::probeTerminal(const char* termName) {
    // Multiplexers draw no pixels and may take what they do not know for a window title; the
    // Linux console might print it.
    inMultiplexer_ = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr ||
                     startsWith(termName, "screen") || startsWith(termName, "tmux");
    const bool askGraphics = !inMultiplexer_ && !startsWith(termName, "linux");
    struct winsize ws {};
    const bool kernelKnowsPixels =
        ::ioctl(terminalOut(), TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0;
    const std::string queries = terminalQueries(!sync_, askGraphics, !kernelKnowsPixels);
    if (queries.empty() || options_.queryTimeoutMs <= 0) return;
    const std::int64_t deadline = monotonicNs() + std::int64_t{options_.queryTimeoutMs} * 1'000'000;
    if (!writeAll(terminalOut(), queries, deadline)) return;
    while (!reply_.complete) {
        const std::int64_t left = deadline - monotonicNs();
        if (left <= 0) break;
        pollfd fd{terminalIn(), POLLIN, 0};
        const int n = ::poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || (fd.revents & POLLIN) == 0 || !readInput()) break;
        reply_ = parseTerminalReply(input_);
    }
    sync_ = sync_ || reply_.syncSupported;
    // Answers that were not all in by the wait's end may still come: the decoder takes them.
    if (!reply_.complete) lateAnswersUntilNs_ = monotonicNs() + kLateAnswersNs;
    input_ = std::move(reply_.typedAhead) + reply_.unfinished;
    reply_.typedAhead.clear();
    reply_.unfinished.clear();
}

void TerminalBackend::startScreen() {
    screen_.emplace(terminalOut(), enterSequence(), leaveSequence());
    if (!screenSession().enter()) hangUp();
    painter().forget(true);
}

void TerminalBackend::startClock() {
    timer_.reset(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
    slack_.emplace();
    int leds = 0;
    if (::ioctl(terminalIn(), KDGKBLED, &leds) == 0) consoleLeds_ = leds;
}

// The alternate screen and the keypad in application mode.
std::string TerminalBackend::enterSequence() const { return entry().text("smcup") + entry().text("smkx"); }

// The terminal's colours and attributes, a visible cursor, the keypad as it was and the main
// screen; a terminal without one keeps the picture, with the cursor below it.
std::string TerminalBackend::leaveSequence() const {
    std::string leave =
        entry().text("op") + strings_.resetAttributes + strings_.showCursor + entry().text("rmkx");
    const std::string mainScreen = entry().text("rmcup");
    return leave + (mainScreen.empty() ? entry().text("cup", rows_ - 1, 0) : mainScreen);
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
    if (!active_) return;
    removePicture();
    active_ = false;
    crash_.reset();
    setNumLock(false);
    // A frame given up may have stopped inside a sequence: CAN ends it first. What is written
    // last goes within a bound: a terminal that takes nothing must not keep the program from
    // ending.
    std::string last;
    if (hungUp_) last = sync_ ? "\x18" + std::string(kSyncEnd) : "\x18";
    last += leaveSequence();
    screenSession().leave(last, hungUp_ ? monotonicNs() : monotonicNs() + ScreenSession::kRestoreBoundNs);
    modes_.reset();
}

void TerminalBackend::report(std::string_view text) {
    if (!text.empty())
        writeShared(STDERR_FILENO, text,
                    hungUp_ ? monotonicNs() : monotonicNs() + ScreenSession::kRestoreBoundNs);
}

// ---- drawing -------------------------------------------------------------------------------

void TerminalBackend::present(const TextScreen& screen) {
    shown_ = screen;
    draw();
}

bool TerminalBackend::fits() const { return columns_ >= kScreenColumns && rows_ >= kScreenRows; }

void TerminalBackend::readSize() {
    struct winsize ws {};
    if (::ioctl(terminalOut(), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        columns_ = ws.ws_col;
    }
    painter().setSize(rows_, columns_);
}

// Asks the terminal to make itself 80x25 and gives it a moment; true when it did.
bool TerminalBackend::askForFullSize() {
    if (!writeAll(terminalOut(), kResizeRequest, -1)) {
        hangUp();
        return false;
    }
    const std::int64_t deadline = monotonicNs() + 200'000'000;
    for (;;) {
        takeResize();
        readSize();
        if (fits()) {
            given_.reset();
            return true;
        }
        std::int64_t left = deadline - monotonicNs();
        if (left <= 0 || pendingSignal() != 0) return false;
        pollfd fd{wakeDescriptor(), POLLIN, 0};
        ::poll(&fd, fd.fd >= 0 ? 1 : 0, static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 10)));
    }
}

void TerminalBackend::drawTooSmallNotice() {
    given_.reset();
    body_.clear();
    painter().cursor(body_, false);
    painter().clear(body_);
    std::vector<std::string> notice(std::begin(kTooSmall), std::end(kTooSmall));
    notice.push_back("Jetzt: " + std::to_string(columns_) + " x " + std::to_string(rows_) + ".");
    const int rows = static_cast<int>(notice.size());
    for (int i = 0; i < rows; ++i) {
        const std::string& line = notice[static_cast<std::size_t>(i)];
        const int width = static_cast<int>(displayWidth(line));
        painter().moveTo(body_, rows_ > rows ? (rows_ - rows) / 2 + i : i,
                         columns_ > width ? (columns_ - width) / 2 : 0);
        painter().text(body_, terminalText(line, utf8_), width);
    }
    writeFrame(body_);
}

// Blanks the terminal for real: it is drawn anew, every cell.
void TerminalBackend::clearTerminal() {
    given_.reset();
    body_.clear();
    painter().cursor(body_, false);
    painter().clear(body_);
    writeFrame(body_);
}

// A frame leaves in one write. A few cells go in one short write that no terminal splits;
// brackets would double them.
void TerminalBackend::writeFrame(const std::string& body) {
    if (!body.empty()) writeBracketed(body, kBracketedFrame);
}

// One write, inside synchronized-output brackets where the terminal has them and the bytes are
// at least `bracketedFrom` long.
void TerminalBackend::writeBracketed(std::string_view bytes, std::size_t bracketedFrom) {
    if (hungUp_) return;
    if (sync_ && bytes.size() >= bracketedFrom) {
        frame_.assign(kSyncBegin);
        frame_ += bytes;
        frame_ += kSyncEnd;
        bytes = frame_;
    }
    if (!writeAll(terminalOut(), bytes, -1)) hangUp();
}

// A frame of the picture leaves in one piece, inside synchronized-output brackets where the
// terminal has them, so it never shows half drawn. It is written past the painter.
void TerminalBackend::writePictureFrame(std::string_view bytes) {
    painter().forget();
    writeBracketed(bytes, 0);
}

bool TerminalBackend::roomForScreen() {
    if (!fits()) {
        // Asked once each time the terminal turns out too small, not at every present.
        bool resized = false;
        if (!askedForSize_) {
            askedForSize_ = true;
            resized = askForFullSize();
        }
        if (!resized) {
            tooSmall_ = true;
            drawTooSmallNotice();
            return false;
        }
    }
    askedForSize_ = false;
    tooSmall_ = false;
    return true;
}

void TerminalBackend::draw() {
    if (!active_ || !shown_ || hungUp_) return;
    const TextScreen& shown = *shown_;
    if (!roomForScreen()) return;
    const int left = (columns_ - kScreenColumns) / 2, top = (rows_ - kScreenRows) / 2;
    const bool all = !given_ || givenOrigin_ != std::pair{left, top};
    const bool cursorVisible = shown.cursorVisible();
    body_.clear();
    if (!cursorVisible) painter().cursor(body_, false);
    static const TextScreen blank;
    const TextScreen* before = all ? nullptr : &*given_;
    if (all && painter().clear(body_)) before = &blank;
    painter().paint(body_, shown, before, top, left);
    if (cursorVisible) {
        painter().moveTo(body_, top + shown.cursorRow() - 1, left + shown.cursorColumn() - 1);
        painter().cursor(body_, true);
    }
    given_ = shown_;
    givenOrigin_ = {left, top};
    writeFrame(body_);
}

// ---- input ---------------------------------------------------------------------------------

// What the terminal has sent, without waiting; true when something came.
bool TerminalBackend::readInput() {
    bool got = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(terminalIn(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return got;  // nothing more now; a hang-up shows in the wait
        input_.append(buf, static_cast<std::size_t>(n));
        got = true;
        if (static_cast<std::size_t>(n) < sizeof buf) return got;
    }
}

// Decodes what has come: keys go to `keys` (dropped without it), answers into the reply. The
// start of a sequence still arriving stays.
void TerminalBackend::takeInput(std::deque<std::uint8_t>* keys, bool escapeTimedOut) {
    TerminalReply late;
    bool answered = false;
    const DecodeOptions options{numLock_, escapeTimedOut, utf8_};
    std::size_t at = 0;
    answerPending_ = false;
    while (at < input_.size()) {
        const InputPiece p = decodeInput(std::string_view(input_).substr(at), keys_, options, late);
        if (p.kind == InputPiece::Kind::Unfinished) {
            answerPending_ = p.answerPrefix;
            break;
        }
        at += p.length;
        answered = answered || p.kind == InputPiece::Kind::Answer;
        if (p.kind == InputPiece::Kind::Key && keys != nullptr)
            for (int i = 0; i < p.key.count; ++i) keys->push_back(p.key.codes[static_cast<std::size_t>(i)]);
    }
    input_.erase(0, at);
    if (answered) takeLateReply(late);
}

// While the answers to the start-up queries may still come, the start of one waits for its
// rest beyond the escape delay.
bool TerminalBackend::answerMayFollow() {
    if (lateAnswersUntilNs_ != 0 && monotonicNs() >= lateAnswersUntilNs_) lateAnswersUntilNs_ = 0;
    return answerPending_ && lateAnswersUntilNs_ != 0;
}

// True when input comes within `ns` (0: is there now); a signal ends the wait early.
bool TerminalBackend::inputWithin(std::int64_t ns) {
    pollfd fds[2] = {{terminalIn(), POLLIN, 0}, {wakeDescriptor(), POLLIN, 0}};
    const int r = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>((ns + 999'999) / 1'000'000));
    return r > 0 && (fds[0].revents & POLLIN) != 0;
}

void TerminalBackend::readAvailableKeys(std::deque<std::uint8_t>& keys) {
    // A read that finds nothing waits for the terminal's own buffers to be pushed through:
    // only what the wait or a glance says is there is read.
    if (std::exchange(inputReadable_, false) || inputWithin(0)) readInput();
    takeInput(&keys, false);
    while (!input_.empty() && !answerMayFollow()) {
        if (inputWithin(kEscapeDelayNs) && readInput())
            takeInput(&keys, false);
        else if (answerPending_)
            input_.clear();  // an answer cut short: never keys
        else
            takeInput(&keys, true);
    }
}

void TerminalBackend::dropTypedKeys() {
    readInput();
    takeInput(nullptr, false);
    if (!answerMayFollow()) input_.clear();
}

void TerminalBackend::takeLateReply(const TerminalReply& late) {
    if (late.syncSupported) {
        reply_.syncSupported = sync_ = true;
        CrashRestore::syncKnown();
    }
    reply_.sixel = reply_.sixel || late.sixel;
    reply_.kitty = reply_.kitty || late.kitty;
    auto take = [](int& width, int& height, int newWidth, int newHeight) {
        if (newWidth > 0 && newHeight > 0) {
            width = newWidth;
            height = newHeight;
        }
    };
    take(reply_.cellWidth, reply_.cellHeight, late.cellWidth, late.cellHeight);
    take(reply_.areaWidth, reply_.areaHeight, late.areaWidth, late.areaHeight);
    take(reply_.sixelMaxWidth, reply_.sixelMaxHeight, late.sixelMaxWidth, late.sixelMaxHeight);
    if (late.complete) lateAnswersUntilNs_ = 0;
    if (late.complete && !reply_.complete) {
        reply_.complete = true;
        answersCameLate();
    }
}

// ---- waiting -------------------------------------------------------------------------------

void TerminalBackend::handleWakeups() {
    if (wakeReadable_) {
        wakeReadable_ = false;
        drainWakeups();
    }
    if (takeSuspend()) suspend();
    if (takeResize()) onResize();
}

void TerminalBackend::onResize() {
    readSize();
    if (redrawPicture()) return;
    given_.reset();
    draw();
}

// Ctrl-Z: the shell gets its screen and modes back until the program is continued, then the
// program's screen is drawn anew.
void TerminalBackend::suspend() {
    if (!active_ || !signals_) return;
    screenSession().leave(leaveSequence(),
                          hungUp_ ? monotonicNs() : monotonicNs() + ScreenSession::kRestoreBoundNs);
    modes().shell();
    signals_->stopForSuspend();
    modes().program();
    if (!screenSession().enter()) hangUp();
    painter().forget(true);
    onResize();
}

void TerminalBackend::hangUp() {
    hungUp_ = true;
    if (options_.handleSignals) askToEnd(SIGHUP);
}

// One wait in the kernel, until the terminal has input (when wanted) or has gone, a signal
// has come, or the monotonic deadline has passed (deadlineNs < 0: none).
void TerminalBackend::block(std::int64_t deadlineNs, bool wantInput) {
    pollfd fds[3];
    nfds_t n = 0;
    // Without POLLIN a hang-up still wakes the wait; keys are left where they are.
    fds[n++] = {hungUp_ ? -1 : terminalIn(), static_cast<short>(wantInput ? POLLIN : 0), 0};
    const nfds_t wake = n;
    if (wakeDescriptor() >= 0) fds[n++] = {wakeDescriptor(), POLLIN, 0};
    const nfds_t timer = n;
    if (deadlineNs >= 0 && timer_) {
        if (deadlineNs != armedNs_) {
            itimerspec at{};
            at.it_value.tv_sec = deadlineNs / kNsPerSecond;
            at.it_value.tv_nsec = deadlineNs % kNsPerSecond;
            ::timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &at, nullptr);
            armedNs_ = deadlineNs;
        }
        fds[n++] = {timer_.get(), POLLIN, 0};
    }
    const int r = ::poll(fds, n, -1);
    if (r < 0) {
        if (errno != EINTR) hangUp();
        return;
    }
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) hangUp();
    inputReadable_ = (fds[0].revents & POLLIN) != 0;
    if (wake < n && wake != timer && (fds[wake].revents & POLLIN)) wakeReadable_ = true;
    if (timer < n && (fds[timer].revents & POLLIN)) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] ssize_t got = ::read(timer_.get(), &expirations, sizeof expirations);
    }
}

void TerminalBackend::waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) {
    for (;;) {
        handleWakeups();
        std::size_t before = keys.size();
        // Keys typed while the too-small notice shows wait until the screen can be seen.
        if (!hungUp_ && !tooSmall_) readAvailableKeys(keys);
        if (keys.size() > before || pendingSignal() != 0) return;
        if (deadlineNs >= 0 && monotonicNs() >= deadlineNs) return;
        block(deadlineNs, !tooSmall_);
    }
}

void TerminalBackend::sleepUntil(std::int64_t deadlineNs) {
    for (;;) {
        handleWakeups();
        if (pendingSignal() != 0) return;
        if (monotonicNs() >= deadlineNs) return;
        block(deadlineNs, false);
    }
}

// ---- the rest of the console ---------------------------------------------------------------

std::int64_t TerminalBackend::nowNs() { return monotonicNs(); }

LocalTime TerminalBackend::localTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    ::localtime_r(&ts.tv_sec, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday,
            tm.tm_hour,        tm.tm_min,     tm.tm_sec,  static_cast<int>(ts.tv_nsec / 10000000)};
}

std::uint64_t TerminalBackend::seed() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t t =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
    return t ^ (++seedCounter_ * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
}

void TerminalBackend::setNumLock(bool on) {
    numLock_ = on;
    // On the Linux console the lock state and its lamp can really be set, where permitted.
    if (consoleLeds_) {
        int flags = 0;
        if (::ioctl(terminalIn(), KDGKBLED, &flags) == 0) {
            flags = on ? (flags | K_NUMLOCK) : (flags & ~K_NUMLOCK);
            ::ioctl(terminalIn(), KDSKBLED, flags);
        }
    }
}

int TerminalBackend::pendingSignal() {
    if (options_.handleSignals && endSignalCaught() != 0) return endSignalCaught();
    return hungUp_ ? SIGHUP : 0;
}

}  // namespace tvx
