// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal on the other side of a pseudo-terminal: libvterm reads back what the backend
// draws, and the peer answers the start-up queries as the terminal it plays would.
#pragma once

#include <vterm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tvx::test {

// How the terminal behaves beyond drawing.
struct TerminalTraits {
    bool answersSyncQuery = false;  // knows synchronized output (DEC mode 2026)
    bool honoursResize = false;     // obeys the xterm request to resize itself
    bool answersNothing = false;    // not even the device attributes
    std::string deviceAttributes = "\033[?62;22c";
    bool kitty = false;                    // answers the kitty graphics query OK
    const char* cellSizeAnswer = nullptr;  // the answer to CSI 16 t; nullptr: none
    int pixelWidth = 0, pixelHeight = 0;   // the window in pixels as the kernel tells it; 0: unknown
    int answerDelayMs = 0;                 // the answers come this much later
    // The answer to the sixel graphics size query (XTSMGRAPHICS); nullptr: none, as xterm.
    const char* graphicsSizeAnswer = nullptr;
};

class PseudoTerminal {
public:
    PseudoTerminal(int rows, int columns, TerminalTraits traits = {});
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int slave() const { return slave_; }
    // Bytes as the terminal sends them when keys are pressed.
    void typeBytes(std::string_view bytes);

    // Feeds the screen model exactly what the backend wrote before this call. The backend
    // writes each frame whole before it returns, so a mark written behind it comes after the
    // frame: once the mark is read, so is the frame, and no quiet moment is waited for.
    void settle();
    // Reads as settle does, but leaves the screen model alone: it need not follow pixel
    // graphics (libvterm does not survive every one of them).
    void drain();
    // The window's size in pixels as the kernel tells it, as a terminal whose font changed.
    void setPixelSize(int width, int height);

    // Everything the backend has written so far; forget() starts afresh.
    std::string output();
    void forget();

    VTermScreenCell cell(int row, int column) const;
    VTermPos cursor() const;
    bool cursorVisible() const { return cursorVisible_; }
    // The shown characters of the whole terminal, row after row, as UTF-8.
    std::string text(int rows, int columns) const;

private:
    // What the backend wrote before the call, up to a mark written behind it.
    std::string takeUntilMark();
    void answer(std::size_t from);
    void sendDueAnswers();
    void readMaster();

    TerminalTraits traits_;
    int master_ = -1, slave_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursorVisible_ = true;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> delayed_;
    int rows_ = 0, columns_ = 0;
    std::string pending_, all_;
    int marks_ = 0;
    bool answeredSync_ = false, answeredAttributes_ = false, answeredKitty_ = false,
         answeredCellSize_ = false, answeredGraphicsSize_ = false, resized_ = false;
    std::optional<std::pair<int, int>> resizedTo_;
};

std::size_t occurrences(std::string_view text, std::string_view what);

}  // namespace tvx::test
