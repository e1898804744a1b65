// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/driver.h"
#include "title/graphics.h"
#include "title/stroked_font.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

using Stroke = std::vector<StrokePoint>;

constexpr const char* kDebianFont = "/usr/share/hershey-fonts/timesr.jhf";

// Three records as they stand in timesr.jhf: the blank, "!" and "1".
constexpr const char* kBlank = "12345  1JZ";
// A record is five characters of number, three of pair count, then that many pairs. The first pair
// holds the margins, and " R" lifts the pen between strokes. Here 15 counts them all: one margin
// pair, two pen lifts and twelve points.
constexpr const char* kExclamation = "12345 15MWRFQHRTSHRF RRHRN RRYQZR[SZRY";
constexpr const char* kOne = "12345 11H\\NJPISFS[ RRGR[ RN[W[";

// Ends each record with a line feed, the last one included.
std::string lines(std::initializer_list<std::string> ls) {
    std::string text;
    for (const auto& l : ls) text += l + "\n";
    return text;
}

// A coordinate is the character's distance from 'R': H is -10 and the backslash is 10 for the
// margins, and NJ is the point (-4, -8).
void expectDigitOne(const StrokedGlyph& g) {
    EXPECT_EQ(g.left, -10);
    EXPECT_EQ(g.right, 10);
    EXPECT_EQ(g.strokes, (std::vector<Stroke>{
                             {{-4, -8}, {-2, -9}, {1, -12}, {1, 9}}, {{0, -11}, {0, 9}}, {{-4, 9}, {5, 9}}}));
}

TEST(TitleStrokedFont, RecordsDecodeToMarginsAndStrokesForTheCharactersFromTheBlankOn) {
    auto font = parseHersheyFont(lines({kBlank, kExclamation, kOne}));
    ASSERT_TRUE(font);
    // Glyphs are assigned by position from the blank on, not by the number in the record, so three
    // records cover codes 32 to 34 and '#' (35) has none.
    ASSERT_EQ(font->glyphs.size(), 3u);
    const StrokedGlyph* blank = strokedGlyph(*font, ' ');
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->left, -8);
    EXPECT_EQ(blank->right, 8);
    EXPECT_TRUE(blank->strokes.empty());
    const StrokedGlyph* mark = strokedGlyph(*font, '!');
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->left, -5);
    EXPECT_EQ(mark->strokes, (std::vector<Stroke>{{{0, -12}, {-1, -10}, {0, 2}, {1, -10}, {0, -12}},
                                                  {{0, -10}, {0, -4}},
                                                  {{0, 7}, {-1, 8}, {0, 9}, {1, 8}, {0, 7}}}));
    // The third record stands for '"'; the digit is only tested for its strokes here.
    expectDigitOne(*strokedGlyph(*font, '"'));
    EXPECT_EQ(strokedGlyph(*font, '#'), nullptr);
    // y grows downwards, so the top is the smallest y; F, six before 'R' in the alphabet's order
    // of codes, would be too low a reading: it is twelve before, hence -12.
    EXPECT_EQ(font->top, -12);
}

TEST(TitleStrokedFont, ARecordMayGoOnOverTheNextLine) {
    std::string one = kOne;
    // The cut after 17 characters falls inside the pair "S[", so lines must be joined before pairs
    // are read. The extra "\r\n" must not become a third glyph.
    auto font = parseHersheyFont(lines({kBlank, one.substr(0, 17), one.substr(17)}) + "\r\n");
    ASSERT_TRUE(font);
    ASSERT_EQ(font->glyphs.size(), 2u);
    expectDigitOne(font->glyphs[1]);
}

// A single bad record rejects the whole text: the one cut short follows a good blank and counts 11
// pairs but holds 8.
TEST(TitleStrokedFont, DamagedTextIsNoFont) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blank lines only", "\n   \n"},
        {"cut short at the end", lines({kBlank, "12345 11H\\NJPISFS[ RRGR["})},
        {"count not a number", lines({"12345 x1JZ"})},
        {"count zero", lines({"12345  0"})},
        {"more pairs than counted", lines({"12345  1JZJZ"})},
        {"header cut short", lines({"1234"})},
    };
    for (const auto& c : cases) EXPECT_FALSE(parseHersheyFont(c.text)) << c.name;
}

// Reads the file installed on the system, so this fails where that font is missing.
TEST(TitleStrokedFont, TheInstalledTimesRomanFileReads) {
    auto font = loadHersheyFont(kDebianFont);
    ASSERT_TRUE(font) << kDebianFont;
    EXPECT_EQ(font->glyphs.size(), 96u);  // the blank to code 127
    expectDigitOne(*strokedGlyph(*font, '1'));
    const StrokedGlyph* a = strokedGlyph(*font, 'A');
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->strokes.empty());
}

