// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/file_notice.h"

#include <filesystem>
#include <system_error>

#include "shell/screen_kit.h"

namespace tvx {

// Tells whether a data file's name is taken, and shows the panel that asks the user to delete a
// file that cannot be read.
bool fileExists(const Session& s, std::string_view name) {
    std::error_code ec;
    // Passing ec keeps status from throwing. Only a clear not_found counts as absent; a failed
    // query gives another type and so counts as present.
    return std::filesystem::status(s.file(name), ec).type() != std::filesystem::file_type::not_found;
}

void showUnreadableFileNotice(Session& s, std::string_view shownName) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    drawShadowPanel(s, 19, 5, 62, 15, colour::kLightGrey, colour::kRed);
    writeLine(s);
    write(s, "   Die Datei ");
    write(s, shownName.substr(0, 12));
    writeLine(s, " im aktuellen");
    writeLine(s, "   Verzeichnis ist nicht lesbar.");
    writeLine(s);
    writeLine(s, "   Verlassen Sie jetzt bitte das Programm,");
    writeLine(s, "   und löschen diese Datei."_cp);
    writeLine(s, "   Dieses Programm legt dann beim Neustart");
    writeLine(s, "   eine neue Datei dieses Namens an.");
    writeLine(s);
    writeLine(s, "                         Weiter mit RETURN");
    hideCursor(s);
    waitForReturn(s);
    eraseShadowPanel(s, {19, 5, 62, 15});
}

}  // namespace tvx
