// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ios>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/errno_text.h"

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

// What a library call throws names its reason in the same words as a failed system call.
TEST(ErrnoText, AnExceptionNamesASystemErrorAndALackOfMemoryByTheTable) {
    const auto textOf = [](auto&& thrown) {
        try {
            throw thrown;
        } catch (const std::exception& e) {
            return exceptionText(e);
        }
    };
    EXPECT_EQ(textOf(std::bad_alloc()), "nicht genug Speicher");
    EXPECT_EQ(textOf(std::system_error(ENOSPC, std::generic_category(), "write")),
              "der Datenträger ist voll");
    EXPECT_EQ(textOf(std::system_error(EACCES, std::system_category())), "keine Berechtigung");
    EXPECT_EQ(
        textOf(std::filesystem::filesystem_error("x", std::make_error_code(std::errc::not_a_directory))),
        "ein Pfadteil ist kein Verzeichnis");
    // Another category's number is no errno value: its own text stays.
    const std::system_error stream(std::make_error_code(std::io_errc::stream), "Strom");
    EXPECT_EQ(textOf(stream), stream.what());
    EXPECT_EQ(textOf(std::runtime_error("VERLAUF.CSV ist kaputt")), "VERLAUF.CSV ist kaputt");
}

}  // namespace
}  // namespace tvx
