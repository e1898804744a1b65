// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_terminfo.h"

#include <term.h>

#include <stdexcept>

namespace tvx {

namespace {

// tputs hands its bytes one at a time to a function without a context of its own.
std::string* g_padded = nullptr;

int appendByte(int c) {
    g_padded->push_back(static_cast<char>(c));
    return c;
}

std::string padded(const char* formatted) {
    std::string out;
    if (formatted == nullptr) return out;
    g_padded = &out;
    tputs(formatted, 1, appendByte);
    g_padded = nullptr;
    return out;
}

}  // namespace

std::string unusableTerminal(const char* name) {
    std::string term = name ? name : "";
    return "Mit TERM=" + term + " kann kein Bildschirm gezeichnet werden.";
}

Terminfo::Terminfo(const char* name, int fd) {
    int error = 0;
    if (::setupterm(name, fd, &error) != 0) throw std::runtime_error(unusableTerminal(name));
    terminal_ = cur_term;
    // A terminal without cursor addressing (TERM=dumb) would show nothing while keys still act.
    if (raw("cup") == nullptr) {
        del_curterm(cur_term);
        terminal_ = nullptr;
        throw std::runtime_error(unusableTerminal(name));
    }
}

Terminfo::~Terminfo() {
    if (terminal_ != nullptr) del_curterm(static_cast<TERMINAL*>(terminal_));
}

const char* Terminfo::raw(const char* capability) const {
    // Another entry may have been loaded meanwhile; tputs pads by the current one.
    if (cur_term != terminal_) set_curterm(static_cast<TERMINAL*>(terminal_));
    const char* s = tigetstr(const_cast<char*>(capability));
    // terminfo marks a name that is not a string capability with (char*)-1.
    return s == reinterpret_cast<char*>(-1) ? nullptr : s;  // NOLINT(performance-no-int-to-ptr)
}

std::string Terminfo::text(const char* capability) const { return padded(raw(capability)); }

std::string Terminfo::text(const char* capability, int parameter) const {
    const char* s = raw(capability);
    return s == nullptr ? std::string{} : padded(tiparm(s, parameter));
}

std::string Terminfo::text(const char* capability, int first, int second) const {
    const char* s = raw(capability);
    return s == nullptr ? std::string{} : padded(tiparm(s, first, second));
}

int Terminfo::number(const char* capability) const {
    if (cur_term != terminal_) set_curterm(static_cast<TERMINAL*>(terminal_));
    const int n = tigetnum(const_cast<char*>(capability));
    return n < 0 ? -1 : n;
}

bool Terminfo::flag(const char* capability) const {
    if (cur_term != terminal_) set_curterm(static_cast<TERMINAL*>(terminal_));
    return tigetflag(const_cast<char*>(capability)) > 0;
}

}  // namespace tvx
