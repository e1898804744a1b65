// SPDX-License-Identifier: GPL-3.0-or-later
#include "title/title_screen.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/driver.h"
#include "support/program_fixture.h"
#include "support/screen_assert.h"
#include "title/bitmap_font.h"
#include "title/graphics.h"

namespace tvx {
namespace {

using test::Driver;
using PictureShown = VirtualBackend::PictureShown;

int colourAt(const Picture& p, int x, int y) {
    return p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                    static_cast<std::size_t>(x)];
}

// The colour the 16x16 glyph of a character at (x, y) is drawn in, or -1 when the cell does
// not hold exactly that glyph in one colour on black.
int glyphColour(const Picture& p, char ch, int x0, int y0) {
    const BitmapGlyph& glyph = bitmapGlyph(static_cast<std::uint8_t>(ch));
    int colour = -1;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int c = colourAt(p, x0 + x, y0 + y);
            if (!glyphPixel(glyph, x / 2, y / 2)) {
                if (c != 0) return -1;
            } else if (colour == -1) {
                colour = c;
            } else if (c != colour) {
                return -1;
            }
        }
    return colour;
}

// How many of the letters stand in the picture, counting from the first.
int lettersShown(const Picture& p) {
    int n = 0;
    while (n < kTitleLetters) {
        const TitleLetter l = titleLetter(n + 1);
        if (glyphColour(p, l.letter, l.x, l.y) <= 0) break;
        ++n;
    }
    return n;
}

void startTitleOnly(Driver& d) {
    d.backend().setPictureSupport(true);
    d.start([](Session& s) { return titleScreen(s) ? 0 : 1; });
}

TEST(TitleScreen, TheAnimatedTitleDrawsThirteenCometsToTheirLettersAndTheTexts) {
    Driver d;
    startTitleOnly(d);
    ASSERT_TRUE(d.finished());
    ASSERT_EQ(d.exitCode(), 0);
    ASSERT_FALSE(d.backend().pictures().empty());
    const Picture& p = d.backend().pictures().back().picture;
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    EXPECT_EQ(p.palette[0], 0x000000u);  // the background stays black

    int letterColour[kTitleLetters + 1] = {};
    for (int n = 1; n <= kTitleLetters; ++n) {
        SCOPED_TRACE("letter " + std::to_string(n));
        const TitleLetter l = titleLetter(n);
        letterColour[n] = glyphColour(p, l.letter, l.x, l.y);
        EXPECT_GE(letterColour[n], 9);
        EXPECT_LE(letterColour[n], 13);
        // Row 200 is reached only by each comet's last ellipse, a point in its final colour.
        const CometEllipse end = cometEllipses(n, letterColour[n] - 9, 639, 479).back();
        EXPECT_EQ(colourAt(p, end.cx, end.cy), letterColour[n]);
    }
    EXPECT_EQ(colourAt(p, 89, 200), letterColour[2]);

    // The last comet is drawn over everything: the lowest point of each of its ellipses shows
    // the colour it had at that size.
    for (const CometEllipse& e : cometEllipses(13, letterColour[13] - 9, 639, 479))
        ASSERT_EQ(colourAt(p, e.cx, e.cy + e.ry), cometColour(letterColour[13] - 9, e.s)) << "s " << e.s;

    // Above the letters only the two texts, in the last comet's final colour, from x 26 and 320.
    int left = 0, right = 0, other = 0;
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = colourAt(p, x, y);
            if (c == 0) continue;
            if (c != letterColour[13] || y < 25)
                ++other;
            else if (x >= 26 && x < 300)
                ++left;
            else if (x >= 320)
                ++right;
            else
                ++other;
        }
    EXPECT_GT(left, 100);
    EXPECT_GT(right, 100);
    EXPECT_EQ(other, 0);
}

// A row of what a terminal drawing symbols writes as text over the picture: the characters, a
// blank where there is none, and the colour of each.
struct TextRow {
    std::string text = std::string(80, ' ');
    std::vector<int> colours = std::vector<int>(80, -1);
};
TextRow textRow(const std::vector<PictureTextCell>& cells, int row) {
    TextRow r;
    for (const PictureTextCell& c : cells)
        if (c.row + 1 == row) {
            r.text[static_cast<std::size_t>(c.column)] = static_cast<char>(c.ch);
            r.colours[static_cast<std::size_t>(c.column)] = c.colour;
        }
    return r;
}

