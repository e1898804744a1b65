// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_menu.h"

#include <string_view>

#include "arithmetic/arithmetic_menu.h"
#include "bests/save_menu.h"
#include "competition/competition.h"
#include "distraction/distraction_menu.h"
#include "letters/letter_menu.h"
#include "memorize/memorize_menu.h"
#include "shell/screen_kit.h"
#include "timing/time_setting.h"
#include "windows/windows_menu.h"

namespace tvx {

namespace {

// The main menu body, window (11,8)-(72,25), above and below the distraction status row.
constexpr MenuRow kMenuRowsTop[] = {
    {colour::kWhite, "  ZIEL                                               TASTE", 0},
    {colour::kGreen, {}, kDoubleRule},
    {colour::kWhite, "  MERKEN und WIEDERGEBEN                               <M>", 0},
    {colour::kWhite, "  MERKEN und WIEDERGEBEN (Mit Fenstern)                <F>", 0},
    {colour::kWhite, "  mit BUCHSTABEN RECHNEN                               <B>", 0},
    {colour::kWhite, "  SPIEL mit GRUNDRECHENARTEN                           <G>", 0},
    {colour::kWhite, "  WETTBEWERB                                           <W>", 0},
    {colour::kGreen, {}, kSingleRule},
    {colour::kWhite, "  ZEITEINSTELLUNG                                      <Z>", 0},
    {colour::kWhite, "  BESTE ERGEBNISSE seit letztem Speichern ZEIGEN       <E>", 0},
    {colour::kWhite, "  ERGEBNISSE SPEICHERN/ SORTIEREN/ ZEIGEN/ LÖSCHEN     <S>"_cp, 0},
};

// The 11 rows of kMenuRowsTop put the status row at row 12 of the window, a number
// writeDistractionStatus relies on, so a row added or removed above means changing it there too.
constexpr MenuRow kMenuRowsBottom[] = {
    {colour::kGreen, {}, kSingleRule},
    {colour::kWhite, "  INFO                                                 <I>", 0},
    {colour::kWhite, "  PROGRAMM BEENDEN                                   <Esc>", 0},
};

// Each name ends in a blank because the status row is built from pieces. Without a default the
// compiler can warn about an enumerator that has no case; a value outside the enumeration gives an
// empty name.
std::string_view sourceName(DistractionSource source) {
    switch (source) {
        case DistractionSource::Texts: return "Texte ";
        case DistractionSource::Europe: return "Hauptst. Europa ";
        case DistractionSource::Asia: return "Hauptst. Asien ";
        case DistractionSource::Africa: return "Hauptst. Afrika ";
        case DistractionSource::Americas: return "Hauptst. Amerika ";
        case DistractionSource::Oceania: return "Hauptst. Austral. ";
        case DistractionSource::AllContinents: return "Hauptst. Erde ";
    }
    return {};
}

// Writes where the cursor stands, so it has to follow the top rows directly; its closing line end
// puts the cursor where the bottom rows start.
void writeDistractionStatus(Session& s) {
    setColours(s, colour::kBlue, colour::kWhite);
    write(s, "  STÖREN ein/ aus  "_cp);
    setColours(s, colour::kGreen, colour::kWhite);
    if (s.distraction.enabled) {
        write(s, " Jetzt: ein/ ");
        write(s, sourceName(s.distraction.source));
        setColours(s, colour::kBlue, colour::kWhite);
        // The names differ in length, so the key is placed by position, in columns 56 to 58 under
        // the other keys. The longest text before it, the one for Oceania, ends in column 50 (19 +
        // 13 + 18).
        gotoXY(s, 56, 12);
        writeLine(s, "<R>");
    } else {
        write(s, " Jetzt: aus ");
        setColours(s, colour::kBlue, colour::kWhite);
        // This text has a fixed length: 19 + 12 columns and 24 blanks bring the key to column 56
        // as well.
        writeLine(s, "                        <R> ");
    }
}

// The heading comes first because it clears the whole screen and leaves its own panel as the
// window. The three body parts then share one window and one running cursor.
void drawMainMenu(Session& s) {
    drawMenuHeading(s, {.screenBg = colour::kBlue,
                        .screenFg = colour::kBlue,
                        .panelBg = colour::kGreen,
                        .panelFg = colour::kBlue,
                        .frameFg = colour::kWhite,
                        .headingFg = colour::kWhite,
                        .column = 22,
                        .text = "H A U P T M E N U E"});
    window(s, 11, 8, 72, 25);
    writeMenuRows(s, colour::kBlue, kMenuRowsTop, 60);
    writeDistractionStatus(s);
    writeMenuRows(s, colour::kBlue, kMenuRowsBottom, 60);
}

}  // namespace

void aboutBox(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    drawShadowPanel(s, 27, 4, 52, 16, colour::kCyan, colour::kCyan);
    setColours(s, colour::kCyan, colour::kWhite);
    writeAt(s, 1, 2, "      TALVOREX 1.0");
    writeAt(s, 1, 4, "  Konzentrations- und");
    writeAt(s, 1, 5, "  Gedächtnistrainer"_cp);
    writeAt(s, 1, 7, "  Tastatur und Uhr -");
    writeAt(s, 1, 8, "  mehr braucht es nicht.");
    // Any key closes the box. Nothing is restored here, since mainMenu redraws the whole screen on
    // its next call.
    readKey(s);
}

void mainMenu(Session& s) {
    drawMainMenu(s);
    int k = readKey(s);
    // Stored before the action runs, because runProgram looks at it after the return: Esc does
    // nothing here and leads to the quit question there.
    s.menuKeys.main = k;
    switch (k) {
        case 'M':
        // The submenu loops test at the end because the stored key is still Esc from the previous
        // visit; a test at the top would not enter the menu a second time.
        case 'm': do { memorizeMenu(s);
            } while (s.menuKeys.memorize != key::kEsc);
            break;
        case 'F':
        case 'f': do { windowsMenu(s);
            } while (s.menuKeys.windows != key::kEsc);
            break;
        case 'B':
        case 'b': do { letterMenu(s);
            } while (s.menuKeys.letters != key::kEsc);
            break;
        case 'G':
        case 'g': do { arithmeticMenu(s, s.bests[ExerciseKind::Arithmetic], s.time.prozentfaktorZeit);
            } while (s.menuKeys.arithmetic != key::kEsc);
            break;
        case 'W':
        case 'w': competitionSetup(s); break;
        case 'Z':
        case 'z':
            timeSettingScreen(s);
            // Waits are scaled by the recomputed factor, not by the percentage itself. A
            // percentage below 1 leaves the factor as it was, since a factor of 0 would cut every
            // scaled wait to nothing.
            if (s.time.prozentfaktorZeit >= 1) s.time.recomputeTimeFactor();
            break;
        case 'E':
        case 'e': bestResultsOverview(s); break;
        case 'R':
        case 'r': distractionMenu(s); break;
        case 'S':
        case 's': saveMenuLoop(s); break;
        case 'I':
        case 'i': aboutBox(s); break;
        default: break;  // Esc and every other key: back to the loop
    }
}

}  // namespace tvx
