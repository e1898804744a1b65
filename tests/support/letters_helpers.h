// SPDX-License-Identifier: GPL-3.0-or-later
// Playing letter-arithmetic runs the way a person does: note the letter values while they are
// shown, work each task out from its text, type the result.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "support/driver.h"
#include "support/screen_assert.h"

namespace tvx::test {

// The letter values A to D as a person reads them; -1 for a letter not shown.
using Letters = std::array<int, 4>;

// A task text worked out by hand: products first, then the sums from left to right, in
// ordinary whole numbers (no 16-bit wrap), so a value out of range shows up as a difference.
inline std::int64_t workOut(const std::string& text, const Letters& letters) {
    std::string t;
    for (char c : text)
        if (c != ' ') t += c;
    std::int64_t sum = 0;
    std::size_t i = 0;
    int sign = 1;
    while (i < t.size()) {
        std::int64_t product = 1;
        for (;;) {
            std::int64_t f = 0;
            if (std::isdigit(static_cast<unsigned char>(t[i]))) {
                std::size_t end = i;
                while (end < t.size() && std::isdigit(static_cast<unsigned char>(t[end]))) ++end;
                f = std::stoll(t.substr(i, end - i));
                i = end;
            } else {
                f = letters.at(static_cast<std::size_t>(t[i] - 'A'));
                ++i;
            }
            product *= f;
            if (i < t.size() && t[i] == '*') {
                ++i;
                continue;
            }
            break;
        }
        sum += sign * product;
        if (i < t.size()) sign = t[i++] == '-' ? -1 : 1;
    }
    return sum;
}

// The letter values on a presentation screen: A (23,6), B (53,6), C (23,10), D (53,10).
inline std::optional<Letters> lettersShown(const TextScreen& s) {
    struct Place {
        int column, row;
        const char* name;
    };
    const Place places[] = {{23, 6, "A = "}, {53, 6, "B = "}, {23, 10, "C = "}, {53, 10, "D = "}};
    Letters out{-1, -1, -1, -1};
    for (std::size_t i = 0; i < 4; ++i) {
        if (textAt(s, places[i].column, places[i].row, 4) != places[i].name) continue;
        out[i] = std::stoi(textAt(s, places[i].column + 4, places[i].row, 3));
    }
    if (out[0] < 0) return std::nullopt;
    return out;
}

// The last presentation screen drawn, with the index of its present.
inline std::optional<std::size_t> presentationIndex(const Driver& d) {
    const auto& p = d.presents();
    for (std::size_t i = p.size(); i-- > 0;)
        if (lettersShown(p[i].screen)) return i;
    return std::nullopt;
}

inline bool showsTask(const TextScreen& s, int task) {
    return textIs(s, 15, 6, "Aufgabe " + std::to_string(task) + ":");
}
// The task text as shown in the task panel, from (35,6), without the blanks after it.
inline std::string shownTask(const TextScreen& s) {
    std::string t = textAt(s, 35, 6, 35);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

struct PlayedLetterRun {
    Letters letters{-1, -1, -1, -1};
    std::array<std::string, 6> tasks;
    std::array<std::int64_t, 6> workedOut{};
};

// What to type for a task, given the shown task and the value worked out for it.
using LetterAnswerFn = std::function<std::string(int task, std::int64_t value)>;
inline std::string rightAnswer(int, std::int64_t value) { return std::to_string(value); }

// Plays a run waiting on its start screen up to the score panel.
inline PlayedLetterRun playLetterRun(Driver& d, const LetterAnswerFn& answer = rightAnswer) {
    PlayedLetterRun run;
    d.press(key::kReturn);
    std::optional<std::size_t> shown = presentationIndex(d);
    if (!shown) {
        ADD_FAILURE() << "no letter values were shown\n" << dump(d.screen());
        return run;
    }
    run.letters = *lettersShown(d.presents()[*shown].screen);
    for (int task = 1; task <= 6; ++task) {
        const auto i = static_cast<std::size_t>(task - 1);
        if (!showsTask(d.screen(), task)) {
            ADD_FAILURE() << "task " << task << " is not shown\n" << dump(d.screen());
            return run;
        }
        run.tasks[i] = shownTask(d.screen());
        run.workedOut[i] = workOut(run.tasks[i], run.letters);
        d.typeLine(answer(task, run.workedOut[i]));
    }
    return run;
}

// The score line of the score panel (19,6)-(64,8), row 2.
inline std::string scoreLine(const Driver& d) { return textAt(d.screen(), 19, 7, 43); }

}  // namespace tvx::test
