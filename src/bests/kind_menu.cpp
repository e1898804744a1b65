// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/kind_menu.h"

#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Draws the menu of exercise kinds and reads its key, in two calls that a screen makes one after
// the other. Both take withAllKinds and must be given the same value, or the menu would offer A
// without accepting it, or the reverse. The letter read is upper case, as kindOfMenuKey expects.
constexpr int kRuleLength = 50;

// Leaves the text white again, so callers need not restore the colour after a rule.
void writeRule(Session& s, std::uint8_t rule) {
    textColour(s, colour::kGreen);
    writeRuleLine(s, rule, kRuleLength);
    textColour(s, colour::kWhite);
}

}  // namespace

void drawKindMenu(Session& s, std::string_view label, int labelColumn, bool withAllKinds) {
    window(s, 16, 4, 66, 25);
    setColours(s, colour::kBlue, colour::kWhite);
    write(s, "Gespeicherte BESTWERTE ");
    gotoXY(s, labelColumn, 1);
    textBackground(s, colour::kGreen);
    write(s, label);
    // Blue has to return before the rows below are written, so that only the label stands on
    // green.
    textBackground(s, colour::kBlue);
    lineEnd(s);
    writeRule(s, kDoubleRule);
    writeLine(s);
    writeLine(s, "Aufgabenart                                  Taste");
    writeRule(s, kSingleRule);
    writeLine(s);
    writeLine(s, "MERKEN und WIEDERGEBEN                         <M>");
    writeLine(s);
    writeLine(s, "MERKEN und WIEDERGEBEN (mit Fenstern)          <F>");
    writeLine(s);
    writeLine(s, "RECHNEN mit BUCHSTABEN                         <B>");
    writeLine(s);
    writeLine(s, "SPIEL mit GRUNDRECHENARTEN                     <G>");
    writeLine(s);
    if (withAllKinds) {
        writeLine(s, "alle Aufgabenarten                             <A>");
        writeLine(s);
    }
    writeRule(s, kSingleRule);
    writeLine(s);
    write(s, "zurück                                       <Esc>"_cp);
}

std::optional<char> readKindMenuKey(Session& s, bool withAllKinds) {
    for (;;) {
        int k = readKey(s);
        if (k == key::kEsc) return std::nullopt;
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
        if (k == 'M' || k == 'F' || k == 'B' || k == 'G' || (withAllKinds && k == 'A'))
            return static_cast<char>(k);
    }
}

ExerciseKind kindOfMenuKey(char letter) {
    switch (letter) {
        case 'F': return ExerciseKind::Windows;
        case 'B': return ExerciseKind::Letters;
        case 'G': return ExerciseKind::Arithmetic;
        // M lands here, but so would A; a caller that offers A must handle it first.
        default: return ExerciseKind::Memorize;
    }
}

}  // namespace tvx
