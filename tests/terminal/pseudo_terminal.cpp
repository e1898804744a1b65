// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <stdexcept>

#include "console/cp437.h"

namespace tvx::test {

// Plays a terminal for the code under test: a reader thread collects what arrives on the master
// side of a pseudo-terminal, and a libvterm model turns those bytes into cells. The thread appends
// each read to two buffers under one mutex, answers recognised queries and wakes waiters. The
// model is fed on the caller's thread, and only by settle(), so cell(), cursor() and text() show
// the state of the last settle(), while output() gives the raw bytes since the last forget().
PseudoTerminal::PseudoTerminal(int rows, int columns, TerminalTraits traits)
    : traits_(std::move(traits)), rows_(rows), columns_(columns) {
    // Curses prefers LINES and COLUMNS to the kernel's window size, so inherited values would hide
    // the size set below.
    std::setlocale(LC_ALL, "C.UTF-8");
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_xpixel = static_cast<unsigned short>(traits_.pixelWidth);
    ws.ws_ypixel = static_cast<unsigned short>(traits_.pixelHeight);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // A lambda without captures converts to the C callback pointer; the object comes back through
    // `user`.
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<PseudoTerminal*>(user)->cursorVisible_ = val->boolean;
        return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    // Started last, because the thread uses the master descriptor and members declared after
    // reader_.
    reader_ = std::thread([this] { readMaster(); });
}

PseudoTerminal::~PseudoTerminal() {
    // The reader sees the flag after at most one 5 ms poll. It must be joined before the master it
    // reads is closed.
    stop_ = true;
    ::close(slave_);
    reader_.join();
    ::close(master_);
    vterm_free(vt_);
}

void PseudoTerminal::typeBytes(std::string_view bytes) {
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

// Each mark carries a fresh number, so an earlier one can't end the wait. Bytes behind the mark
// stay pending for the next call.
std::string PseudoTerminal::takeUntilMark() {
    // An OSC string that no terminal acts on, written on the backend's side of the line.
    const std::string mark = "\033]7770;tvx-mark-" + std::to_string(++marks_) + "\007";
    if (::write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()))
        throw std::runtime_error("cannot write the mark");
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(30),
                           [&] { return pending_.find(mark) != std::string::npos; }))
        throw std::runtime_error("the terminal's output stopped before the mark");
    const std::size_t at = pending_.find(mark);
    std::string before = pending_.substr(0, at);
    pending_.erase(0, at + mark.size());
    // The mark is cut from the full record too, so output() holds only what the backend wrote.
    all_.erase(all_.rfind(mark), mark.size());
    return before;
}

void PseudoTerminal::settle() {
    // This locks the mutex itself, so settle() may take it only afterwards.
    const std::string bytes = takeUntilMark();
    std::lock_guard lock(mutex_);
    // The model takes its new size before the bytes go in, so a frame drawn for 80x25 isn't
    // clipped to the old size.
    if (resizedTo_) {
        vterm_set_size(vt_, resizedTo_->first, resizedTo_->second);
        resizedTo_.reset();
    }
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

void PseudoTerminal::drain() { takeUntilMark(); }

void PseudoTerminal::setPixelSize(int width, int height) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(columns_);
    ws.ws_xpixel = static_cast<unsigned short>(width);
    ws.ws_ypixel = static_cast<unsigned short>(height);
    ::ioctl(master_, TIOCSWINSZ, &ws);
}

std::string PseudoTerminal::output() {
    std::lock_guard lock(mutex_);
    return all_;
}

void PseudoTerminal::forget() {
    std::lock_guard lock(mutex_);
    all_.clear();
}

VTermScreenCell PseudoTerminal::cell(int row, int column) const {
    VTermScreenCell c{};
    // Callers count from 1, libvterm from 0: cell(25, 80) reads position 24, 79. cursor() stays
    // zero-based.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &c);
    return c;
}

VTermPos PseudoTerminal::cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
}

std::string PseudoTerminal::text(int rows, int columns) const {
    std::string shown;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            // A cell never written holds 0 and is shown as a space. Rows follow each other without
            // line breaks.
            uint32_t ch = cell(r, c).chars[0];
            appendUtf8(shown, ch ? static_cast<char32_t>(ch) : U' ');
        }
    return shown;
}

// Answers the questions a terminal answers at once, in the order they were asked, as the
// backend waits for them.
void PseudoTerminal::answer(std::size_t from) {
    // The search starts up to 40 bytes before the new data, to find a query split over two reads:
    // with `from` at 100 it starts at 60. The answered flags keep that overlap from answering
    // twice.
    auto seen = [&](std::string_view what) {
        return all_.find(what, from > 40 ? from - 40 : 0) != std::string::npos;
    };
    std::string answers;
    if (traits_.answersSyncQuery && seen("\033[?2026$p") && !answeredSync_) {
        answeredSync_ = true;
        answers += "\033[?2026;2$y";
    }
    if (traits_.kitty && seen("\033_Gi=31,") && !answeredKitty_) {
        answeredKitty_ = true;
        answers += "\033_Gi=31;OK\033\\";
    }
    if (traits_.cellSizeAnswer != nullptr && seen("\033[16t") && !answeredCellSize_) {
        answeredCellSize_ = true;
        answers += traits_.cellSizeAnswer;
    }
    if (traits_.graphicsSizeAnswer != nullptr && seen("\033[?2;1;0S") && !answeredGraphicsSize_) {
        answeredGraphicsSize_ = true;
        answers += traits_.graphicsSizeAnswer;
    }
    if (!traits_.answersNothing && seen("\033[c") && !answeredAttributes_) {
        answeredAttributes_ = true;
        answers += traits_.deviceAttributes;
    }
    // Late answers are sent from the reader's loop, which goes on reading meanwhile.
    if (!answers.empty())
        delayed_.emplace_back(
            std::chrono::steady_clock::now() + std::chrono::milliseconds(traits_.answerDelayMs), answers);
    sendDueAnswers();
    if (traits_.honoursResize && seen("\033[8;25;80t") && !resized_) {
        resized_ = true;
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        ::ioctl(master_, TIOCSWINSZ, &ws);
        // Only noted here; settle() resizes the model on the caller's thread.
        resizedTo_ = {25, 80};
    }
}

void PseudoTerminal::sendDueAnswers() {
    const auto now = std::chrono::steady_clock::now();
    // Every entry has the same delay, so the front one is always due first.
    while (!delayed_.empty() && delayed_.front().first <= now) {
        typeBytes(delayed_.front().second);
        delayed_.erase(delayed_.begin());
    }
}

void PseudoTerminal::readMaster() {
    char buf[65536];
    while (!stop_) {
        pollfd fd{master_, POLLIN, 0};
        // The short timeout lets delayed answers go out while the line is silent.
        const int ready = ::poll(&fd, 1, 5);
        if (ready <= 0) {
            std::lock_guard lock(mutex_);
            sendDueAnswers();
            continue;
        }
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard lock(mutex_);
        std::size_t from = all_.size();
        pending_.append(buf, static_cast<std::size_t>(n));
        all_.append(buf, static_cast<std::size_t>(n));
        answer(from);
        arrived_.notify_all();
    }
}

std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    // Stepping by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace tvx::test
