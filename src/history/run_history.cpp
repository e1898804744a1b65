// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/run_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>

#include "console/errno_text.h"
#include "console/record_file.h"
#include "console/unique_fd.h"

namespace tvx {

namespace {

// A line torn by an earlier crash or a full disk must not swallow the next one.
bool endsWithLineEnd(int fd, off_t size) {
    // The preset line end makes a failed read count as a finished line, so no stray blank line is
    // added. The size must not be zero, as the byte is read at size - 1; the caller deals with an
    // empty file first.
    char last = '\n';
    return ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

}  // namespace

char kindLetter(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return 'M';
        case ExerciseKind::Windows: return 'F';
        case ExerciseKind::Letters: return 'B';
        case ExerciseKind::Arithmetic: return 'G';
    }
    // Reached only by a value outside the four enumerators. With no default in the switch, the
    // compiler can warn when a kind is added.
    return '?';
}

int utcOffsetMinutes(const LocalTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // -1 leaves it to mktime to find out whether summer time holds at this local time.
    tm.tm_isdst = -1;
    // A time mktime cannot convert gets the offset 0, which is written as +00:00.
    if (std::mktime(&tm) == static_cast<std::time_t>(-1)) return 0;
    // mktime has filled in tm_gmtoff, the seconds east of UTC: 3600 becomes 60.
    return static_cast<int>(tm.tm_gmtoff / 60);
}

std::string isoTimestamp(const LocalTime& t, int offsetMinutes) {
    // The sign is printed on its own, so hours and minutes are taken from the magnitude: -90
    // becomes -01:30.
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return buf;
}

// A memorize run of grade 3 with 12 of 20 points gives 2026-12-21T09:00:00+01:00,M,3,12,20,100,,0.
// The fields follow the order of kHistoryHeader, so both must change together.
std::string historyLine(const RunRecord& run, const LocalTime& t, int offsetMinutes, bool competitionPart) {
    std::string line = isoTimestamp(t, offsetMinutes);
    line += ',';
    line += kindLetter(run.kind);
    for (int value : {run.grade, run.score, run.maximum, run.prozentfaktorZeit}) {
        line += ',';
        line += std::to_string(value);
    }
    line += ',';
    // No distraction leaves the field empty, but its comma stays, so the line keeps its eight
    // fields.
    if (run.distractionMark != ' ') line += run.distractionMark;
    line += competitionPart ? ",1" : ",0";
    return line;
}

std::string appendHistoryLine(const std::filesystem::path& path, std::string_view line) {
    // Read access only serves the look at the last byte; a write-only file is still appended to.
    // O_NONBLOCK keeps a pipe in the file's place from stopping the program; O_NOFOLLOW keeps
    // a link planted in a shared folder from having its target written to.
    const int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd f{::open(path.c_str(), O_RDWR | flags, 0644)};
    // Noted before f can be replaced by a write-only descriptor, on which the look at the last
    // byte would fail.
    const bool canRead = f.valid();
    if (!canRead && errno == EACCES) f.reset(::open(path.c_str(), O_WRONLY | flags, 0644));
    if (!f) return errnoText(errno);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) return errnoText(errno);
    // Asked of the open descriptor, not of the path, so the answer holds for the very file written
    // to below.
    if (!S_ISREG(st.st_mode)) return std::string(kNotARegularFile);

    std::string bytes;
    if (st.st_size == 0) {
        bytes.append(kHistoryHeader).append("\n");
    } else if (canRead && !endsWithLineEnd(f.get(), st.st_size)) {
        // This ends the torn line, which stays behind as a line of its own.
        bytes = "\n";
    }
    bytes.append(line).append("\n");
    if (!writeFully(f.get(), bytes)) return errnoText(errno);
    if (::fsync(f.get()) != 0) return errnoText(errno);
    return {};
}

void recordRun(Session& s, const RunRecord& run) {
    std::string error;
    try {
        LocalTime t = s.con.localTime();
        error = appendHistoryLine(s.file(kHistoryFileName),
                                  historyLine(run, t, utcOffsetMinutes(t), s.history.competitionPart));
    } catch (const std::exception& e) {
        error = exceptionText(e);
    }
    if (error.empty()) return;
    // Only the first failure finds the count at 0 and leaves its reason; later ones just raise the
    // count.
    if (s.history.unwritten++ == 0) s.history.firstError = error;
}

std::string historyClosingMessage(const Session& s) {
    const int n = s.history.unwritten;
    if (n == 0) return {};
    return "talvorex: " + std::string(kHistoryFileName) + " konnte nicht geschrieben werden (" +
           s.history.firstError + "); " + std::to_string(n) + (n == 1 ? " Lauf fehlt" : " Läufe fehlen") +
           " im Verlauf.\n";
}

}  // namespace tvx
