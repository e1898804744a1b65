// SPDX-License-Identifier: GPL-3.0-or-later
// The latest run of the windows exercise and the places of its nine windows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

// A window's rectangle in screen corners.
struct WindowRect {
    int x1, y1, x2, y2;
};

// clang-format off
// Windows 1 to 9 at index 0 to 8, a 3 x 3 grid of 17 x 6 cells; 2, 4, 6 and 8 form the cross.
// While contents are shown and typed:
inline constexpr std::array<WindowRect, 9> DisplayGrid = {{
    {8, 4, 24, 9},   {32, 4, 48, 9},   {56, 4, 72, 9},
    {8, 11, 24, 16}, {32, 11, 48, 16}, {56, 11, 72, 16},
    {8, 18, 24, 23}, {32, 18, 48, 23}, {56, 18, 72, 23},
}};
// On the evaluation screens, below their five head lines:
inline constexpr std::array<WindowRect, 9> EvaluationGrid = {{
    {8, 7, 24, 12},  {32, 7, 48, 12},  {56, 7, 72, 12},
    {8, 13, 24, 18}, {32, 13, 48, 18}, {56, 13, 72, 18},
    {8, 19, 24, 24}, {32, 19, 48, 24}, {56, 19, 72, 24},
}};
// clang-format on

// The two forms of the exercise; the number is the evaluation's variant offset.
enum class WindowsVariant : int { Four = 0, Nine = 1 };

// One window of one task.
struct WindowContents {
    std::string shown;     // the symbols as shown, empty for an empty window, "-" off the cross
    std::string expected;  // shown without blanks, upper case
    std::string typed;     // the line as typed
    std::string answer;    // typed without blanks, upper case, filled with "+" to expected's length
    std::string marks;     // "w" or "f" per compared symbol; empty where nothing is compared
    bool operator==(const WindowContents&) const = default;
};

struct WindowsTask {
    std::array<WindowContents, 9> windows{};  // window k at index k - 1
    std::uint8_t correct = 0;                 // correctly repeated symbols
    std::uint8_t points = 0;                  // correct x points per symbol
    bool operator==(const WindowsTask&) const = default;
};

struct WindowsRun {
    bool aborted = false;
    std::array<WindowsTask, 3> tasks{};
    std::array<std::uint8_t, 4> digitWindows{};  // of the current task of the nine-window form
    std::vector<std::uint8_t> order;             // the current task's windows in the order shown
    bool digits = true;                          // the symbol kind
    std::int16_t score = 0;
    std::int16_t maximum = 0;

    WindowContents& at(int task, int window) {
        return tasks[static_cast<std::size_t>(task - 1)].windows[static_cast<std::size_t>(window - 1)];
    }
    const WindowContents& at(int task, int window) const {
        return tasks[static_cast<std::size_t>(task - 1)].windows[static_cast<std::size_t>(window - 1)];
    }
    bool operator==(const WindowsRun&) const = default;
};

}  // namespace tvx
