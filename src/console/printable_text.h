// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside (a file, an argument, a path, the environment) as it may reach a terminal.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

// Whether the text keeps its lines: a message is one line, a text file such as the manual
// keeps its newlines and tabs (and a CR before a newline is taken as part of the line end).
enum class TextLayout { OneLine, Lines };

// Printable ASCII and well-formed UTF-8 stay; every other byte (the controls below 0x20 but
// what the layout keeps, DEL, C1 controls whether raw or in UTF-8, broken sequences) becomes
// the text \xNN. With no ESC, CSI or other control left, nothing in the result can act as a
// terminal command.
std::string printableText(std::string_view text, TextLayout layout = TextLayout::OneLine);

}  // namespace tvx
