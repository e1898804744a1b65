// SPDX-License-Identifier: GPL-3.0-or-later
// Playing windows runs on the virtual console the way a person does: watch which window shows
// what, then type it back into the windows as they are asked.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/driver.h"
#include "support/screen_assert.h"
#include "windows/windows_run.h"

namespace tvx::test {

struct Rect {
    int x1, y1, x2, y2;
};

// clang-format off
// Windows 1 to 9 while shown and typed, and on the evaluation screens (screen corners).
inline constexpr std::array<Rect, 9> kShownAt = {{
    {8, 4, 24, 9},   {32, 4, 48, 9},   {56, 4, 72, 9},
    {8, 11, 24, 16}, {32, 11, 48, 16}, {56, 11, 72, 16},
    {8, 18, 24, 23}, {32, 18, 48, 23}, {56, 18, 72, 23},
}};
inline constexpr std::array<Rect, 9> kEvaluatedAt = {{
    {8, 7, 24, 12},  {32, 7, 48, 12},  {56, 7, 72, 12},
    {8, 13, 24, 18}, {32, 13, 48, 18}, {56, 13, 72, 18},
    {8, 19, 24, 24}, {32, 19, 48, 24}, {56, 19, 72, 24},
}};
// clang-format on

inline const Rect& shownRect(int k) { return kShownAt[static_cast<std::size_t>(k - 1)]; }
inline const Rect& evaluatedRect(int k) { return kEvaluatedAt[static_cast<std::size_t>(k - 1)]; }

// The white frame of window k of the display grid: its lines 1 to 5, 17 columns wide.
inline bool frameIsOpen(const TextScreen& s, const Rect& r) {
    auto white = [&](int c, int row, std::string_view ch) {
        const Cell& cell = s.cell(c, row);
        return cell.ch == static_cast<std::uint8_t>(utf8ToCp437(ch)[0]) && cell.fg == 15 && cell.bg == 1;
    };
    return white(r.x1, r.y1, "┌") && white(r.x2, r.y1, "┐") && white(r.x1, r.y1 + 4, "└") &&
           white(r.x2, r.y1 + 4, "┘") && white(r.x1 + 1, r.y1, "─") && white(r.x1, r.y1 + 2, "│");
}

// The window standing open on a screen, 0 for none.
inline int openWindow(const TextScreen& s) {
    int open = 0;
    for (int k = 1; k <= 9; ++k) {
        if (!frameIsOpen(s, shownRect(k))) continue;
        if (open != 0) return -1;  // two at once never happens
        open = k;
    }
    return open;
}

// The middle line inside the frame of window k.
inline std::string windowLine(const TextScreen& s, int k) {
    const Rect& r = shownRect(k);
    return textAt(s, r.x1 + 1, r.y1 + 2, 15);
}

inline bool showsRequest(const TextScreen& s) { return screenContains(s, "Bitte wiederholen:"); }

struct ShownWindow {
    int window = 0;
    std::string content;     // the middle line, trimmed
    std::int64_t forMs = 0;  // until the next screen
    std::size_t present = 0;
};

// The windows opened from present `from` on up to the request box, in the order shown.
inline std::vector<ShownWindow> windowsShown(const Driver& d, std::size_t from) {
    std::vector<ShownWindow> out;
    const auto& p = d.presents();
    for (std::size_t i = from; i < p.size() && !showsRequest(p[i].screen); ++i) {
        int k = openWindow(p[i].screen);
        if (k <= 0) continue;
        std::int64_t until = i + 1 < p.size() ? p[i + 1].atMs : p[i].atMs;
        out.push_back({k, trimmed(windowLine(p[i].screen, k)), until - p[i].atMs, i});
    }
    return out;
}

inline std::string contentOf(const std::vector<ShownWindow>& shown, int k) {
    for (const ShownWindow& w : shown)
        if (w.window == k) return w.content;
    return {};
}

// The line to type into window k of task t, given what k showed ("" for an empty window).
using WindowAnswer = std::function<std::string(int task, int window, const std::string& shown)>;
inline std::string windowsTypedBack(int, int, const std::string& shown) { return shown; }

inline std::vector<int> askedWindows(bool nine) {
    return nine ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9} : std::vector<int>{2, 4, 6, 8};
}

// Plays the three tasks of a run waiting on its start screen; stops at the first evaluation.
inline std::array<std::vector<ShownWindow>, 3> playWindowsRun(Driver& d, bool nine,
                                                              const WindowAnswer& answer = windowsTypedBack) {
    std::array<std::vector<ShownWindow>, 3> shown;
    std::size_t from = d.presents().size();
    d.press(key::kReturn);
    for (int t = 1; t <= 3; ++t) {
        auto& task = shown[static_cast<std::size_t>(t - 1)];
        task = windowsShown(d, from);
        for (int k : askedWindows(nine)) {
            const Rect& r = shownRect(k);
            // The window waits for its line with the cursor on its middle.
            if (!frameIsOpen(d.screen(), r) || d.screen().cursorColumn() != r.x1 + 8 ||
                d.screen().cursorRow() != r.y1 + 2 || !d.screen().cursorVisible()) {
                ADD_FAILURE() << "task " << t << ": window " << k << " is not asked\n" << dump(d.screen());
                return shown;
            }
            if (k == askedWindows(nine).back()) from = d.presents().size();
            d.typeLine(answer(t, k, contentOf(task, k)));
        }
    }
    return shown;
}

// Starts runMemorizeWindows with the key at this Prozentfaktor_Zeit; it waits on its start screen.
inline void startWindows(Driver& d, int gradeKey, std::int16_t pfz = 100) {
    d.start([gradeKey, pfz](Session& s) {
        s.time.prozentfaktorZeit = pfz;
        s.time.recomputeTimeFactor();
        runMemorizeWindows(s, gradeKey);
        return 0;
    });
}

inline bool showsSummary(const TextScreen& s) {
    return textIs(s, 8, 3, " MERKEN UND WIEDERGEBEN (mit Fenstern)");
}

// From the first evaluation screen through the other two to the summary.
inline void toSummary(Driver& d) {
    for (int t = 1; t <= 3 && !showsSummary(d.screen()); ++t) d.press(key::kReturn);
}

}  // namespace tvx::test