// The columns of the thirteen letters on 80x25 cells: the middles of their pixels, about
// 14 + 49 (n - 1) pixels from the left of a 640-pixel picture padded to 768 pixels of 80 cells.
constexpr int kLetterColumns[kTitleLetters] = {11, 16, 21, 26, 31, 36, 41, 46, 51, 57, 62, 67, 72};

TEST(TitleScreen, InSymbolsTheLettersStandAsTextInTheirColoursAsTheAnimationReachesThem) {
    Driver d;
    startTitleOnly(d);
    const auto& frames = d.backend().pictures();
    ASSERT_GE(frames.size(), 14u);
    const std::string word = "Konzentration";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Picture& p = frames[i].picture;
        const int shown = lettersShown(p);
        const TextRow row = textRow(frames[i].textCells, 6);
        std::string expected(80, ' ');
        for (int n = 1; n <= shown; ++n) {
            const std::size_t column = static_cast<std::size_t>(kLetterColumns[n - 1] - 1);
            expected[column] = word[static_cast<std::size_t>(n - 1)];
            const TitleLetter l = titleLetter(n);
            EXPECT_EQ(row.colours[column], glyphColour(p, l.letter, l.x, l.y)) << "letter " << n;
        }
        EXPECT_EQ(row.text, expected);
    }
    // At the end the name and the title line, in the last comet's final colour, on row 3: the
    // name over its pixels from x 26, the title line right of the middle, from x 320.
    const PictureShown& last = frames.back();
    const int lastColour = glyphColour(last.picture, 'n', 614, 100);
    const TextRow top = textRow(last.textCells, 3);
    const std::size_t name = top.text.find("TALVOREX 1.0"), line = top.text.find("Kopftraining");
    ASSERT_NE(name, std::string::npos) << top.text;
    ASSERT_NE(line, std::string::npos) << top.text;
    EXPECT_LT(name, 40u);
    EXPECT_GE(line, 40u);
    for (std::size_t c = 0; c < 80; ++c) {
        if (top.text[c] != ' ') {
            EXPECT_EQ(top.colours[c], lastColour) << "column " << c + 1;
        }
    }
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_EQ(textRow(frames[i].textCells, 3).text, std::string(80, ' ')) << "frame " << i;
    EXPECT_EQ(last.textCells.size(), 13u + 12u + 12u);
}

TEST(TitleScreen, TheAnimationIsSeenLetterByLetterAtMostTwentyFiveFramesASecond) {
    Driver d;
    startTitleOnly(d);
    const auto& frames = d.backend().pictures();
    ASSERT_GE(frames.size(), 14u);
    int letters = 0;
    std::vector<bool> seen(kTitleLetters + 1, false);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int n = lettersShown(frames[i].picture);
        EXPECT_GE(n, letters) << "frame " << i;  // the letters appear in order, none goes away
        letters = n;
        seen[static_cast<std::size_t>(n)] = true;
        if (i > 0) {
            EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, 40) << "frame " << i;
        }
    }
    for (int n = 1; n <= kTitleLetters; ++n) EXPECT_TRUE(seen[static_cast<std::size_t>(n)]) << "letter " << n;
    const std::int64_t length = frames.back().atMs - frames.front().atMs;
    EXPECT_GE(length, 2000);
    EXPECT_LE(length, 4000);
}

TEST(TitleScreen, StartUpWaitsForReturnWithTheTitleShownThenDrawsTheWholeTextScreen) {
    Driver d;
    d.backend().setPictureSupport(true);
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(d.waitingForKey());
    EXPECT_GE(d.backend().pictures().size(), 14u);
    EXPECT_TRUE(d.presents().empty()) << "the text screen was drawn over the title";
    EXPECT_TRUE(d.backend().pictureRemovals().empty());
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));  // start-up waits before this

    d.type("x");  // only Return leads on
    EXPECT_TRUE(d.presents().empty());
    d.press(key::kReturn);
    ASSERT_EQ(d.backend().pictureRemovals().size(), 1u);
    ASSERT_FALSE(d.presents().empty());
    EXPECT_GE(d.presents().front().atMs, d.backend().pictureRemovals().front());
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
    EXPECT_TRUE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));
}

