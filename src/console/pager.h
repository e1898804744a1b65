// SPDX-License-Identifier: GPL-3.0-or-later
// Long text for a person at a terminal goes through a pager, chosen and started as git does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

struct TerminalSize {
    int columns = 80, rows = 25;
};

// The size of the terminal behind `fd`; nothing when it is no terminal.
std::optional<TerminalSize> terminalSize(int fd);

// The rows `text` takes on a terminal this many columns wide: every line at least one, a longer
// one as many as its columns fill (a wide character takes two). Colour sequences (ESC [ ... m) take
// no room.
std::size_t rowsFor(std::string_view utf8, int columns);

// Whether `text` needs a pager on this terminal: when it does not fit above the prompt that
// follows it, in the rows it takes there.
bool needsPager(std::string_view utf8, const TerminalSize& terminal);

// The command that pages: $PAGER when it is set and not empty, else "less -FRX". As in git, a
// $PAGER holding blanks or shell characters is a command line for /bin/sh, which gets
// `arguments` as its positional parameters ("$@") and never sees them as code; a plain name is
// started directly. Exposed for the tests; runPager uses it.
std::vector<std::string> pagerCommand(const char* pagerVariable, const std::vector<std::string>& arguments);

struct PagerRun {
    bool started = false;  // false: no pager could be started and nothing was shown
    int status = 0;        // its exit status
};

// Runs the pager on our terminal and waits for it. With `input` it reads that text through a
// pipe (`arguments` are then usually none); else it keeps our standard input, for a file named
// in `arguments`. LESS=FRX and LV=-c go into its environment unless set there already, so that
// a less or lv named by $PAGER keeps colours as well. While it runs, Ctrl-C and Ctrl-\ are its
// own, and a pager quit before the end of the text is no error. Never throws.
PagerRun runPager(const std::vector<std::string>& arguments, const std::string_view* input);

}  // namespace tvx
