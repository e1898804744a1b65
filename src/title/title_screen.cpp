// SPDX-License-Identifier: GPL-3.0-or-later
#include "title/title_screen.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace tvx {

namespace {

// The comets, one per letter in drawing order. A comet's centre is (baseX + m s, baseY + 1.5 s),
// each product rounded, with m in hundredths; letter 2 takes its base from the mode's size.
struct CometRow {
    char letter;
    int letterX;
    int baseX;  // kFromMode: (maxX div 8) + 10
    int mHundredths;
};
constexpr int kFromMode = -1;
constexpr int kLetterY = 100;
constexpr int kCometEndY = 200;
constexpr CometRow kComets[kTitleLetters] = {
    {'K', 26, 40, 200},    {'o', 75, kFromMode, 165}, {'n', 124, 138, 130},  {'z', 173, 187, 95},
    {'e', 222, 236, 60},   {'n', 271, 285, 25},       {'t', 320, 320, 0},    {'r', 369, 369, -35},
    {'a', 418, 418, -70},  {'t', 467, 467, -105},     {'i', 516, 516, -140}, {'o', 565, 565, -175},
    {'n', 614, 614, -210},
};

// The two letter tables the title line is taken from, and its letters: (table, position).
constexpr std::string_view kSmallLetters = "abcdefghijklmnopqrstuvwxyz ";
constexpr std::string_view kCapitalLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
constexpr std::pair<int, int> kTitleLineLetters[] = {
    {1, 10}, {0, 14}, {0, 15}, {0, 5}, {0, 19}, {0, 17}, {0, 0}, {0, 8}, {0, 13}, {0, 8}, {0, 13}, {0, 6},
};

// The growing picture is shown every kFrameMs at most, after every kEllipsesPerFrame
// ellipses and after every letter: 13 x 5 frames, about 2.6 s in all.
constexpr std::int64_t kFrameMs = 40;
constexpr std::size_t kEllipsesPerFrame = 28;

void showGraphics(Session& s, const Graphics& g) { s.con.showPicture(pictureOf(g)); }

// Paces the frames of the animation on the console's clock.
struct Animation {
    Session& s;
    const Graphics& g;
    int frames = 0;
    std::int64_t startMs = 0;
    bool completing = false;  // a key was typed: no more frames, no more waiting
};

enum class Frame { Step, Letter, Last };

// A terminal made too small shows its notice: the animation waits there and goes on from where
// it stood once the picture fits again, its frames as far apart as ever.
void waitForRoom(Animation& a) {
    if (a.s.con.canShowPictures()) return;
    const std::int64_t from = a.s.con.nowMs();
    a.s.con.waitForPictureRoom();
    a.startMs += a.s.con.nowMs() - from;
}

void showFrame(Animation& a, Frame kind) {
    if (!a.completing && a.s.con.keyPressed()) a.completing = true;
    if (a.completing) {
        if (kind == Frame::Last) {
            waitForRoom(a);
            showGraphics(a.s, a.g);
        }
        return;
    }
    const std::int64_t now = a.s.con.nowMs();
    if (a.frames == 0) a.startMs = now;
    const std::int64_t due = a.startMs + a.frames * kFrameMs;
    ++a.frames;
    if (now < due) {
        a.s.con.waitMs(due - now);
    } else if (kind == Frame::Step && now - due >= kFrameMs) {
        return;  // a slow terminal: leave this one out rather than stretch the animation
    }
    waitForRoom(a);
    showGraphics(a.s, a.g);
}

}  // namespace

int nearest(double x) { return static_cast<int>(std::round(x)); }

int cometColour(int c, int s) {
    if (s > 100) return c;
    if (s >= 41) return c + 4;
    if (s >= 26) return c + 5;
    if (s >= 11) return c + 6;
    if (s >= 6) return c + 7;
    if (s >= 4) return c + 8;
    return c + 9;
}

