// SPDX-License-Identifier: GPL-3.0-or-later
// How many columns a text takes on a terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// The columns the UTF-8 text `utf8` fills, as the C library's wcwidth counts them for UTF-8
// whatever the process's locale: a wide character takes two, a combining mark none, a control
// character none, and a malformed sequence one, for the U+FFFD a terminal shows in its place.
std::size_t displayWidth(std::string_view utf8);

}  // namespace tvx
