// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal sends, decoded in one place: the keys (characters, escape sequences from
// terminfo and the usual xterm, VT and Linux console variants) and the terminal's answers to
// the start-up queries. Pure, so that it can be tested and fuzzed without a terminal: the Esc
// decision takes its time as an input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// What a terminal answered to the start-up queries (synchronized output, kitty graphics, the
// cell size in pixels, the largest sixel image, and last the primary device attributes, which
// every terminal answers).
struct TerminalReply {
    bool complete = false;              // the device attributes came back, so nothing more will
    bool syncSupported = false;         // DEC private mode 2026 is known
    bool sixel = false;                 // attribute 4 among the device attributes
    bool kitty = false;                 // the kitty graphics query was answered OK
    int cellWidth = 0, cellHeight = 0;  // the cell size in pixels (CSI 16 t), 0 unknown
    int areaWidth = 0, areaHeight = 0;  // the text area in pixels (CSI 14 t), 0 unknown
    // The largest sixel image the terminal draws (XTSMGRAPHICS), 0 unknown.
    int sixelMaxWidth = 0, sixelMaxHeight = 0;
    std::string typedAhead;  // what came besides the answers: keys typed before the start
    std::string unfinished;  // the start of an answer still arriving
};
TerminalReply parseTerminalReply(std::string_view received);

// The kitty graphics query's id, which its answer repeats.
inline constexpr std::string_view kKittyQueryId = "i=31";

// The PC codes of one key: one code, or 0 and the second code of a key without a character.
struct PcKey {
    std::array<std::uint8_t, 2> codes{};
    int count = 0;
};

// What a key's sequence means on the PC keyboard: a character, a key without one (its second
// code), or a keypad key that gives the character with NumLock on and the other key without.
struct KeyMeaning {
    std::uint8_t character = 0;  // with NumLock on, or always when there is no second code
    std::uint8_t second = 0;     // the PC second code with NumLock off
};
PcKey pcKeyFor(KeyMeaning meaning, bool numLock);

// The terminal's key sequences. The first meaning given to a sequence stays, so terminfo's
// own strings go in before the variants.
class KeyTable {
public:
    void add(std::string_view sequence, KeyMeaning meaning);
    // The keypad in application mode, as digits and operators whatever the terminal's entry
    // calls its keys: these go in first.
    void addKeypadSequences();
    // The xterm, VT220, rxvt and Linux console sequences of the cursor, editing and function
    // keys, after whatever the terminal's entry named.
    void addCommonSequences();
    enum class Match { None, Found, Prefix };
    // Found: `in` starts with a sequence of the table (the longest), of `length` bytes.
    // Prefix: `in` is the start of a longer one and may still go on (never when `complete`).
    Match find(std::string_view in, bool complete, std::size_t& length, KeyMeaning& meaning) const;

private:
    std::vector<std::pair<std::string, KeyMeaning>> keys_;
};

// terminfo's key capabilities and what each means.
struct TerminfoKey {
    const char* capability;
    KeyMeaning meaning;
};
std::span<const TerminfoKey> terminfoKeys();

// One piece of the input, as decodeInput finds it at the start of what has come.
struct InputPiece {
    enum class Kind {
        Key,         // a key with PC codes (none when it has no CP437 code)
        Answer,      // an answer to the start-up queries, taken into the reply
        Ignored,     // a sequence of no key the program knows, or a malformed byte
        Unfinished,  // the start of a sequence or character that has not come whole yet
    };
    Kind kind = Kind::Unfinished;
    std::size_t length = 0;     // the bytes it takes; 0 only when unfinished
    PcKey key;                  // Kind::Key
    bool answerPrefix = false;  // Kind::Unfinished: it may still become an answer
};

struct DecodeOptions {
    bool numLock = false;
    // The escape delay is over: an Esc that has not become a sequence is the Esc key, and a
    // character cut short is dropped.
    bool escapeTimedOut = false;
    // The input is UTF-8; otherwise it is decoded in the locale's character set (mbrtowc).
    bool utf8 = true;
};

// Decodes the piece at the start of `in` (not empty); answers go into `reply`.
InputPiece decodeInput(std::string_view in, const KeyTable& keys, const DecodeOptions& options,
                       TerminalReply& reply);

}  // namespace tvx
