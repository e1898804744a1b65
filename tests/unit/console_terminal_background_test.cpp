// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "console/terminal_background.h"

namespace tvx {
namespace {

// Checks how a terminal's background is judged dark or light from three sources: the value of a
// COLORFGBG variable, a colour given as red, green and blue from 0 to 1, and the bytes a terminal
// sends back when asked. Input that gives no usable answer must come out as unknown or without a
// colour, not as a guess. The reply parser must also hand back whatever was not part of an answer,
// such as keys typed meanwhile.
TEST(TerminalBackground, ColorFgBgNamesTheBackgroundByItsLastNumber) {
    const struct {
        const char* value;
        Background background;
    } cases[] = {
        {"15;0", Background::Dark},
        {"0;15", Background::Light},
        {"7;8", Background::Dark},
        {"0;7", Background::Light},
        {"12;default;0", Background::Dark},
        {"0;default;11", Background::Light},
        {"default;default", Background::Unknown},
        {"15;16", Background::Unknown},
        {"15", Background::Unknown},
        {"", Background::Unknown},
        {"15;", Background::Unknown},
        {"15;0x", Background::Unknown},
        {"15;-1", Background::Unknown},
    };
    // Only the field after the last semicolon counts, so "0;default;11" is judged by 11. It must
    // be a whole number from 0 to 15, and a value without a semicolon names no background.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(backgroundFromColorFgBg(c.value), c.background);
    }
    // getenv returns a null pointer for a variable that is not set.
    EXPECT_EQ(backgroundFromColorFgBg(nullptr), Background::Unknown);
}

// A light background is one dark text has more contrast on than light text.
TEST(TerminalBackground, LightIsWhatDarkTextReadsBetterOn) {
    EXPECT_EQ(backgroundOf({1, 1, 1}), Background::Light);
    EXPECT_EQ(backgroundOf({0, 0, 0}), Background::Dark);
    EXPECT_EQ(backgroundOf({0xfd / 255.0, 0xf6 / 255.0, 0xe3 / 255.0}),
              Background::Light);                                                // Solarized light
    EXPECT_EQ(backgroundOf({0, 0x2b / 255.0, 0x36 / 255.0}), Background::Dark);  // Solarized dark
    // These two greys bracket the changeover: 0.5 is already light and 0.4 still dark.
    EXPECT_EQ(backgroundOf({0.5, 0.5, 0.5}), Background::Light);
    EXPECT_EQ(backgroundOf({0.4, 0.4, 0.4}), Background::Dark);
}

TEST(TerminalBackground, TheAnswerIsReadAndEverythingElseIsKept) {
    const struct {
        const char* name;
        std::string received;
        bool colour;
        double red, green, blue;
        bool complete;
        std::string other;
    } cases[] = {
        {"xterm, ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true,
         1, 1, 1, true, ""},
        {"ended by BEL, two digits", "\x1b]11;rgb:00/2b/36\a\x1b[?62c", true, 0, 0x2b / 255.0, 0x36 / 255.0,
         true, ""},
        {"one and three digits", "\x1b]11;rgb:f/800/0\x1b\\\x1b[?1;2c", true, 1, 0x800 / 4095.0, 0, true, ""},
        {"with alpha", "\x1b]11;rgba:0000/0000/0000/ffff\x1b\\\x1b[?62c", true, 0, 0, 0, true, ""},
        {"as #rrggbb", "\x1b]11;#ffffff\x1b\\\x1b[?62c", true, 1, 1, 1, true, ""},
        {"no answer to the colour", "\x1b[?1;2c", false, 0, 0, 0, true, ""},
        {"nothing yet", "", false, 0, 0, 0, false, ""},
        {"the colour still coming", "\x1b]11;rgb:ff", false, 0, 0, 0, false, ""},
        {"the attributes still coming", "\x1b]11;rgb:0/0/0\x1b\\\x1b[?6", true, 0, 0, 0, false, ""},
        {"keys around", "a\x1b]11;rgb:0/0/0\x1b\\\r\x1b[A\x1b[?62c", true, 0, 0, 0, true, "a\r\x1b[A"},
        {"Ctrl-C typed", "\x03\x1b[?62c", false, 0, 0, 0, true, "\x03"},
        {"a colour that is none", "\x1b]11;rgb:zz/00/00\x1b\\\x1b[?62c", false, 0, 0, 0, true, ""},
        {"five digits", "\x1b]11;rgb:fffff/0/0\x1b\\\x1b[?62c", false, 0, 0, 0, true, ""},
        {"too long to be an answer", "\x1b]11;" + std::string(100, '0') + "\x1b[?62c", false, 0, 0, 0, true,
         "\x1b]11;" + std::string(100, '0')},
    };
    // Completeness depends on the attributes reply, the one ending in c, and not on the colour: a
    // terminal may send only the former. A short malformed colour is dropped, but an overlong one
    // is kept in other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackgroundReply r = parseBackgroundReply(c.received);
        // It must stop here on a mismatch, since the lines below read through the optional.
        ASSERT_EQ(r.colour.has_value(), c.colour);
        if (c.colour) {
            // Each channel is scaled by the largest value its own digits can hold: f is 15/15, 2b
            // is 43/255 and 800 is 2048/4095.
            EXPECT_NEAR(r.colour->red, c.red, 1e-9);
            EXPECT_NEAR(r.colour->green, c.green, 1e-9);
            EXPECT_NEAR(r.colour->blue, c.blue, 1e-9);
        }
        EXPECT_EQ(r.complete, c.complete);
        EXPECT_EQ(r.other, c.other);
    }
}

}  // namespace
}  // namespace tvx