// A key typed during the animation completes the picture at once; a Return is then the one the
// wait takes, any other key leaves the wait for a Return.
TEST(TitleScreen, AKeyTypedDuringTheAnimationCompletesThePictureAtOnce) {
    Picture complete;
    {
        Driver undisturbed;
        startTitleOnly(undisturbed);
        complete = undisturbed.backend().pictures().back().picture;
    }
    const struct {
        const char* name;
        int key;
        bool goesOn;
    } cases[] = {{"Return", key::kReturn, true}, {"x", 'x', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        d.backend().setPictureSupport(true);
        d.queueCodesAt(1000, {c.key});
        d.start(test::runCalibratedProgram);
        ASSERT_TRUE(d.waitingForKey());
        const auto& pictures = d.backend().pictures();
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures.back().picture, complete);
        EXPECT_LE(pictures.back().atMs, 1040);
        for (std::size_t i = 0; i + 1 < pictures.size(); ++i)
            EXPECT_LE(pictures[i].atMs, 1000) << "frame " << i << " came after the key";
        if (c.goesOn) {
            ASSERT_EQ(d.backend().pictureRemovals().size(), 1u);
            expectText(d.screen(), 32, 4, "H A U P T M E N U E");
        } else {
            EXPECT_TRUE(d.presents().empty());
            d.press(key::kReturn);
            expectText(d.screen(), 32, 4, "H A U P T M E N U E");
        }
    }
}

TEST(TitleScreen, WithoutPicturesTheProgramOpensStraightInItsMainMenu) {
    Driver d;  // the virtual console shows no pictures unless told to
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(d.waitingForKey());
    EXPECT_TRUE(d.backend().pictures().empty());
    EXPECT_TRUE(d.backend().pictureRemovals().empty());
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
}

TEST(TitleScreen, ASignalDuringTheAnimationEndsTheProgramWithNothingWritten) {
    Driver d;
    d.backend().setPictureSupport(true);
    d.stopAtSleeps(true);
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(d.sleeping());
    ASSERT_FALSE(d.backend().pictures().empty());
    d.signal(SIGTERM);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 128 + SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "ERGEBNIS.TXT"));
}

// A terminal that opens too small (80x24 that ignores the resize request) shows its notice
// first; once it is enlarged the title plays, and only then does the start-up go on.
TEST(TitleScreen, ATerminalTooSmallAtTheStartShowsTheTitleOnceItIsEnlarged) {
    Driver d;
    d.backend().setPictureSupport(true);
    d.backend().setPictureRoom(false);
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(d.waitingForRoom());
    EXPECT_TRUE(d.backend().pictures().empty());
    EXPECT_TRUE(d.presents().empty());
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));

    d.queueCodesAt(d.now(), {key::kReturn});  // typed at the notice: it does not pass the title
    d.makeRoomForPictures();
    ASSERT_TRUE(d.waitingForKey());
    EXPECT_GE(d.backend().pictures().size(), 66u) << "the key completed the title";
    EXPECT_TRUE(d.presents().empty());
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));
    d.press(key::kReturn);
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
    EXPECT_TRUE(std::filesystem::exists(d.dir() / "BEST_Mer.ERG"));
}

