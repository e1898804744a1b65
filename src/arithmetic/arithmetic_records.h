// SPDX-License-Identifier: GPL-3.0-or-later
// The latest arithmetic game: its twelve tasks and what the game reached.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tvx {

inline constexpr int kGameTasks = 12;

enum class Operation : std::uint8_t { Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

struct GameTask {
    Operation operation = Operation::Add;
    char sign = '-';
    std::int16_t first = -1;   // -1: the task was not played
    std::int16_t second = -1;  // the divisor of a division
    std::int16_t result = 0;
    // Typed numbers are kept whole, so that one outside 16 bits can never pass for the result.
    std::int32_t answer = -1;
    std::string answerLine = "-";  // the line typed for the result; "-" until one converted
    std::int16_t sum = 0;          // the results of this task and all before it
    std::int32_t sumAnswer = -1;
    std::string sumLine = "-";
    std::uint8_t points = 0;
    bool interrupted = false;  // Esc during the run of its second number, answered with N

    bool answered() const { return answerLine != "-"; }
    bool sumAnswered() const { return sumLine != "-"; }
    bool operator==(const GameTask&) const = default;
};

struct GameRun {
    std::array<GameTask, kGameTasks> tasks{};
    int grade = 1;
    std::int16_t percentage = 100;  // every wait of the game is scaled by it
    std::uint8_t score = 0;
    std::int16_t possible = 0;  // 24 x (grade + 1); meaningless after an abort at the start
    std::uint8_t errors = 0;    // wrong or late results
    std::uint8_t resultsReached = 1;
    std::uint8_t sumsReached = 1;
    bool sumsAllowed = true;
    bool abortedAtStart = false;
    bool abortedInPlay = false;
    std::int16_t bestShown = 0;  // the best score the results table names
    bool operator==(const GameRun&) const = default;
};

}  // namespace tvx
