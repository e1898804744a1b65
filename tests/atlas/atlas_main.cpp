// SPDX-License-Identifier: GPL-3.0-or-later
// atlas_tests                      the tests: every screen against its file (GoogleTest flags work)
// atlas_tests --atlas-update       rewrites the files of the screens that changed and prints the cells
// atlas_tests --atlas-html=FILE    draws every file on one HTML page
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "atlas/atlas.h"
#include "atlas/atlas_files.h"

namespace tvx::atlas {
namespace {

// The screens are captured by the tests themselves, so that a capture that misses its screen
// fails as it would in make test, and writes nothing.
int update(int argc, char** argv) {
    std::filesystem::create_directories(screensDir());
    setUpdating();
    ::testing::GTEST_FLAG(filter) = "Atlas/AtlasScreen.*";
    ::testing::GTEST_FLAG(brief) = true;
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    std::set<std::string> names;
    for (const Screen& screen : screens()) names.insert(screen.name + ".txt");
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(screensDir())) {
        if (names.contains(entry.path().filename().string())) continue;
        std::cout << "removed: " << entry.path().filename().string() << " (no screen of the atlas)\n";
        std::filesystem::remove(entry.path());
        ++removed;
    }
    std::cout << "atlas: " << screens().size() << " screens, " << filesWritten() << " files written, "
              << removed << " removed" << (failed ? "; the screens that failed were not written" : "")
              << "\n";
    return failed;
}

int html(const std::filesystem::path& out) {
    std::vector<ParsedFile> files;
    for (const Screen& screen : screens()) {
        std::string error;
        auto file = readScreenFile(screen.name, error);
        if (!file) {
            std::cerr << "atlas: " << error << "\n";
            return 1;
        }
        files.push_back(std::move(*file));
    }
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
    writeFile(out, htmlPage(files));
    std::cout << "atlas: " << files.size() << " screens on file://" << std::filesystem::absolute(out).string()
              << "\n";
    return 0;
}

}  // namespace
}  // namespace tvx::atlas

int main(int argc, char** argv) {
    const std::string updateFlag = "--atlas-update", htmlFlag = "--atlas-html=";
    if (argc == 2 && argv[1] == updateFlag) {
        argc = 1;
        return tvx::atlas::update(argc, argv);
    }
    if (argc == 2 && std::string(argv[1]).rfind(htmlFlag, 0) == 0)
        return tvx::atlas::html(std::string(argv[1]).substr(htmlFlag.size()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
