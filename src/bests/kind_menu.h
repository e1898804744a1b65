// SPDX-License-Identifier: GPL-3.0-or-later
// The kind menu that the list, sort and delete screens share.
#pragma once

#include <optional>
#include <string_view>

#include "shell/session.h"

namespace tvx {

// Window (16,4)-(66,25) in white on blue: the title with its green `label` from `labelColumn`,
// the four kinds, with `withAllKinds` the line "alle Aufgabenarten <A>", and "zurück <Esc>".
void drawKindMenu(Session& s, std::string_view label, int labelColumn, bool withAllKinds);

// Reads keys until M, F, B, G (and A when `withAllKinds`) in either case, or Esc; returns
// the letter in upper case, or nothing for Esc.
std::optional<char> readKindMenuKey(Session& s, bool withAllKinds);

// The kind of a kind-menu letter M, F, B or G.
ExerciseKind kindOfMenuKey(char letter);

}  // namespace tvx
