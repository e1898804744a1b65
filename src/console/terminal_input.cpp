// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal_input.h"

#include <algorithm>
#include <cwchar>

#include "console/console.h"
#include "console/cp437.h"

namespace tvx {

namespace {

// ---- answers -------------------------------------------------------------------------------

enum class Scan { Key, Unfinished, Answer };

std::vector<int> numbersOf(std::string_view params) {
    std::vector<int> numbers;
    for (std::size_t at = 0; at <= params.size();) {
        std::size_t end = std::min(params.find(';', at), params.size());
        int n = 0;
        for (char c : params.substr(at, end - at)) n = std::min(n * 10 + (c - '0'), 1 << 20);
        numbers.push_back(n);
        at = end + 1;
    }
    return numbers;
}

bool isParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// The device attributes: the last answer. Attribute 4 of a VT220 or later (62 on) is sixel;
// the VT100's "1;n" counts options.
Scan deviceAttributes(std::string_view params, TerminalReply& reply) {
    reply.complete = true;
    const std::vector<int> n = numbersOf(params);
    if (n[0] >= 62) reply.sixel = reply.sixel || std::find(n.begin() + 1, n.end(), 4) != n.end();
    return Scan::Answer;
}

// "2;0;width;height": item 2 (the sixel geometry), status 0 (success).
Scan graphicsAttributes(std::string_view params, TerminalReply& reply) {
    const std::vector<int> n = numbersOf(params);
    if (n.size() == 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) {
        reply.sixelMaxWidth = n[2];
        reply.sixelMaxHeight = n[3];
    }
    return Scan::Answer;
}

// CSI 6;h;w t gives the cell, CSI 4;h;w t the text area, in pixels.
Scan windowReport(std::string_view params, TerminalReply& reply) {
    const std::vector<int> n = numbersOf(params);
    if (n.size() == 3 && n[0] == 6) {
        reply.cellHeight = n[1];
        reply.cellWidth = n[2];
    } else if (n.size() == 3 && n[0] == 4) {
        reply.areaHeight = n[1];
        reply.areaWidth = n[2];
    }
    return Scan::Answer;
}

// A control sequence the terminal sends (CSI ...): the device attributes, a DECRQM state, a
// window report. Anything else after CSI is a key.
Scan scanControlSequence(std::string_view in, std::size_t& length, TerminalReply& reply) {
    std::size_t i = 2;
    const bool isPrivate = i < in.size() && in[i] == '?';
    if (isPrivate) ++i;
    const std::size_t first = i;
    while (i < in.size() && isParameter(in[i])) ++i;
    if (i >= in.size()) return Scan::Unfinished;
    const std::string_view params = in.substr(first, i - first);
    length = i + 1;
    if (isPrivate && in[i] == 'c') return deviceAttributes(params, reply);
    if (isPrivate && in[i] == '$') {
        if (i + 1 >= in.size()) return Scan::Unfinished;
        if (in[i + 1] != 'y') return Scan::Key;
        // 1 set, 2 reset: the mode exists; 0 unknown, 3 and 4 permanently fixed.
        if (params.size() == 6 && params.substr(0, 5) == "2026;")
            reply.syncSupported = params[5] == '1' || params[5] == '2';
        length = i + 2;
        return Scan::Answer;
    }
    if (isPrivate && in[i] == 'S') return graphicsAttributes(params, reply);
    if (!isPrivate && in[i] == 't') return windowReport(params, reply);
    return Scan::Key;
}

// The kitty graphics answer, an APC string: "ESC _ G i=31;OK ESC \", or an error message.
Scan scanKittyAnswer(std::string_view in, std::size_t& length, TerminalReply& reply) {
    constexpr std::size_t kLongest = 512;
    if (in.size() < 3) return Scan::Unfinished;
    if (in[2] != 'G') return Scan::Key;
    const std::size_t end = in.find("\033\\", 3);
    if (end == std::string_view::npos) return in.size() > kLongest ? Scan::Key : Scan::Unfinished;
    const std::string_view body = in.substr(3, end - 3);
    const std::size_t semicolon = std::min(body.find(';'), body.size());
    const std::string_view keys = body.substr(0, semicolon);
    bool ours = false;
    for (std::size_t at = 0; at <= keys.size();) {
        std::size_t comma = std::min(keys.find(',', at), keys.size());
        ours = ours || keys.substr(at, comma - at) == kKittyQueryId;
        at = comma + 1;
    }
    if (ours && body.substr(std::min(semicolon + 1, body.size())) == "OK") reply.kitty = true;
    length = end + 2;
    return Scan::Answer;
}

Scan scanAnswer(std::string_view in, std::size_t& length, TerminalReply& reply) {
    // A lone Esc is the Esc key: a terminal sends an answer in one piece.
    if (in.size() < 2) return Scan::Key;
    if (in[1] == '[') return scanControlSequence(in, length, reply);
    if (in[1] == '_') return scanKittyAnswer(in, length, reply);
    return Scan::Key;
}

// ---- keys ----------------------------------------------------------------------------------

PcKey single(int code) {
    PcKey k;
    k.codes[0] = static_cast<std::uint8_t>(code);
    k.count = 1;
    return k;
}

PcKey extended(int second) {
    PcKey k;
    k.codes = {0, static_cast<std::uint8_t>(second)};
    k.count = 2;
    return k;
}

constexpr KeyMeaning named(int second) { return {0, static_cast<std::uint8_t>(second)}; }
constexpr KeyMeaning keypad(char character, int second) {
    return {static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(second)};
}
constexpr int kF1 = key::kF1, kF11 = 133, kF12 = 134, kKeypadFive = 76;

constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", named(key::kUp)},
    {"kcud1", named(key::kDown)},
    {"kcub1", named(key::kLeft)},
    {"kcuf1", named(key::kRight)},
    {"khome", named(key::kHome)},
    {"kend", named(key::kEnd)},
    {"kpp", named(key::kPgUp)},
    {"knp", named(key::kPgDn)},
    {"kich1", named(key::kIns)},
    {"kdch1", named(key::kDel)},
    {"kf1", named(kF1)},
    {"kf2", named(kF1 + 1)},
    {"kf3", named(kF1 + 2)},
    {"kf4", named(kF1 + 3)},
    {"kf5", named(kF1 + 4)},
    {"kf6", named(kF1 + 5)},
    {"kf7", named(kF1 + 6)},
    {"kf8", named(kF1 + 7)},
    {"kf9", named(kF1 + 8)},
    {"kf10", named(kF1 + 9)},
    {"kf11", named(kF11)},
    {"kf12", named(kF12)},
    {"kHOM", named(key::kHome)},
    {"kEND", named(key::kEnd)},
    // The keypad keys terminfo names deliver digits while NumLock is on.
    {"ka1", keypad('7', key::kHome)},
    {"ka3", keypad('9', key::kPgUp)},
    {"kb2", keypad('5', kKeypadFive)},
    {"kc1", keypad('1', key::kEnd)},
    {"kc3", keypad('3', key::kPgDn)},
    {"kent", keypad('\r', 0)},
    {"kbs", keypad('\b', 0)},
};

struct Sequence {
    const char* bytes;
    KeyMeaning meaning;
};

// The keypad in application mode gives digits and operators with NumLock on; without it the
// digits are the cursor keys printed on them.
constexpr Sequence kKeypad[] = {
    {"\033Op", keypad('0', key::kIns)},   {"\033Oq", keypad('1', key::kEnd)},
    {"\033Or", keypad('2', key::kDown)},  {"\033Os", keypad('3', key::kPgDn)},
    {"\033Ot", keypad('4', key::kLeft)},  {"\033Ou", keypad('5', 0)},
    {"\033Ov", keypad('6', key::kRight)}, {"\033Ow", keypad('7', key::kHome)},
    {"\033Ox", keypad('8', key::kUp)},    {"\033Oy", keypad('9', key::kPgUp)},
    {"\033On", keypad('.', key::kDel)},   {"\033Ok", keypad('+', 0)},
    {"\033Om", keypad('-', 0)},           {"\033Oj", keypad('*', 0)},
    {"\033Oo", keypad('/', 0)},           {"\033OX", keypad('=', 0)},
    {"\033OM", keypad('\r', 0)},
};

constexpr Sequence kCommon[] = {
    // The cursor keys in normal and in application mode.
    {"\033[A", named(key::kUp)},
    {"\033[B", named(key::kDown)},
    {"\033[C", named(key::kRight)},
    {"\033[D", named(key::kLeft)},
    {"\033OA", named(key::kUp)},
    {"\033OB", named(key::kDown)},
    {"\033OC", named(key::kRight)},
    {"\033OD", named(key::kLeft)},
    // Home and End as xterm, the VT220 and rxvt send them; the editing keys.
    {"\033[H", named(key::kHome)},
    {"\033[F", named(key::kEnd)},
    {"\033OH", named(key::kHome)},
    {"\033OF", named(key::kEnd)},
    {"\033[1~", named(key::kHome)},
    {"\033[4~", named(key::kEnd)},
    {"\033[7~", named(key::kHome)},
    {"\033[8~", named(key::kEnd)},
    {"\033[2~", named(key::kIns)},
    {"\033[3~", named(key::kDel)},
    {"\033[5~", named(key::kPgUp)},
    {"\033[6~", named(key::kPgDn)},
    // F1 to F12: VT100 and xterm, rxvt and older xterms, the Linux console.
    {"\033OP", named(kF1)},
    {"\033OQ", named(kF1 + 1)},
    {"\033OR", named(kF1 + 2)},
    {"\033OS", named(kF1 + 3)},
    {"\033[11~", named(kF1)},
    {"\033[12~", named(kF1 + 1)},
    {"\033[13~", named(kF1 + 2)},
    {"\033[14~", named(kF1 + 3)},
    {"\033[15~", named(kF1 + 4)},
    {"\033[17~", named(kF1 + 5)},
    {"\033[18~", named(kF1 + 6)},
    {"\033[19~", named(kF1 + 7)},
    {"\033[20~", named(kF1 + 8)},
    {"\033[21~", named(kF1 + 9)},
    {"\033[23~", named(kF11)},
    {"\033[24~", named(kF12)},
    {"\033[[A", named(kF1)},
    {"\033[[B", named(kF1 + 1)},
    {"\033[[C", named(kF1 + 2)},
    {"\033[[D", named(kF1 + 3)},
    {"\033[[E", named(kF1 + 4)},
    // The keypad's 5 without NumLock: xterm in normal and application mode, the Linux console.
    {"\033[E", keypad('5', kKeypadFive)},
    {"\033OE", keypad('5', kKeypadFive)},
    {"\033[G", keypad('5', kKeypadFive)},
};

constexpr std::uint8_t kEscape = 0x1B;
// No terminal sends a longer control sequence for a key; a longer one is an Esc and text.
constexpr std::size_t kLongestSequence = 64;

InputPiece keyPiece(std::size_t length, PcKey key) {
    InputPiece p;
    p.kind = InputPiece::Kind::Key;
    p.length = length;
    p.key = key;
    return p;
}

InputPiece piece(InputPiece::Kind kind, std::size_t length) {
    InputPiece p;
    p.kind = kind;
    p.length = length;
    return p;
}

InputPiece unfinished(bool answerPrefix) {
    InputPiece p;
    p.answerPrefix = answerPrefix;
    return p;
}

InputPiece escapeKey() { return keyPiece(1, single(key::kEsc)); }

PcKey characterKey(char32_t c) {
    const int code = unicodeToCp437(c);
    return code < 0 ? PcKey{} : single(code);
}

PcKey asciiKey(std::uint8_t c) {
    if (c == '\n' || c == '\r') return single(key::kReturn);
    if (c == 127 || c == 8) return single(key::kBackspace);
    return single(c);
}

// A UTF-8 character: a key when CP437 has it, else nothing. Bytes that form no character are
// dropped as far as they go (the decoder's maximal subpart), so what follows is read afresh.
InputPiece utf8Piece(std::string_view in, bool timedOut) {
    const Utf8Char c = decodeUtf8Char(in);
    if (c.status == Utf8Status::Valid) return keyPiece(c.length, characterKey(c.code));
    if (c.status == Utf8Status::Cut)
        return timedOut ? piece(InputPiece::Kind::Ignored, in.size()) : unfinished(false);
    return piece(InputPiece::Kind::Ignored, c.length);
}

// A character in the locale's own character set.
InputPiece localePiece(std::string_view in, bool timedOut) {
    std::mbstate_t state{};
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, in.data(), in.size(), &state);
    if (n == static_cast<std::size_t>(-2))
        return timedOut ? piece(InputPiece::Kind::Ignored, in.size()) : unfinished(false);
    if (n == static_cast<std::size_t>(-1) || n == 0) return piece(InputPiece::Kind::Ignored, 1);
    return keyPiece(n, characterKey(static_cast<char32_t>(wc)));
}