TitleLetter titleLetter(int number) {
    const CometRow& row = kComets[number - 1];
    return {row.letter, row.letterX, kLetterY};
}

std::vector<CometEllipse> cometEllipses(int number, int c, int maxX, int maxY) {
    const CometRow& row = kComets[number - 1];
    const int baseX = row.baseX == kFromMode ? maxX / 8 + 10 : row.baseX;
    const int baseY = row.baseX == kFromMode ? (maxY / 12) * 5 + 5 : kCometEndY;
    // The hundredths divided exactly, so that a product ending in .5 is rounded as a half.
    auto times = [](int hundredths, int s) { return nearest(hundredths * s / 100.0); };
    std::vector<CometEllipse> ellipses;
    for (int s = maxY / 2 - 100 - 1; s >= 0; --s)
        ellipses.push_back(
            {s, baseX + times(row.mHundredths, s), baseY + times(150, s), s / 2, s / 5, cometColour(c, s)});
    return ellipses;
}

void drawCometEllipse(Graphics& g, const CometEllipse& e) {
    setDrawColour(g, e.colour);
    setSolidFill(g, e.colour);
    fillEllipse(g, e.cx, e.cy, e.rx, e.ry);
}

std::string titleLine() {
    std::string line;
    for (auto [table, position] : kTitleLineLetters)
        line += (table == 0 ? kSmallLetters : kCapitalLetters)[static_cast<std::size_t>(position)];
    return line;
}

std::vector<std::filesystem::path> titleFontPlaces(const Session& s) {
    // The working directory, then the program's installed data, then the Debian package.
    std::vector<std::filesystem::path> places{s.file("timesr.jhf")};
    for (const std::filesystem::path& dir : s.installedDataDirs) places.push_back(dir / "timesr.jhf");
    places.emplace_back("/usr/share/hershey-fonts/timesr.jhf");
    return places;
}

void drawAnimatedTitle(Session& s, Graphics& g) {
    Animation a{s, g};
    for (int number = 1; number <= kTitleLetters; ++number) {
        s.con.reseedFromClock();
        const int c = s.con.random(5);
        const std::vector<CometEllipse> comet = cometEllipses(number, c, maxX(g), maxY(g));
        for (std::size_t i = 0; i < comet.size(); ++i) {
            drawCometEllipse(g, comet[i]);
            if ((i + 1) % kEllipsesPerFrame == 0 && i + 1 < comet.size()) showFrame(a, Frame::Step);
        }
        if (number == 1) setTextStyle(g, TextFont::Bitmap, 2);
        const TitleLetter letter = titleLetter(number);
        drawText(g, letter.x, letter.y, std::string(1, letter.letter));
        showFrame(a, Frame::Letter);
    }
    setTextStyle(g, TextFont::Stroked, 1);
    drawText(g, 26, 25, "TALVOREX 1.0");
    drawText(g, 320, 25, titleLine());
    showFrame(a, Frame::Last);
}

void drawPlainTitle(Graphics& g) {
    setBackgroundColour(g, 7);
    setDrawColour(g, 4);
    setTextStyle(g, TextFont::Bitmap, 2);
    drawText(g, maxX(g) / 6, maxY(g) / 5, "T A L V O R E X   1.0");
    setTextStyle(g, TextFont::Stroked, 1);
    drawText(g, maxX(g) / 2, (maxY(g) / 10) * 5, titleLine());
}

bool titleScreen(Session& s, GraphicsSize size) {
    if (!s.con.canShowPictures()) return false;
    Graphics g = startGraphics(size, titleFontPlaces(s));
    if (maxY(g) > 470 && maxY(g) < 490) {
        drawAnimatedTitle(s, g);
    } else {
        drawPlainTitle(g);
        showGraphics(s, g);
    }
    return true;
}

void leaveGraphics(Session& s) { s.con.removePicture(); }

}  // namespace tvx
