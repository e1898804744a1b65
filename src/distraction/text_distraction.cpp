// SPDX-License-Identifier: GPL-3.0-or-later
#include "distraction/text_distraction.h"

#include <algorithm>
#include <string>

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// In CP437 an umlaut is a single byte, so size() gives the columns on screen and pickTextCharacter
// can count bytes as characters.
constexpr std::string_view kLine1 = "Am Morgen zieht leiser Nebel über den stillen See,"_cp;
constexpr std::string_view kLine2 = "und am Ufer singt eine Amsel ihr erstes Lied.";

// The width comes from the longer line, here 50 against 45. A further text needs the array size
// raised too; an entry left empty would have no lines and fail the check below.
constexpr std::array<DistractionText, 1> kDistractionTexts = {{
    {{kLine1, kLine2}, 2, static_cast<std::uint8_t>(std::max(kLine1.size(), kLine2.size()))},
}};

static_assert(std::all_of(kDistractionTexts.begin(), kDistractionTexts.end(), wellFormedDistractionText));

void drawText(Session& s, const DistractionText& t, const ShadowPanel& panel) {
    drawShadowPanel(s, panel.x1, panel.y1, panel.x2, panel.y2, colour::kLightGrey, colour::kRed);
    lineEnd(s);
    for (int i = 0; i < t.lineCount; ++i) {
        write(s, "   ");
        writeLine(s, t.lines[static_cast<std::size_t>(i)]);
    }
}

void drawQuestion(Session& s, const ShadowPanel& panel, int position, int line) {
    drawShadowPanel(s, panel.x1, panel.y1, panel.x2, panel.y2, colour::kMagenta, colour::kWhite);
    lineEnd(s);
    write(s, "   Geben Sie bitte das " + std::to_string(position) + ". Zeichen der " + std::to_string(line) +
                 ". Zeile");
    lineEnd(s);
    writeLine(s, "   des obigen Textes ein, und drücken Sie dann"_cp);
    write(s, "   bitte die RETURN-Taste: ");
}

}  // namespace

std::size_t distractionTextCount() { return kDistractionTexts.size(); }

// Text 1 at index 0 is the fallback, so the table must hold at least one entry.
const DistractionText& distractionText(int number) {
    std::size_t i = number >= 1 && static_cast<std::size_t>(number) <= kDistractionTexts.size()
                        ? static_cast<std::size_t>(number - 1)
                        : 0;
    return kDistractionTexts[i];
}

// Blanks do not advance the count: in the first text line, n = 3 gives the 'M' of "Morgen". An n
// below 1 also yields 0.
char pickTextCharacter(std::string_view line, int n) {
    int count = 0;
    for (char c : line) {
        if (c != ' ' && ++count == n) return c;
    }
    return 0;
}

void runTextDistraction(Session& s) {
    TextDistractionState& state = s.textDistraction;
    if (!state.secondCall) state.textNumbers = {1, 1};
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    // Taken before the flag flips, because it selects the slot: the first call uses slot 0, the
    // next slot 1, and the one after starts over.
    bool second = state.secondCall;
    state.secondCall = !second;
    const DistractionText& t = distractionText(state.textNumbers[second ? 1 : 0]);

    s.con.reseedFromClock();
    int line = 1 + s.con.random(t.lineCount);
    // Must not exceed the ten non-blank characters that wellFormedDistractionText demands of each
    // line.
    int position = 1 + s.con.random(10);
    state.target = pickTextCharacter(t.lines[static_cast<std::size_t>(line - 1)], position);

    const int lines = t.lineCount;
    // Centres the panels: a width of 50 gives f = 12 and columns 12 to 68, room for the text, its
    // three leading blanks and a margin.
    const int f = (74 - t.width) / 2;
    const ShadowPanel textPanel{f, 6, 80 - f, lines + 7};
    const ShadowPanel questionPanel{f, lines + 8, 80 - f, lines + 12};
    drawText(s, t, textPanel);
    drawQuestion(s, questionPanel, position, line);

    // The prompt in drawQuestion is 27 characters long and stands on this row, so the input field
    // starts right behind it; change them together.
    window(s, f + 27, lines + 11, f + 28, lines + 11);
    setColours(s, colour::kMagenta, colour::kWhite);
    showCursor(s);
    for (;;) {
        std::string answer = readLine(s);
        // Only the first character counts, and case matters. An empty line or a wrong answer just
        // reads again.
        if (!answer.empty() && answer[0] == state.target) break;
    }

    eraseShadowPanel(s, textPanel);
    eraseShadowPanel(s, questionPanel);
    wholeScreen(s);
}

}  // namespace tvx
