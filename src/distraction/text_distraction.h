// SPDX-License-Identifier: GPL-3.0-or-later
// The text distraction: read a short text and type one of its characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/session.h"

namespace tvx {

struct DistractionText {
    std::array<std::string_view, 2> lines;  // CP437, up to 60 characters each
    std::uint8_t lineCount;                 // 1 or 2
    std::uint8_t width;                     // the length of the longest line
};

// A line with fewer than ten characters other than blanks could be asked for one that is not
// there, and nothing typed would ever end the task; the question box needs a width of 40 to 60,
// and the width is the longest line's. Every built-in text is checked by it at compile time.
constexpr bool wellFormedDistractionText(const DistractionText& t) {
    if (t.lineCount < 1 || t.lineCount > 2 || t.width < 40 || t.width > 60) return false;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < t.lineCount && i < t.lines.size(); ++i) {
        std::string_view line = t.lines[i];
        int nonBlanks = 0;
        for (char c : line) nonBlanks += c != ' ';
        if (nonBlanks < 10 || line.size() > t.width) return false;
        longest = line.size() > longest ? line.size() : longest;
    }
    return longest == t.width;
}

// Texts numbered from 1; a number outside the table shows text 1.
std::size_t distractionTextCount();
const DistractionText& distractionText(int number);

// Shows the text and the question; returns once the asked character has been typed.
void runTextDistraction(Session& s);

// The n-th character of the line that is not a blank, counting from 1; 0 if there is none.
char pickTextCharacter(std::string_view line, int n);

}  // namespace tvx
