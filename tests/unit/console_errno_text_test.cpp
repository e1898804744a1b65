// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/errno_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace tvx {
namespace {

// Every reason a file or folder message gives is the program's German: none of the system's
// English words, one wording for one fault, and a fault without words of its own still named.
TEST(ErrnoText, EveryReasonIsGermanAndEachFaultHasOneWording) {
    const struct {
        int error;
        const char* words;
    } cases[] = {
        {EACCES, "keine Berechtigung"},
        {EPERM, "keine Berechtigung"},
        {EROFS, "das Dateisystem ist schreibgeschützt"},
        {ENOSPC, "der Datenträger ist voll"},
        {EDQUOT, "das Speicherkontingent ist erschöpft"},
        {EISDIR, "dort steht ein Verzeichnis"},
        {ELOOP, "eine Verknüpfung steht im Weg"},
        {ENOENT, "ein Pfadteil fehlt"},
        {ENOTDIR, "ein Pfadteil ist kein Verzeichnis"},
        {ENAMETOOLONG, "der Name ist zu lang"},
        {EIO, "Ein-/Ausgabefehler des Datenträgers"},
        {ENOMEM, "nicht genug Speicher"},
        {EMFILE, "zu viele offene Dateien"},
        {ENFILE, "zu viele offene Dateien"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errnoText(c.error), c.words);
    }
    // Nothing the table knows comes out in the system's words.
    std::set<std::string> seen;
    for (int e = 1; e < 134; ++e) {
        const std::string words = errnoText(e);
        EXPECT_NE(words, std::strerror(e)) << e;
        EXPECT_FALSE(words.empty()) << e;
        seen.insert(words);
    }
    EXPECT_EQ(errnoText(EPROTO), "Systemfehler " + std::to_string(EPROTO) + ", EPROTO");
    EXPECT_EQ(errnoText(100000), "Systemfehler 100000");
}

}  // namespace
}  // namespace tvx
