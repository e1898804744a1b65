// SPDX-License-Identifier: GPL-3.0-or-later
// The text distraction: read a short text and type one of its characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shell/session.h"

namespace tvx {

struct DistractionText {
    std::array<std::string_view, 2> lines;  // CP437, up to 60 characters each
    std::uint8_t lineCount;                 // 1 or 2
    std::uint8_t width;                     // the length of the longest line
};

// Texts numbered from 1. Every line holds at least 10 characters other than blanks, because
// the question may ask for any of the first ten.
const DistractionText& distractionText(int number);

// Shows the text and the question; returns once the asked character has been typed.
void runTextDistraction(Session& s);

// The n-th character of the line that is not a blank, counting from 1; 0 if there is none.
char pickTextCharacter(std::string_view line, int n);

}  // namespace tvx