// A control sequence (CSI, SS3) that is no key of the table: taken whole, so that no part of
// it becomes a key. Esc before anything else is the Esc key, and what follows is read afresh.
InputPiece otherSequence(std::string_view in, bool timedOut) {
    auto between = [](char c, int low, int high) { return c >= low && c <= high; };
    if (in[1] != '[' && in[1] != 'O') return escapeKey();
    std::size_t i = 2;
    while (i < in.size() && between(in[i], 0x30, 0x3F)) ++i;
    while (in[1] == '[' && i < in.size() && between(in[i], 0x20, 0x2F)) ++i;
    if (i >= in.size()) return timedOut || i > kLongestSequence ? escapeKey() : unfinished(false);
    if (between(in[i], 0x40, 0x7E)) return piece(InputPiece::Kind::Ignored, i + 1);
    return escapeKey();
}

InputPiece escapePiece(std::string_view in, const KeyTable& keys, const DecodeOptions& options,
                       TerminalReply& reply) {
    if (in.size() == 1) return options.escapeTimedOut ? escapeKey() : unfinished(false);
    std::size_t length = 0;
    KeyMeaning meaning;
    const KeyTable::Match match = keys.find(in, options.escapeTimedOut, length, meaning);
    if (match == KeyTable::Match::Found) return keyPiece(length, pcKeyFor(meaning, options.numLock));
    const Scan scan = scanAnswer(in, length, reply);
    if (scan == Scan::Answer) return piece(InputPiece::Kind::Answer, length);
    if (match == KeyTable::Match::Prefix || scan == Scan::Unfinished)
        return options.escapeTimedOut ? escapeKey() : unfinished(scan == Scan::Unfinished);
    return otherSequence(in, options.escapeTimedOut);
}

}  // namespace