// Made too small while the comets fly, the terminal shows its notice and the animation waits
// there: no frame is drawn over the notice, a key typed at it is dropped, and once the picture
// fits again the animation goes on from where it stood, frame by frame, none left out.
TEST(TitleScreen, TooSmallDuringTheAnimationThePicturePausesOnTheNoticeAndGoesOn) {
    std::size_t undisturbed = 0;
    {
        Driver d;
        startTitleOnly(d);
        undisturbed = d.backend().pictures().size();
    }
    Driver d;
    d.backend().setPictureSupport(true);
    d.stopAtSleeps(true);
    d.start(test::runCalibratedProgram);
    const auto& frames = d.backend().pictures();
    while (d.sleeping() && frames.size() < 20) d.resume();
    ASSERT_EQ(frames.size(), 20u);
    const int lettersBefore = lettersShown(frames.back().picture);
    ASSERT_LT(lettersBefore, kTitleLetters);

    d.backend().setPictureRoom(false);
    d.resume();
    ASSERT_TRUE(d.waitingForRoom());
    EXPECT_EQ(frames.size(), 20u) << "a frame was drawn over the notice";
    const Picture before = frames.back().picture;
    d.queueCodesAt(d.now(), {key::kReturn});  // typed at the notice
    d.backend().advance(5000);

    const std::int64_t enlarged = d.now();
    d.stopAtSleeps(false);
    d.makeRoomForPictures();
    ASSERT_TRUE(d.waitingForKey());  // the title is complete and waits for its Return
    ASSERT_GT(frames.size(), 21u);
    EXPECT_EQ(frames[20].atMs, enlarged) << "the picture was not drawn as soon as it fitted";
    EXPECT_NE(frames[20].picture, before);
    EXPECT_LE(lettersShown(frames[20].picture), lettersBefore + 1) << "the animation jumped ahead";
    EXPECT_EQ(frames.size(), undisturbed) << "frames were left out or the key completed the title";
    for (std::size_t i = 21; i < frames.size(); ++i)
        EXPECT_GE(frames[i].atMs - frames[i - 1].atMs, 40) << "frame " << i;
    EXPECT_EQ(lettersShown(frames.back().picture), kTitleLetters);
    EXPECT_TRUE(d.presents().empty()) << "the key typed at the notice passed the title";
    d.press(key::kReturn);
    expectText(d.screen(), 32, 4, "H A U P T M E N U E");
}

TEST(TitleScreen, ASignalWhileTheTerminalIsTooSmallEndsTheProgramWithNothingWritten) {
    Driver d;
    d.backend().setPictureSupport(true);
    d.backend().setPictureRoom(false);
    d.start(test::runCalibratedProgram);
    ASSERT_TRUE(d.waitingForRoom());
    d.signal(SIGHUP);
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.exitCode(), 128 + SIGHUP);
    EXPECT_TRUE(d.backend().pictures().empty());
    EXPECT_FALSE(std::filesystem::exists(d.dir() / "ERGEBNIS.TXT"));
}

TEST(TitleScreen, OnADisplayOfAnotherHeightThePlainTitleIsShownOnce) {
    const struct {
        int height;
        bool animated;
    } cases[] = {{350, false}, {471, false}, {472, true}, {490, true}, {491, false}, {200, false}};
    for (auto [height, animated] : cases) {
        SCOPED_TRACE("height " + std::to_string(height));
        Driver d;
        d.backend().setPictureSupport(true);
        d.start([height](Session& s) { return titleScreen(s, {640, height}) ? 0 : 1; });
        ASSERT_EQ(d.exitCode(), 0);
        const auto& pictures = d.backend().pictures();
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures.back().picture.height, height);
        EXPECT_EQ(pictures.size() > 1, animated);
        EXPECT_EQ(pictures.back().picture.palette[0], animated ? 0x000000u : 0xAAAAAAu);
    }
}

// The plain title in symbols: its name and title line as text, red, the name where its pixels
// are (x 106, y 69 of 640x350: columns 26 to 46 of row 6), the title line below it.
TEST(TitleScreen, InSymbolsThePlainTitleWritesItsNameAndTitleLineAsText) {
    Driver d;
    d.backend().setPictureSupport(true);
    d.start([](Session& s) { return titleScreen(s, {640, 350}) ? 0 : 1; });
    ASSERT_EQ(d.exitCode(), 0);
    const PictureShown& shown = d.backend().pictures().back();
    const TextRow name = textRow(shown.textCells, 6);
    EXPECT_EQ(name.text.substr(25, 21), "T A L V O R E X   1.0") << name.text;
    EXPECT_EQ(test::trimmed(name.text), "T A L V O R E X   1.0");
    int lineRow = 0;
    for (int row = 7; row <= 25 && lineRow == 0; ++row)
        if (test::trimmed(textRow(shown.textCells, row).text) == "Kopftraining") lineRow = row;
    EXPECT_GT(lineRow, 6);
    for (const PictureTextCell& c : shown.textCells) EXPECT_EQ(c.colour, 4);
}

}  // namespace
}  // namespace tvx
