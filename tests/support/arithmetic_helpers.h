// SPDX-License-Identifier: GPL-3.0-or-later
// Playing arithmetic games on the virtual console the way a person does: read the first number
// from its panel, watch where the second one runs, type the result and the running sum.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arithmetic/arithmetic_run.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx::test {

// A number in the play area (screen columns 9 to 47, rows 4 to 20): where its first digit
// stands and on which background.
struct Spot {
    std::string text;
    int column = 0, row = 0, bg = 0;
};

inline std::optional<Spot> numberInPlayArea(const TextScreen& s) {
    for (int row = 4; row <= 20; ++row) {
        for (int column = 9; column <= 47; ++column) {
            if (!std::isdigit(s.cell(column, row).ch)) continue;
            Spot spot{{}, column, row, s.cell(column, row).bg};
            for (int c = column; c <= 47 && std::isdigit(s.cell(c, row).ch); ++c)
                spot.text += static_cast<char>(s.cell(c, row).ch);
            return spot;
        }
    }
    return std::nullopt;
}

inline bool showsTaskLine(const TextScreen& s, int i) {
    return trimmed(textAt(s, 9, 23, 37)) == "Aufgabe " + std::to_string(i);
}
inline bool asksResult(const TextScreen& s) { return textAt(s, 59, 4, 11) == "  Ergebnis:"; }
inline bool asksSum(const TextScreen& s) { return textAt(s, 59, 9, 8) == "  Summe:"; }
inline bool asksAbort(const TextScreen& s) { return screenContains(s, "   wirklich abbrechen?"); }

// Everything task i showed: the first number with the times it appeared and went, and every
// step of the second number with the time it was drawn.
struct ShownTask {
    int first = -1, second = -1;
    char op = '?';  // + - * : read from the direction the second number ran
    std::int64_t firstAt = -1, pauseAt = -1;
    std::vector<Spot> steps;
    std::vector<std::int64_t> stepAt;

    int result() const {
        switch (op) {
            case '+': return first + second;
            case '-': return first - second;
            case '*': return first * second;
            case ':': return second == 0 ? -1 : first / second;
        }
        return -1;
    }
};

inline ShownTask shownTask(const Driver& d, int i) {
    ShownTask t;
    for (const VirtualBackend::Present& p : d.presents()) {
        if (!showsTaskLine(p.screen, i) || asksAbort(p.screen)) continue;
        std::optional<Spot> spot = numberInPlayArea(p.screen);
        if (spot && spot->bg == 5) {
            if (t.firstAt < 0) {
                t.first = std::stoi(spot->text);
                t.firstAt = p.atMs;
            }
        } else if (spot) {
            t.steps.push_back(*spot);
            t.stepAt.push_back(p.atMs);
        } else if (t.firstAt >= 0 && t.pauseAt < 0) {
            t.pauseAt = p.atMs;
        }
    }
    if (t.steps.empty()) return t;
    t.second = std::stoi(t.steps.front().text);
    const Spot& last = t.steps.back();
    // The middle of the field is screen column 28 of row 12.
    if (last.row < 12)
        t.op = '+';
    else if (last.row > 12)
        t.op = '-';
    else if (last.column > 28)
        t.op = '*';
    else
        t.op = ':';
    return t;
}

// Keys that arrive `delayMs` after now, then the program runs on.
inline void typeLineAfter(Driver& d, const std::string& line, std::int64_t delayMs) {
    d.queueAt(d.now() + delayMs, line);
    d.queueCodesAt(d.now() + delayMs, {key::kReturn});
    d.resume();
}

// Starts a game of `grade` with the arithmetic best at `before`; it waits on its start screen.
inline void startGame(Driver& d, int grade, std::int16_t percentage = 100, KindBest before = {}) {
    d.start([=](Session& s) {
        s.bests[ExerciseKind::Arithmetic] = before;
        s.arithmeticPfZ = percentage;
        runArithmeticGame(s, grade, s.bests[ExerciseKind::Arithmetic], s.arithmeticPfZ);
        return 0;
    });
}

// From the start screen through the field to the result input of task 1.
inline void enterField(Driver& d) {
    d.press(key::kReturn);
    d.press(key::kReturn);
}

// How task i is to be answered: the result and the sum typed and when.
struct Answer {
    std::optional<int> result = std::nullopt;  // the right one unless given
    std::int64_t resultDelayMs = 0;
    std::optional<int> sum = std::nullopt;
    std::int64_t sumDelayMs = 0;
};

// Answers task i, which waits for its result, as `a` says; returns what the task showed.
// The running total of the right results is kept in `total`.
inline ShownTask answerTask(Driver& d, int i, int& total, const Answer& a = {}) {
    ShownTask t = shownTask(d, i);
    EXPECT_TRUE(asksResult(d.screen())) << "task " << i << "\n" << dump(d.screen());
    total += t.result();
    typeLineAfter(d, std::to_string(a.result.value_or(t.result())), a.resultDelayMs);
    if (asksSum(d.screen())) typeLineAfter(d, std::to_string(a.sum.value_or(total)), a.sumDelayMs);
    return t;
}

// Answers task i, then presses the keys while the first number of the next task is shown.
inline void answerTaskThenPress(Driver& d, int i, int& total, std::initializer_list<int> codes) {
    d.stopAtSleeps(true);
    answerTask(d, i, total);
    d.stopAtSleeps(false);
    ASSERT_TRUE(d.sleeping()) << dump(d.screen());
    ASSERT_TRUE(showsTaskLine(d.screen(), i + 1));
    d.press(codes, 100);
}

}  // namespace tvx::test
