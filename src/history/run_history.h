// SPDX-License-Identifier: GPL-3.0-or-later
// The lasting history of every run: one line in VERLAUF.CSV per run that reached its score.
//
// The file is UTF-8, comma-separated, with a header line; the program only ever appends to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "shell/session.h"

namespace tvx {

inline constexpr std::string_view kHistoryFileName = "VERLAUF.CSV";
inline constexpr std::string_view kHistoryHeader =
    "Zeitpunkt,Art,Schwierigkeitsgrad,Punkte,Maximum,Prozentfaktor_Zeit,Störung,Wettbewerb";

// One run at the moment its score is shown.
struct RunRecord {
    ExerciseKind kind = ExerciseKind::Memorize;
    int grade = 1;
    int score = 0;
    int maximum = 0;
    int prozentfaktorZeit = 100;  // the one the run's waits were scaled with
    char distractionMark = ' ';   // memorize only: the run's last distraction, a blank for none
};

// Appends the run, stamped with the console's local time, marked as a competition part while
// s.history.competitionPart is set. Never throws: a failure is counted in s.history.
void recordRun(Session& s, const RunRecord& run);

// The letter of a kind in the history and the export: M, F, B, G.
char kindLetter(ExerciseKind kind);

// The offset from UTC, in minutes, of this local time in the process's time zone.
int utcOffsetMinutes(const LocalTime& t);

// 2026-12-21T09:00:00+01:00
std::string isoTimestamp(const LocalTime& t, int offsetMinutes);

// The line of one run, without its line end.
std::string historyLine(const RunRecord& run, const LocalTime& t, int offsetMinutes, bool competitionPart);

// Appends one line (the header first into an empty file) in a single write, then syncs.
// Returns an empty text on success, else why it failed, in German.
std::string appendHistoryLine(const std::filesystem::path& path, std::string_view line);

// The closing message about unwritten runs, or an empty text when every run was written.
std::string historyClosingMessage(const Session& s);

}  // namespace tvx
