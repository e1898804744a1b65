// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "shell/data_files.h"
#include "support/driver.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// The manual is known by two names; a directory earlier in the order wins whichever name it
// holds it under, and within one directory the name the screens use comes first.
TEST(DataFiles, TheManualIsFoundUnderEitherNameInTheFirstDirectoryThatHoldsIt) {
    test::TempDir tmp;
    const fs::path work = tmp.path() / "work", installed = tmp.path() / "installed";
    struct Case {
        const char* name;
        std::vector<fs::path> files;
        std::optional<fs::path> found;
    };
    const Case cases[] = {
        {"only installed", {installed / "Handbuch.TXT"}, installed / "Handbuch.TXT"},
        {"installed under the old name", {installed / "HANDBUCH.TXT"}, installed / "HANDBUCH.TXT"},
        {"both names installed",
         {installed / "HANDBUCH.TXT", installed / "Handbuch.TXT"},
         installed / "Handbuch.TXT"},
        {"the user's copy under the old name",
         {work / "HANDBUCH.TXT", installed / "Handbuch.TXT"},
         work / "HANDBUCH.TXT"},
        {"another case is another file", {work / "handbuch.txt"}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(work);
        fs::remove_all(installed);
        fs::create_directories(work);
        fs::create_directories(installed);
        for (const fs::path& f : c.files) std::ofstream(f) << "Handbuch\n";
        const std::vector<fs::path> dirs{work, installed};
        EXPECT_EQ(findDataFileIn(dirs, kManualNames), c.found);
    }
}

}  // namespace
}  // namespace tvx
