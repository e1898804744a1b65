// SPDX-License-Identifier: GPL-3.0-or-later
// Where the capitals come from: the working directory, else the installed data, else the
// table built into the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/virtual_backend.h"
#include "distraction/capital_questions.h"
#include "distraction/capitals_data.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"

namespace tvx {
namespace {

using test::TempDir;

// Each test arranges temporary directories, hands them to the session as working directory and
// installed data, and runs prepareCapitals. The filler made here puts the place into the country
// name, so the first record tells which file was read. A place without a file is passed over,
// while a broken file ends the search with an error.
test::CapitalFill named(const std::string& where) {
    return [where](int n) -> std::pair<std::string, std::string> {
        return {where + " " + std::to_string(n), "Stadt " + std::to_string(n)};
    };
}

TEST(CapitalsLookup, WorkingDirectoryFirstThenTheInstalledDataThenTheBuiltInTable) {
    struct Case {
        bool inWorkingDir, installed;
        std::string firstCountry;  // of record 1; empty: the built-in table's
    };
    const Case cases[] = {
        {true, true, "Hier 1"},
        {true, false, "Hier 1"},
        {false, true, "Installiert 1"},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "working dir " << c.inWorkingDir << ", installed " << c.installed);
        TempDir work, root;
        // The first installed directory does not exist; the search goes on past it.
        const std::filesystem::path installed = root.path() / "share" / "talvorex";
        std::filesystem::create_directories(installed);
        VirtualBackend backend;
        Console console{backend};
        Session s{console, work.path()};
        // The list is searched in order, and a directory that does not exist is no error.
        s.installedDataDirs = {root.path() / "nowhere", installed};
        if (c.inWorkingDir) test::writeCapitalsFile(work.path(), named("Hier"));
        if (c.installed) test::writeCapitalsFile(installed, named("Installiert"));

        prepareCapitals(s);
        const std::string expected = c.firstCountry.empty() ? builtInCapitals()[0].country : c.firstCountry;
        EXPECT_EQ(s.capitals.table[0].country, expected);
        // Both files give the same last capital, so this does not tell them apart; it shows that
        // the source was read through to record 220.
        EXPECT_EQ(s.capitals.table[219].capital,
                  c.firstCountry.empty() ? builtInCapitals()[219].capital : std::string("Stadt 220"));
    }
}

TEST(CapitalsLookup, ABrokenInstalledFileIsAnErrorThatNamesIt) {
    TempDir work, installed;
    // One record short of the 220. The working directory stays empty, so the search gets as far as
    // this file.
    test::writeCapitalsFile(installed.path(), test::numberedCapital, 219);
    VirtualBackend backend;
    Console console{backend};
    Session s{console, work.path()};
    s.installedDataDirs = {installed.path()};
    try {
        prepareCapitals(s);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kDiskRead);
        // The whole path is expected, since the bare name would not tell an installed file from
        // one in the working directory.
        EXPECT_EQ(std::string(e.what()), "Lesen von " + (installed.path() / "Hauptst.TVX").string());
    }
}

}  // namespace
}  // namespace tvx
