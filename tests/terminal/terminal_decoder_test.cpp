// SPDX-License-Identifier: GPL-3.0-or-later
// The one decoder of what the terminal sends, without a terminal: keys from terminfo's strings
// and their usual variants, the keypad with and without NumLock, UTF-8, the escape delay as
// an input, and the terminal's answers, which never become keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/terminal_input.h"
#include "console/terminal_terminfo.h"

namespace tvx {
namespace {

// The table as the backend builds it for the terminal `term`.
KeyTable tableFor(const char* term) {
    Terminfo terminfo(term, -1);
    KeyTable table;
    table.addKeypadSequences();
    for (const TerminfoKey& k : terminfoKeys())
        if (const char* sequence = terminfo.raw(k.capability)) table.add(sequence, k.meaning);
    table.addCommonSequences();
    return table;
}

struct Decoded {
    std::vector<int> codes;
    TerminalReply reply;
    bool unfinished = false;  // something was left waiting for the escape delay
};

// Decodes all of `in` as the backend does when nothing more comes within the escape delay.
Decoded decode(std::string_view in, const KeyTable& table, bool numLock = true) {
    Decoded d;
    for (std::size_t at = 0; at < in.size();) {
        DecodeOptions options{numLock, false, true};
        InputPiece p = decodeInput(in.substr(at), table, options, d.reply);
        if (p.kind == InputPiece::Kind::Unfinished) {
            d.unfinished = true;
            options.escapeTimedOut = true;
            p = decodeInput(in.substr(at), table, options, d.reply);
        }
        EXPECT_NE(p.kind, InputPiece::Kind::Unfinished);
        if (p.kind == InputPiece::Kind::Unfinished) break;
        for (int i = 0; i < p.key.count; ++i) d.codes.push_back(p.key.codes[static_cast<std::size_t>(i)]);
        at += p.length;
    }
    return d;
}

std::vector<int> ext(int second) { return {0, second}; }

TEST(TerminalDecoder, WhatTerminalsSendForTheirKeysBecomesThePcCodes) {
    const struct {
        const char* term;
        const char* bytes;
        bool numLock;
        std::vector<int> codes;
    } cases[] = {
        // terminfo's own strings, in application mode, and the normal-mode and VT variants.
        {"xterm-256color",
         "\033OA\033[A\033OD\033[C",
         true,
         {0, key::kUp, 0, key::kUp, 0, key::kLeft, 0, key::kRight}},
        {"xterm-256color",
         "\033OH\033[F\033[1~\033[4~\033[7~\033[8~",
         true,
         {0, key::kHome, 0, key::kEnd, 0, key::kHome, 0, key::kEnd, 0, key::kHome, 0, key::kEnd}},
        {"xterm-256color",
         "\033[2~\033[3~\033[5~\033[6~",
         true,
         {0, key::kIns, 0, key::kDel, 0, key::kPgUp, 0, key::kPgDn}},
        {"xterm-256color",
         "\033OP\033[15~\033[21~\033[23~\033[24~",
         true,
         {0, 59, 0, 63, 0, 68, 0, 133, 0, 134}},
        {"xterm-256color", "\033[11~\033[14~", true, {0, 59, 0, 62}},  // rxvt and old xterms
        {"linux", "\033[[A\033[[E\033[G", false, {0, 59, 0, 63, 0, 76}},
        {"linux", "\033[G", true, {'5'}},
        // The keypad in application mode: digits and operators with NumLock, else what the
        // keys are printed with.
        {"xterm-256color", "\033Op\033Oy\033Ow\033On", true, {'0', '9', '7', '.'}},
        {"xterm-256color",
         "\033Op\033Oy\033Ow\033On",
         false,
         {0, key::kIns, 0, key::kPgUp, 0, key::kHome, 0, key::kDel}},
        {"xterm-256color", "\033Ok\033Om\033Oj\033Oo\033OM", false, {'+', '-', '*', '/', key::kReturn}},
        {"xterm-256color", "\033Ou\033[E", false, {'5', 0, 76}},
        {"xterm-256color", "\033[E", true, {'5'}},
        // Characters, control keys, UTF-8.
        {"xterm-256color",
         "a\r\n\x7f\x08\x13",
         true,
         {'a', key::kReturn, key::kReturn, key::kBackspace, key::kBackspace, 0x13}},
        {"xterm-256color",
         "\xc3\xa4\xc3\x9f\xce\xb2\xe2\x82\xac!",
         true,
         {0x84, key::kSharpS, key::kSharpS, '!'}},
        // A byte that starts or continues no character is dropped; what follows stands.
        {"xterm-256color",
         "\xff"
         "a\xc3z\x80"
         "b",
         true,
         {'a', 'z', 'b'}},
        // Sequences of no key the program knows are dropped whole, Ctrl-Up among them.
        {"xterm-256color", "\033[1;5Ax\033[200~y\033O5Pz", true, {'x', 'y', 'z'}},
        // Esc before what is no sequence is the Esc key: Alt-x, Esc Esc.
        {"xterm-256color", "\033x\033\033", true, {key::kEsc, 'x', key::kEsc, key::kEsc}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.term << " " << std::string(c.bytes).substr(c.bytes[0] == 27));
        EXPECT_EQ(decode(c.bytes, tableFor(c.term), c.numLock).codes, c.codes);
    }
}

// The Esc decision takes the escape delay as an input: before it, what may still become a
// sequence or a character waits; after it, a lone Esc is the key and a character cut short
// is dropped.
TEST(TerminalDecoder, TheEscapeDelayDecidesWhatIsNotYetWhole) {
    const KeyTable table = tableFor("xterm-256color");
    const struct {
        const char* bytes;
        bool answerPrefix;  // it may still become one of the terminal's answers
        std::vector<int> afterTheDelay;
    } cases[] = {
        {"\033", false, {key::kEsc}},
        {"\033O", false, {key::kEsc, 'O'}},
        {"\033[1", true, {key::kEsc, '[', '1'}},
        {"\033[?2026;", true, {key::kEsc, '[', '?', '2', '0', '2', '6', ';'}},
        {"\033_G", true, {key::kEsc, '_', 'G'}},
        {"\xe2\x82", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes).substr(c.bytes[0] == 27));
        TerminalReply reply;
        const InputPiece waiting = decodeInput(c.bytes, table, {true, false, true}, reply);
        EXPECT_EQ(waiting.kind, InputPiece::Kind::Unfinished);
        EXPECT_EQ(waiting.answerPrefix, c.answerPrefix);
        EXPECT_EQ(decode(c.bytes, table).codes, c.afterTheDelay);
    }
    // The rest of a sequence that comes in time makes it whole.
    EXPECT_EQ(decode("\033OA", table).codes, ext(key::kUp));
    EXPECT_FALSE(decode("\033OA", table).unfinished);
}

// Answers among keys are taken into the reply and give no key, whenever they come.
TEST(TerminalDecoder, TheTerminalsAnswersAreNoKeys) {
    const KeyTable table = tableFor("xterm-256color");
    const Decoded d = decode(
        "a\033[?2026;2$yb\033_Gi=31;OK\033\\\033[6;18;9t\033[?2;0;900;600S\033OA\033[?62;4;22cc", table);
    EXPECT_EQ(d.codes, (std::vector<int>{'a', 'b', 0, key::kUp, 'c'}));
    EXPECT_TRUE(d.reply.syncSupported);
    EXPECT_TRUE(d.reply.kitty);
    EXPECT_TRUE(d.reply.sixel);
    EXPECT_TRUE(d.reply.complete);
    EXPECT_EQ(d.reply.cellWidth, 9);
    EXPECT_EQ(d.reply.cellHeight, 18);
    EXPECT_EQ(d.reply.sixelMaxWidth, 900);
    EXPECT_FALSE(d.unfinished);
    // Answers to questions the program never asks are no keys either.
    EXPECT_EQ(decode("\033[?1;2c\033[12;40Rx", table).codes, std::vector<int>{'x'});
}

// terminfo's string comes first: a sequence it gives a key keeps that meaning, and the keypad's
// digits stay digits whatever the entry calls those keys.
TEST(TerminalDecoder, TheFirstMeaningOfASequenceStays) {
    KeyTable table;
    table.addKeypadSequences();
    table.add("\033Ow", {0, key::kUp});  // an entry calling keypad 7 the cursor key up
    table.add("\033[Z", {0, key::kLeft});
    table.addCommonSequences();
    table.add("\033[Z", {0, key::kRight});
    EXPECT_EQ(decode("\033Ow\033[Z", table).codes, (std::vector<int>{'7', 0, key::kLeft}));
    // A single byte is a character, whatever an entry calls it.
    table.add("\x08", {0, key::kDel});
    EXPECT_EQ(decode("\x08", table).codes, std::vector<int>{key::kBackspace});
}

}  // namespace
}  // namespace tvx
