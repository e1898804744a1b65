// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the program: the console and every program-wide record.
//
// Every operation takes the session by reference; a test makes a fresh one in a temporary
// directory, so nothing leaks from one test to the next.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "arithmetic/arithmetic_records.h"
#include "bests/best_records.h"
#include "console/console.h"
#include "distraction/distraction_records.h"
#include "history/history_records.h"
#include "letters/letter_records.h"
#include "memorize/memorize_records.h"
#include "shell/program_records.h"
#include "timing/time_records.h"
#include "windows/windows_records.h"

namespace tvx {

struct Session {
    Session(Console& console, std::filesystem::path dataDirectory)
        : con(console), dataDir(std::move(dataDirectory)) {}

    Console& con;
    std::filesystem::path dataDir;  // where the program keeps its files
    // Searched after dataDir for the data the program ships; empty unless installed.
    std::vector<std::filesystem::path> installedDataDirs;

    TimeSettings time;
    UnsavedBests bests;
    CompetitionRecord competition;
    std::int16_t arithmeticPfZ = 100;  // the arithmetic game's working copy
    MenuKeys menuKeys;
    HistoryLog history;

    TimeRecord timeRecord;
    PlayerDetails player;
    TimeStampParts stamp;
    std::vector<LostBest> lostBests;   // filled by the save at the end of the program
    bool resultsLogBlockOpen = false;  // a save's block in ERGEBNIS.TXT still lacks its last line

    DistractionSettings distraction;
    CapitalsState capitals;
    TextDistractionState textDistraction;

    MemorizeRun memorizeRun;
    char distractionMark = ' ';  // the memorize run's current mark
    SymbolStrings symbols;

    LetterRun letterRun;
    GameRun gameRun;  // the latest arithmetic game
    WindowsRun windowsRun;

    std::filesystem::path file(std::string_view name) const { return dataDir / name; }
};

}  // namespace tvx