TerminalReply parseTerminalReply(std::string_view in) {
    TerminalReply reply;
    std::size_t at = 0;
    while (at < in.size()) {
        if (in[at] != '\033') {
            reply.typedAhead += in[at++];
            continue;
        }
        std::size_t length = 0;
        const Scan scan = scanAnswer(in.substr(at), length, reply);
        if (scan == Scan::Answer) {
            at += length;
        } else if (scan == Scan::Unfinished) {
            reply.unfinished.assign(in.substr(at));
            break;
        } else {
            reply.typedAhead += in[at++];
        }
    }
    // After the attributes nothing more is to come: what looked like the start of an answer
    // was typed.
    if (reply.complete) {
        reply.typedAhead += reply.unfinished;
        reply.unfinished.clear();
    }
    return reply;
}

PcKey pcKeyFor(KeyMeaning meaning, bool numLock) {
    if (meaning.character != 0 && (numLock || meaning.second == 0)) return asciiKey(meaning.character);
    if (meaning.second != 0) return extended(meaning.second);
    return {};
}

std::span<const TerminfoKey> terminfoKeys() { return kTerminfoKeys; }

void KeyTable::add(std::string_view sequence, KeyMeaning meaning) {
    // A single byte is a character whatever terminfo calls it.
    if (sequence.size() < 2 || static_cast<std::uint8_t>(sequence[0]) != kEscape) return;
    for (const auto& [bytes, known] : keys_)
        if (bytes == sequence) return;
    keys_.emplace_back(sequence, meaning);
}