TEST(TitleStrokedFont, AMissingOrUnreadableFileIsNoFontAndAPipeDoesNotBlock) {
    test::TempDir dir;
    EXPECT_FALSE(loadHersheyFont(dir.path() / "timesr.jhf"));
    EXPECT_FALSE(loadHersheyFont(dir.path()));  // a directory
    // Opening a pipe for plain reading waits for a writer, and none comes here, so a loader that
    // blocked would hang the test.
    std::filesystem::path fifo = dir.path() / "pipe.jhf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(loadHersheyFont(fifo));
}

// The number of glyphs tells which file was taken: 2 for the data directory, 3 for the installed
// data directory and 96 for the Debian font.
TEST(TitleStrokedFont, TheFontInTheDataDirectoryComesFirstThenTheInstalledOne) {
    test::Driver d;
    const std::filesystem::path own = d.dir() / "timesr.jhf";
    const GraphicsSize size{64, 48};

    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before startGraphics reads it.
    std::ofstream(own) << lines({kBlank, kExclamation});
    Graphics g = startGraphics(size, titleFontPlaces(d.session()));
    ASSERT_TRUE(g.strokedFont);
    EXPECT_EQ(g.strokedFont->glyphs.size(), 2u);

    // A damaged file in the data directory: the installed one is taken instead, the program's
    // own data directory before the Debian package's.
    std::ofstream(own, std::ios::trunc) << "not a font\n";
    test::TempDir installed;
    d.session().installedDataDirs = {installed.path()};
    std::ofstream(installed.path() / "timesr.jhf") << lines({kBlank, kExclamation, kBlank});
    // The places are asked for again because the session's installed directories have changed
    // since the first call.
    g = startGraphics(size, titleFontPlaces(d.session()));
    ASSERT_TRUE(g.strokedFont);
    EXPECT_EQ(g.strokedFont->glyphs.size(), 3u);
    std::filesystem::remove(installed.path() / "timesr.jhf");
    // The damaged file is still in the data directory, so two places must be passed over before
    // the last one serves.
    g = startGraphics(size, titleFontPlaces(d.session()));
    ASSERT_TRUE(g.strokedFont);
    EXPECT_EQ(g.strokedFont->glyphs.size(), 96u);
}

// Stroked size 1 falls back to the bitmap font at magnification 2, so both pictures use the same
// point and colour and must match in every pixel.
TEST(TitleStrokedFont, WithoutTheFontStrokedTextIsDrawnInTheBitmapFont) {
    test::TempDir dir;
    const std::filesystem::path nowhere[] = {dir.path() / "timesr.jhf"};
    Graphics without = startGraphics({200, 40}, nowhere);
    ASSERT_FALSE(without.strokedFont);
    setDrawColour(without, 4);
    setTextStyle(without, TextFont::Stroked, 1);
    drawText(without, 3, 4, "Kopf");

    Graphics bitmap = startGraphics({200, 40}, {});
    setDrawColour(bitmap, 4);
    setTextStyle(bitmap, TextFont::Bitmap, 2);
    drawText(bitmap, 3, 4, "Kopf");
    EXPECT_EQ(without.pixels, bitmap.pixels);
    // Two empty pictures would also be equal; this makes sure that something was drawn.
    EXPECT_NE(std::count(bitmap.pixels.begin(), bitmap.pixels.end(), 4), 0);
}

// The point is the corner of the text's cell, not of its ink, so the first inked column and row
// may lie up to 5 pixels further in.
TEST(TitleStrokedFont, StrokedTextHasItsTopLeftCornerAtThePoint) {
    const std::filesystem::path places[] = {kDebianFont};
    Graphics g = startGraphics({640, 100}, places);
    ASSERT_TRUE(g.strokedFont);
    setDrawColour(g, 14);
    setTextStyle(g, TextFont::Stroked, 1);
    drawText(g, 300, 30, "TALVOREX 1.0");
    int left = g.width, top = g.height, right = -1, bottom = -1;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (pixelAt(g, x, y) == 14) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The strokes keep inside the glyphs' margins and below the font's top line.
    EXPECT_GE(left, 300);
    EXPECT_LE(left, 305);
    EXPECT_GE(top, 30);
    EXPECT_LE(top, 35);
    // textWidth goes by the font and size set on g, so it is asked while the style used for
    // drawing is still in force.
    EXPECT_LT(right, 300 + textWidth(g, "TALVOREX 1.0"));
    EXPECT_GT(bottom, top + 15);  // capitals about 21 units high
}

}  // namespace
}  // namespace tvx
