// SPDX-License-Identifier: GPL-3.0-or-later
// The graphic title, the first thing the program shows: on a 480-line display thirteen comets
// fly from the bottom centre to the letters of "Konzentration"; any other display gets a
// plain title.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shell/session.h"
#include "title/graphics.h"

namespace tvx {

// Starts graphics mode and draws the title; returns with the picture still on screen, so the
// caller waits for Return and then leaves graphics mode. Returns false, having shown nothing,
// when no picture can be shown at all.
bool titleScreen(Session& s, GraphicsSize size = kDetectedSize);
// Takes the picture away; the text screen is drawn in full at the next present.
void leaveGraphics(Session& s);

// The two variants, drawn into g. The animated one shows the picture as it grows; a key
// typed meanwhile completes it at once and stays for whoever reads keys next.
void drawAnimatedTitle(Session& s, Graphics& g);
void drawPlainTitle(Graphics& g);

// Where the stroked font timesr.jhf is looked for, in this order.
std::vector<std::filesystem::path> titleFontPlaces(const Session& s);

// The short text beside or below the title, put together letter by letter.
std::string titleLine();

// x rounded to the nearest whole number, halves away from zero.
int nearest(double x);

// The drawing and fill colour of a comet of base colour c (0 to 4) at size value s.
int cometColour(int c, int s);

// One ellipse of a comet, s its size value.
struct CometEllipse {
    int s, cx, cy, rx, ry, colour;
};
inline constexpr int kTitleLetters = 13;
// The letter (1 to 13) of "Konzentration" and its top left corner.
struct TitleLetter {
    char letter;
    int x, y;
};
TitleLetter titleLetter(int number);
// The ellipses of the comet to letter `number` with base colour c, in drawing order.
std::vector<CometEllipse> cometEllipses(int number, int c, int maxX, int maxY);
void drawCometEllipse(Graphics& g, const CometEllipse& e);

}  // namespace tvx