void KeyTable::addKeypadSequences() {
    for (const Sequence& s : kKeypad) add(s.bytes, s.meaning);
}

void KeyTable::addCommonSequences() {
    for (const Sequence& s : kCommon) add(s.bytes, s.meaning);
}

KeyTable::Match KeyTable::find(std::string_view in, bool complete, std::size_t& length,
                               KeyMeaning& meaning) const {
    bool found = false, longer = false;
    for (const auto& [bytes, known] : keys_) {
        if (in.starts_with(bytes) && (!found || bytes.size() > length)) {
            found = true;
            length = bytes.size();
            meaning = known;
        } else if (bytes.size() > in.size() && std::string_view(bytes).starts_with(in)) {
            longer = true;
        }
    }
    if (longer && !complete) return Match::Prefix;
    return found ? Match::Found : Match::None;
}

InputPiece decodeInput(std::string_view in, const KeyTable& keys, const DecodeOptions& options,
                       TerminalReply& reply) {
    const auto first = static_cast<std::uint8_t>(in[0]);
    if (first == kEscape) return escapePiece(in, keys, options, reply);
    if (first < 0x80) return keyPiece(1, asciiKey(first));
    return options.utf8 ? utf8Piece(in, options.escapeTimedOut) : localePiece(in, options.escapeTimedOut);
}

}  // namespace tvx
