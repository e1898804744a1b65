// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's terminfo entry (ncurses' libtinfo): its strings, numbers and flags, and its
// parameterised strings formatted (tiparm) with their padding applied (tputs). The only file
// that includes <term.h>, whose macros would otherwise take names such as `lines`.
#pragma once

#include <string>

namespace tvx {

class Terminfo {
public:
    // Loads the entry of `name` for the terminal behind `fd`; throws std::runtime_error with
    // the German refusal when there is none or it cannot place the cursor (TERM=dumb).
    Terminfo(const char* name, int fd);
    ~Terminfo();
    Terminfo(const Terminfo&) = delete;
    Terminfo& operator=(const Terminfo&) = delete;

    // The raw string of a capability, nullptr when the entry has none.
    const char* raw(const char* capability) const;
    // The string as it is sent: padding applied; empty when the entry has none.
    std::string text(const char* capability) const;
    std::string text(const char* capability, int parameter) const;
    std::string text(const char* capability, int first, int second) const;
    int number(const char* capability) const;  // -1 when absent
    bool flag(const char* capability) const;

private:
    void* terminal_ = nullptr;  // TERMINAL*
};

// The German sentence with which a terminal the program cannot draw on is refused.
std::string unusableTerminal(const char* name);

}  // namespace tvx
