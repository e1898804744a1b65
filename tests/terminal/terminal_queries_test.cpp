// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up exchange: what is asked, how the answers are read, what is chosen from them,
// and that it neither loses keys nor waits longer than it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "console/terminal_backend.h"
#include "pseudo_terminal.h"

namespace tvx {
namespace {

using test::PseudoTerminal;
using test::TerminalTraits;

// Each case is one byte string handed to parseTerminalReply in a single call, with no terminal
// involved. The bytes are split three ways: answers become capability fields and disappear, keys
// go to typedAhead in order, and a cut-off answer at the end goes to unfinished.
TEST(TerminalQueries, TheAnswersAreReadAndEverythingElseStaysAKey) {
    const struct {
        const char* name;
        const char* received;
        // Only the device attributes answer makes a reply complete. The mode answer
        // "\033[?2026;2$y" alone sets sync and still leaves complete false, because more answers
        // may follow.
        bool complete, sync, sixel, kitty;
        // Zero means not reported. The terminal names the height first, so "\033[6;20;10t" is a
        // cell 10 wide and 20 high, and "\033[4;500;800t" an area 800 wide and 500 high.
        int cellWidth, cellHeight, areaWidth, areaHeight;
        const char* typedAhead;
        // A tail that could still grow into an answer is kept here instead of being passed on as
        // keys. A lone Esc is a key all the same, and so is "\033[" once the attributes have come,
        // since nothing more is expected then.
        const char* unfinished;
    } cases[] = {
        {"a modern terminal", "\033[?2026;2$y\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;4;22c", true, true,
         true, true, 10, 20, 0, 0, "", ""},
        {"synchronized output set", "\033[?2026;1$y\033[?1;2c", true, true, false, false, 0, 0, 0, 0, "", ""},
        {"the mode unknown", "\033[?2026;0$y\033[?1;2c", true, false, false, false, 0, 0, 0, 0, "", ""},
        {"the mode permanently off", "\033[?2026;4$y\033[?6c", true, false, false, false, 0, 0, 0, 0, "", ""},
        {"only the attributes", "\033[?1;2c", true, false, false, false, 0, 0, 0, 0, "", ""},
        {"sixel among the attributes", "\033[?63;1;2;4;6;9;15;16;22;28c", true, false, true, false, 0, 0, 0,
         0, "", ""},
        {"a VT100's option 4 is no sixel", "\033[?1;4c", true, false, false, false, 0, 0, 0, 0, "", ""},
        {"attribute 42 is not 4", "\033[?62;42c", true, false, false, false, 0, 0, 0, 0, "", ""},
        {"kitty refuses", "\033_Gi=31;ENOTSUPPORTED:no\033\\\033[?62c", true, false, false, false, 0, 0, 0, 0,
         "", ""},
        {"kitty answers another query", "\033_Gi=7;OK\033\\\033[?62c", true, false, false, false, 0, 0, 0, 0,
         "", ""},
        {"the text area instead of the cell", "\033[4;500;800t\033[?62c", true, false, false, false, 0, 0,
         800, 500, "", ""},
        {"the attributes still to come", "\033[?2026;2$y", false, true, false, false, 0, 0, 0, 0, "", ""},
        {"cut short", "\033[?2026;2", false, false, false, false, 0, 0, 0, 0, "", "\033[?2026;2"},
        {"kitty cut short", "\033_Gi=31;O", false, false, false, false, 0, 0, 0, 0, "", "\033_Gi=31;O"},
        {"another mode's state", "x\033[?12026;2$y\033[?6", false, false, false, false, 0, 0, 0, 0, "x",
         "\033[?6"},
        // Keys typed before the start stay keys, around and between the answers, in order.
        {"keys around the answers", "\r\033[?2026;2$yab\033[A\033[?62;22c\r", true, true, false, false, 0, 0,
         0, 0, "\rab\033[A\r", ""},
        {"a key alone", "\r", false, false, false, false, 0, 0, 0, 0, "\r", ""},
        {"the Esc key alone", "\033", false, false, false, false, 0, 0, 0, 0, "\033", ""},
        {"after the attributes nothing is an answer", "\033[?62c\033[", true, false, false, false, 0, 0, 0, 0,
         "\033[", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalReply r = parseTerminalReply(c.received);
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.syncSupported, c.sync);
        EXPECT_EQ(r.sixel, c.sixel);
        EXPECT_EQ(r.kitty, c.kitty);
        EXPECT_EQ(r.cellWidth, c.cellWidth);
        EXPECT_EQ(r.cellHeight, c.cellHeight);
        EXPECT_EQ(r.areaWidth, c.areaWidth);
        EXPECT_EQ(r.areaHeight, c.areaHeight);
        EXPECT_EQ(r.typedAhead, c.typedAhead);
        EXPECT_EQ(r.unfinished, c.unfinished);
    }
}

// The largest sixel image, as XTSMGRAPHICS answers for item 2; any other answer to it is taken
// in and gives no limit.
TEST(TerminalQueries, TheLargestSixelImageIsReadFromItsAnswerOnly) {
    const struct {
        const char* name;
        const char* received;
        // The limit is taken whole or not at all: "1000;0" gives 0 and 0, not a width of 1000 with
        // no height.
        int width, height;
        const char* typedAhead;
    } cases[] = {
        {"a limit", "\033[?2;0;1000;1000S\033[?63;4c", 1000, 1000, ""},
        {"another limit", "\033[?2;0;4096;2048S\033[?63;4c", 4096, 2048, ""},
        {"a failure", "\033[?2;3;0S\033[?63;4c", 0, 0, ""},
        {"an error in the item", "\033[?2;1;0S\033[?63;4c", 0, 0, ""},
        {"the colour registers, not the size", "\033[?1;0;256S\033[?63;4c", 0, 0, ""},
        {"a side of nothing", "\033[?2;0;1000;0S\033[?63;4c", 0, 0, ""},
        {"cut short", "\033[?2;0;10", 0, 0, ""},
        {"keys around it", "a\033[?2;0;800;600Sb\033[?62c", 800, 600, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalReply r = parseTerminalReply(c.received);
        EXPECT_EQ(r.sixelMaxWidth, c.width);
        EXPECT_EQ(r.sixelMaxHeight, c.height);
        // An answer that gives no limit must still not leak into the keys, so typedAhead stays
        // empty for the failure, the error, the colour registers and even the answer cut short.
        EXPECT_EQ(r.typedAhead, c.typedAhead);
    }
}

// The attributes query goes last because its answer is what completes a reply; anything asked
// after it could be answered when nobody is waiting any more. The expected strings are compared
// whole, so a change of order fails as well as a missing query.
TEST(TerminalQueries, TheAttributesAreAskedLastAndNothingWhenNothingIsWorthAsking) {
    // The kitty query uses a=q, which asks without displaying anything, for an image of one pixel:
    // four base64 characters are the three bytes that f=24 needs. Its id 31 is the one the parser
    // looks for in the answer.
    const std::string sync = "\033[?2026$p", kitty = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\",
                      cell = "\033[16t\033[14t", sixelSize = "\033[?2;1;0S", attributes = "\033[c";
    EXPECT_EQ(terminalQueries(true, true, true), sync + kitty + cell + sixelSize + attributes);
    EXPECT_EQ(terminalQueries(true, true, false), sync + kitty + sixelSize + attributes);
    EXPECT_EQ(terminalQueries(false, true, true), kitty + cell + sixelSize + attributes);
    // Cell sizes matter only for pictures, so without the graphics queries the third flag adds
    // nothing.
    EXPECT_EQ(terminalQueries(true, false, true), sync + attributes);
    // With neither synchronized output nor graphics to ask about, even the attributes query is
    // dropped, and there is no answer to wait for.
    EXPECT_EQ(terminalQueries(false, false, true), "");
}

// The cases fix the precedence: a multiplexer forces symbols, then a kitty answer wins, then an
// iTerm2 environment, then a sixel answer. A complete reply without graphics means symbols
// whatever the guess, and only an incomplete one falls back on the guess.
TEST(TerminalQueries, KittyThenITermThenSixelFromTheAnswersAndTheEnvironmentOnlyWithoutThem) {
    using P = PictureProtocol;
    TerminalReply none;
    TerminalReply plain;
    plain.complete = true;
    // Each reply is copied from the one before, so sixel and both are complete too; only none
    // stays incomplete.
    TerminalReply sixel = plain;
    sixel.sixel = true;
    TerminalReply both = sixel;
    both.kitty = true;
    const struct {
        const char* name;
        TerminalReply reply;
        bool multiplexer;
        P guess, want;
    } cases[] = {
        {"kitty before sixel", both, false, P::Symbols, P::Kitty},
        {"sixel asked, not guessed", sixel, false, P::Symbols, P::Sixel},
        {"an answer beats a guess of kitty", sixel, false, P::Kitty, P::Sixel},
        {"answered nothing graphic", plain, false, P::Sixel, P::Symbols},
        {"iTerm2 by its environment", sixel, false, P::Iterm2, P::Iterm2},
        {"kitty answered in iTerm2's environment", both, false, P::Iterm2, P::Kitty},
        {"no answers: the environment's guess", none, false, P::Kitty, P::Kitty},
        {"no answers, no guess", none, false, P::Symbols, P::Symbols},
        {"inside a multiplexer", both, true, P::Kitty, P::Symbols},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choosePictureProtocol(c.reply, c.multiplexer, c.guess), c.want) << c.name;
}

// Hides the multiplexer variables for the length of a test, so that results do not depend on where
// the tests are run, and puts them back on destruction.
struct Environment {
    Environment() {
        // The values are copied into strings before the variables are removed, as the pointer from
        // getenv need not stay valid after that.
        for (const char* name : {"TMUX", "STY"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv("TMUX");
        ::unsetenv("STY");
    }
    // TMUX is removed first because a test may have set it when it was not set before; a saved
    // value then goes back over it.
    ~Environment() {
        ::unsetenv("TMUX");
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

// The steady clock keeps the measured waits right even if the system time is changed during a
// test.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One exchange, as the terminal on the other side sees it and answers it.
TEST(TerminalQueries, OneExchangeAsksWhatTheTerminalCannotBeToldAndEndsWithTheAttributes) {
    const struct {
        const char* name;
        TerminalTraits traits;
        const char* term;
        bool inTmux;
        // Two flags, because a terminal whose pixel size the kernel knows is still asked about
        // graphics but not about its cells, as the kitty case shows.
        bool graphicsAsked, cellSizeAsked;
        bool sixel, kitty;
        int cellWidth;
    } cases[] = {
        {"a sixel terminal",
         {.deviceAttributes = "\033[?63;4c",
          .cellSizeAnswer = "\033[6;18;9t",
          .graphicsSizeAnswer = "\033[?2;0;1200;900S"},
         "xterm-256color",
         false,
         true,
         true,
         true,
         false,
         9},
        {"kitty, with the pixels known to the kernel",
         {.kitty = true, .pixelWidth = 800, .pixelHeight = 500},
         "xterm-256color",
         false,
         true,
         false,
         false,
         true,
         0},
        {"inside tmux",
         {.deviceAttributes = "\033[?1;2c"},
         "tmux-256color",
         true,
         false,
         false,
         false,
         false,
         0},
        {"the Linux console",
         {.deviceAttributes = "\033[?6c"},
         "linux",
         false,
         false,
         false,
         false,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This must stand before the setenv below, so that its destructor undoes that change
        // before the next case. Being declared first, it also outlives the terminal and the
        // backend.
        Environment env;
        if (c.inTmux) ::setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
        PseudoTerminal pty(25, 80, c.traits);
        const auto start = std::chrono::steady_clock::now();
        // The constructor runs the whole exchange and waits at most 2000 ms. Returning within 1000
        // ms therefore shows that the attributes answer ended the wait, not the time limit.
        TerminalBackend backend({pty.slave(), pty.slave(), c.term, false, 2000});
        EXPECT_LT(msSince(start), 1000) << "the wait did not end with the attributes";
        pty.settle();
        const std::string asked = pty.output();
        EXPECT_EQ(test::occurrences(asked, "\033[c"), 1u);
        EXPECT_EQ(asked.find("\033_G") != std::string::npos, c.graphicsAsked);
        EXPECT_EQ(asked.find("\033[16t") != std::string::npos, c.cellSizeAsked);
        EXPECT_EQ(asked.find("\033[?2;1;0S") != std::string::npos, c.graphicsAsked);
        // This also proves that the mode was asked at all: a missing query gives npos, which is
        // not less than any position.
        EXPECT_LT(asked.find("\033[?2026$p"), asked.find("\033[c"));
        const TerminalReply& reply = backend.terminalReply();
        EXPECT_TRUE(reply.complete);
        EXPECT_EQ(reply.sixel, c.sixel);
        EXPECT_EQ(reply.kitty, c.kitty);
        EXPECT_EQ(reply.cellWidth, c.cellWidth);
        // Only the sixel case answers the size queries, with a cell width of 9 and a limit of
        // 1200, so a cell width above zero marks the case that expects the limit.
        EXPECT_EQ(reply.sixelMaxWidth, c.cellWidth > 0 ? 1200 : 0);
        backend.restore();
    }
}

// A terminal that answers nothing costs the bounded wait and no more; keys typed before the
// start are handed on in their order.
TEST(TerminalQueries, ASilentTerminalCostsTheBoundedWaitAndKeysTypedAheadAreKept) {
    Environment env;
    PseudoTerminal pty(25, 80, {.answersNothing = true});
    // Typed before the backend exists, these bytes are already waiting when the exchange starts to
    // read its answers.
    pty.typeBytes("ab\r");
    const auto start = std::chrono::steady_clock::now();
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false, 150});
    const double waited = msSince(start);
    // The lower bound leaves 10 ms of slack under the 150 ms wait, the upper one room for a busy
    // machine.
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 600);
    EXPECT_FALSE(backend.terminalReply().complete);
    backend.present(TextScreen{});
    std::deque<std::uint8_t> keys;
    // One wait may bring only some of the keys, so it is repeated until there are three. A wait of
    // 300 ms that adds nothing ends the loop, so a lost key fails the comparison below instead of
    // hanging the test.
    while (keys.size() < 3) {
        std::size_t before = keys.size();
        backend.waitForKeys(keys, backend.nowNs() + 300'000'000);
        if (keys.size() == before) break;
    }
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{'a', 'b', key::kReturn}));
    backend.restore();
}

// Answers that come after the wait are taken in, never read as keys: a key typed after them
// arrives alone, and a late synchronized-output answer still counts.
TEST(TerminalQueries, AnswersAfterTheWaitAreNoKeys) {
    Environment env;
    // The answers are held back for 250 ms while the backend waits only 50, so the constructor
    // returns without them.
    PseudoTerminal pty(25, 80,
                       {.answersSyncQuery = true,
                        .deviceAttributes = "\033[?63;4c",
                        .kitty = true,
                        .cellSizeAnswer = "\033[6;20;10t",
                        .answerDelayMs = 250});
    TerminalBackend backend({pty.slave(), pty.slave(), "xterm-256color", false, 50});
    EXPECT_FALSE(backend.terminalReply().complete);
    EXPECT_FALSE(backend.synchronizedOutput());
    backend.present(TextScreen{});
    std::deque<std::uint8_t> keys;
    backend.waitForKeys(keys, backend.nowNs() + 500'000'000);  // the answers come meanwhile
    pty.typeBytes("x");
    const std::int64_t end = backend.nowNs() + 500'000'000;
    // A wait may end before the key has come, so the loop goes on until x is there or the 500 ms
    // are over.
    while (backend.nowNs() < end && std::find(keys.begin(), keys.end(), 'x') == keys.end())
        backend.waitForKeys(keys, end);
    // The queue has collected everything since before the answers came, so a single byte of them
    // read as a key would show up beside the x.
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), std::vector<int>{'x'});
    // This was false after the constructor; the late answer alone has turned it on.
    EXPECT_TRUE(backend.synchronizedOutput());
    backend.restore();
}

}  // namespace
}  // namespace tvx
