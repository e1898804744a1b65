// SPDX-License-Identifier: GPL-3.0-or-later
#include "distraction/distraction_menu.h"

#include <string_view>

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// The source menu body, window (11,8)-(72,25).
constexpr std::string_view kBlankRow = "                                                          ";

// The letters in angle brackets are the keys that sourceForKey accepts, and nothing ties the two
// together, so a changed letter or an added source has to be entered in both places.
constexpr MenuRow kSourceRows[] = {
    {colour::kRed, "  ZIEL                                               TASTE", 0},
    {colour::kBlack, {}, kDoubleRule},
    {colour::kRed, {}, 0},
    {colour::kRed, "  STOEREN durch eingeblendete TEXTE                    <T>", 0},
    {colour::kBlack, {}, kSingleRule},
    {colour::kRed, "  STOEREN durch Abfragen vorgegebener HAUPTSTÄDTE         "_cp, 0},
    {colour::kRed, {}, 0},
    {colour::kRed, "          aus                              EUROPA      <E>", 0},
    {colour::kRed, "          aus                               ASIEN      <A>", 0},
    {colour::kRed, "          aus                              AFRIKA      <F>", 0},
    {colour::kRed, "          aus       NORD-, MITTEL- und SÜDAMERIKA      <M>"_cp, 0},
    {colour::kRed, "          aus             AUSTRALIEN und OZEANIEN      <S>", 0},
    {colour::kRed, "          aus                     allen ERDTEILEN      <L>", 0},
    {colour::kWhite, kBlankRow, 0},
    {colour::kWhite, kBlankRow, 0},
    {colour::kWhite, kBlankRow, 0},
    {colour::kWhite, kBlankRow, 0},
};

// Only draws; the choice is read by distractionSourceMenu. The 17 rows go into a window of 18,
// rows 8 to 25.
void drawSourceMenu(Session& s) {
    drawMenuHeading(s, {.screenBg = colour::kLightGrey,
                        .screenFg = colour::kRed,
                        .panelBg = colour::kLightGrey,
                        .panelFg = colour::kBlack,
                        .frameFg = colour::kBlack,
                        .headingFg = colour::kRed,
                        .column = 17,
                        .text = "A U S W A H L   S T O E R E N"});
    window(s, 11, 8, 72, 25);
    writeMenuRows(s, colour::kLightGrey, kSourceRows, 60);
}

// Returns true only for one of the seven menu keys. For any other key it leaves `source`
// untouched, so the caller can simply ask again.
bool sourceForKey(int k, DistractionSource& source) {
    // Folds small letters to capitals, so that 'e' (101) becomes 'E' (69) and matches like the
    // capital. Codes outside a to z pass unchanged.
    if (k >= 'a' && k <= 'z') k -= 'a' - 'A';
    switch (k) {
        case 'T': source = DistractionSource::Texts; return true;
        case 'E': source = DistractionSource::Europe; return true;
        case 'A': source = DistractionSource::Asia; return true;
        case 'F': source = DistractionSource::Africa; return true;
        case 'M': source = DistractionSource::Americas; return true;
        case 'S': source = DistractionSource::Oceania; return true;
        case 'L': source = DistractionSource::AllContinents; return true;
        default: return false;
    }
}

}  // namespace

void distractionMenu(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawShadowPanel(s, 22, 8, 59, 12, colour::kGreen, colour::kWhite);
    lineEnd(s);
    writeLine(s, "   Wollen Sie Störfragen zulassen ?"_cp);
    lineEnd(s);
    writeLine(s, "                J/ N");
    hideCursor(s);
    // Any result other than 'J' switches distraction off. The source chosen earlier is then kept,
    // since only the source menu writes it.
    if (readYesNo(s) == 'J') {
        s.distraction.enabled = true;
        distractionSourceMenu(s);
    } else {
        s.distraction.enabled = false;
    }
}

void distractionSourceMenu(Session& s) {
    drawSourceMenu(s);
    // Zero is none of the enumerators. It never reaches the settings, because the loop below ends
    // only after sourceForKey has assigned a real source.
    DistractionSource source{};
    // Each pass reads one key; a key that is not on the menu is dropped without a message and the
    // screen stays as it is.
    while (!sourceForKey(readKey(s), source)) {
    }
    s.distraction.source = source;
}

}  // namespace tvx
