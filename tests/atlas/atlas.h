// SPDX-License-Identifier: GPL-3.0-or-later
// The screen atlas: every distinct screen of the program, held whole in a readable text file.
//
// Each screen is a capture: a function that drives the program on the virtual console (fixed
// seed, fixed clock) to the moment the screen stands and returns it. The test compares it
// cell by cell with its file; `atlas_tests --atlas-update` rewrites the files and says which
// cells changed; `atlas_tests --atlas-html=FILE` draws every file on one page.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "support/driver.h"

namespace tvx::atlas {

// What a person sees of a screen: the 2000 cells and the cursor.
struct Snapshot {
    std::array<Cell, kScreenColumns * kScreenRows> cells{};
    int cursorColumn = 1, cursorRow = 1;  // screen position
    int cursorStart = 6, cursorEnd = 7;   // scan lines; start with bit 0x20 hides it
    int rows = kScreenRows;               // fewer only for a terminal smaller than the screen
    bool cursorVisible() const { return (cursorStart & 0x20) == 0; }
    static std::size_t index(int column, int row) {
        return static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1);
    }
    const Cell& at(int column, int row) const { return cells[index(column, row)]; }
    Cell& at(int column, int row) { return cells[index(column, row)]; }
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshotOf(const TextScreen& screen);

// One screen of the atlas. `what` says in a line how the screen is reached.
struct Screen {
    std::string name;
    std::string what;
    std::function<Snapshot(test::Driver&)> capture;
};

// Every screen, in the order the page shows them (by group, then as registered).
const std::vector<Screen>& screens();

struct Registration {
    Registration(int group, std::string name, std::string what,
                 std::function<Snapshot(test::Driver&)> capture);
};

// The text file of a screen, and back. parse() returns nothing and says why in `error` when
// the text is not an atlas file.
std::string format(const Screen& screen, const Snapshot& snapshot);
struct ParsedFile {
    std::string name, what;
    Snapshot snapshot;
};
std::optional<ParsedFile> parse(const std::string& text, std::string& error);

// Every cell and cursor property that differs, one per line ("(12, 5) fg 15 white -> 14 yellow").
std::vector<std::string> differences(const Snapshot& expected, const Snapshot& actual);
// The failure report: both character grids, a grid marking the differing cells, the
// attribute grids when colours differ, and the list of differences.
std::string differenceReport(const Snapshot& expected, const Snapshot& actual);

// One HTML page drawing every screen in its colours.
std::string htmlPage(const std::vector<ParsedFile>& files);

std::filesystem::path screensDir();
std::filesystem::path fileOf(const std::string& name);

// Runs a screen's capture on a fresh driver.
Snapshot capture(const Screen& screen);

const char* colourName(int colour);

}  // namespace tvx::atlas
