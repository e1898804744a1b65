// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "console/errno_text.h"
#include "console/unique_fd.h"
#include "history/run_history.h"

namespace tvx {

namespace {

// One line of the file holds eight comma-separated fields: stamp, kind, grade, score, maximum,
// time factor, distraction mark and competition flag. parseHistoryLine refuses any other count.
constexpr std::size_t kFields = 8;

// A whole field of decimal digits with an optional leading minus, within [lo, hi].
std::optional<int> integerField(std::string_view f, int lo, int hi) {
    if (f.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // end check refuses it. A number too big for int is reported through ec.
    if (ec != std::errc{} || end != f.data() + f.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

// Takes no sign, unlike integerField. The caller must make sure that at + n lies within s, as
// nothing is checked here.
std::optional<int> digits(std::string_view s, std::size_t at, std::size_t n) {
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

// Date and time as written in the line; day counts from 1970-01-01.
struct Stamp {
    std::int32_t day;
    std::int16_t minuteOfDay;
};

// YYYY-MM-DDTHH:MM:SS followed by +HH:MM, -HH:MM or Z.
std::optional<Stamp> parseStamp(std::string_view s) {
    // 20 characters with Z, 25 with a numeric offset. Checking this first keeps every fixed index
    // below inside the string.
    if (s.size() != 25 && s.size() != 20) return std::nullopt;
    if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
    auto y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    auto h = digits(s, 11, 2), mi = digits(s, 14, 2), se = digits(s, 17, 2);
    // Second 60 is let through for leap seconds.
    if (!y || !mo || !d || !h || !mi || !se || *h > 23 || *mi > 59 || *se > 60) return std::nullopt;
    if (s.size() == 20) {
        if (s[19] != 'Z') return std::nullopt;
    } else {
        auto oh = digits(s, 20, 2), om = digits(s, 23, 2);
        if ((s[19] != '+' && s[19] != '-') || s[22] != ':' || !oh || !om || *oh > 23 || *om > 59)
            return std::nullopt;
    }
    using namespace std::chrono;
    year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    // Refuses dates that the calendar does not have, such as 2026-02-30.
    if (!date.ok()) return std::nullopt;
    // The offset is checked but not applied, and the seconds are dropped:
    // 2026-12-21T23:30:00+01:00 stays on 21 December, at minute 23 * 60 + 30 = 1410.
    return Stamp{static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count()),
                 static_cast<std::int16_t>(*h * 60 + *mi)};
}

std::optional<ExerciseKind> parseKind(std::string_view f) {
    if (f.size() != 1) return std::nullopt;
    for (ExerciseKind k : kAllKinds)
        if (kindLetter(k) == f[0]) return k;
    return std::nullopt;
}

// strchr also finds the terminating null of its string, so '\0' has to be ruled out first.
bool isDistractionMark(char c) { return c != '\0' && std::strchr("TEAFMSL", c) != nullptr; }

std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The longest line that can hold a run is about 60 bytes, the header 86.
constexpr std::size_t kMaxLineBytes = 256;
// "2026-12-21T09:00:00Z,M,1,0,1,1,,0" and its line end: no run takes fewer bytes.
constexpr std::size_t kShortestLine = 34;

// Handles the line gathered in the reader, then resets the per-line state for the next one. Each
// line adds an entry, adds to unreadableLines or, if blank or the header, is passed over.
void endLine(HistoryReader& r) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view line = r.line;
    if (r.firstLine && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    line = withoutCarriageReturn(line);
    // Must come before the test for an empty line: feedHistory has cleared the text of an overlong
    // line, which would otherwise go uncounted.
    if (r.overlong) {
        ++r.data.unreadableLines;
    } else if (!line.empty() && line != kHistoryHeader) {
        if (auto e = parseHistoryLine(line)) {
            r.data.entries.push_back(*e);
        } else {
            ++r.data.unreadableLines;
        }
    }
    r.firstLine = false;
    r.overlong = false;
    r.line.clear();
}

}  // namespace

// One character per grade. Memorize goes beyond nine: 10 gives '0', 11 gives 'A' and 15 gives 'E'.
char gradeKey(ExerciseKind kind, int grade) {
    if (kind == ExerciseKind::Memorize && grade >= 10)
        return grade == 10 ? '0' : static_cast<char>('A' + grade - 11);
    return static_cast<char>('0' + grade);
}

int highestGrade(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return 15;
        case ExerciseKind::Windows: return 3;
        case ExerciseKind::Letters: return 9;
        case ExerciseKind::Arithmetic: return 8;
    }
    // A value outside the enum gets 0, which leaves the range from 1 empty, so parseHistoryLine
    // would accept no grade for it.
    return 0;
}

std::optional<HistoryEntry> parseHistoryLine(std::string_view line) {
    std::array<std::string_view, kFields> f;
    std::size_t n = 0;
    for (std::size_t start = 0;;) {
        std::size_t comma = line.find(',', start);
        // Stops a ninth field before it is written past the end of the array.
        if (n == kFields) return std::nullopt;
        f[n++] = line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (n != kFields) return std::nullopt;

    auto stamp = parseStamp(f[0]);
    auto kind = parseKind(f[1]);
    if (!stamp || !kind) return std::nullopt;
    // The kind has to be known by now, as it sets the highest grade allowed.
    auto grade = integerField(f[2], 1, highestGrade(*kind));
    // The bound of 32767 lets the values, and a score of either sign up to the maximum, fit the
    // 16-bit members below.
    auto maximum = integerField(f[4], 1, 32767);
    auto pfz = integerField(f[5], 1, 32767);
    auto competition = integerField(f[7], 0, 1);
    if (!grade || !maximum || !pfz || !competition) return std::nullopt;
    // No run scores more than its maximum; only a memorize run can lose more than it earned.
    auto score = integerField(f[3], *kind == ExerciseKind::Memorize ? -*maximum : 0, *maximum);
    if (!score) return std::nullopt;
    if (f[6].size() > 1 || (f[6].size() == 1 && !isDistractionMark(f[6][0]))) return std::nullopt;

    HistoryEntry e;
    e.day = stamp->day;
    e.minuteOfDay = stamp->minuteOfDay;
    e.kind = *kind;
    e.grade = static_cast<std::uint8_t>(*grade);
    e.score = static_cast<std::int16_t>(*score);
    e.maximum = static_cast<std::int16_t>(*maximum);
    e.prozentfaktorZeit = static_cast<std::int16_t>(*pfz);
    // A space stands for a run without a mark.
    e.distractionMark = f[6].empty() ? ' ' : f[6][0];
    e.competitionPart = *competition == 1;
    return e;
}

// Pieces may break a line anywhere: the reader keeps the unfinished part until a later piece
// brings its "\n" or finishHistory closes it.
void feedHistory(HistoryReader& r, std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (!r.overlong) {
            // Caps the memory one line can take. Once over the limit, the rest is skipped up to
            // the next "\n" and the line counts once as unreadable.
            if (r.line.size() + part.size() > kMaxLineBytes) {
                r.overlong = true;
                r.line.clear();
            } else {
                r.line += part;
            }
        }
        if (end == std::string_view::npos) return;
        piece.remove_prefix(end + 1);
        endLine(r);
    }
}

HistoryData finishHistory(HistoryReader& r) {
    // The last line may lack its "\n". An overlong one has no text left, hence the separate test.
    if (r.overlong || !r.line.empty()) endLine(r);
    return std::move(r.data);
}

HistoryData parseHistory(std::string_view text) {
    HistoryReader reader;
    reader.data.entries.reserve(text.size() / kShortestLine);
    feedHistory(reader, text);
    return finishHistory(reader);
}

HistoryFile readHistoryFile(const std::filesystem::path& path) {
    HistoryFile out;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the type is
    // only checked afterwards.
    const UniqueFd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (!f) {
        if (errno == ENOENT) return out;
        out.status = HistoryFile::Status::Unreadable;
        out.error = errnoText(errno);
        return out;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the check holds for the very file that is read.
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = HistoryFile::Status::Unreadable;
        out.error = kNotARegularFile;
        return out;
    }
    // Drops the data; size is the file's size or, if it grew during reading, the bytes read so
    // far.
    auto tooLarge = [&](std::uint64_t size) {
        out.status = HistoryFile::Status::TooLarge;
        out.size = size;
        out.data = {};
        return out;
    };
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxHistoryBytes) return tooLarge(size);
    try {
        HistoryReader reader;
        reader.data.entries.reserve(static_cast<std::size_t>(size / kShortestLine));
        std::vector<char> buffer(1 << 16);
        std::uint64_t total = 0;
        for (;;) {
            ssize_t n = ::read(f.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Runs parsed before the failure stay in the reader and are lost with it, so no
                // partial history is returned.
                out.status = HistoryFile::Status::Unreadable;
                out.error = errnoText(errno);
                return out;
            }
            if (n == 0) break;
            // The file may grow while it is read; what is read stays within the bound.
            total += static_cast<std::uint64_t>(n);
            if (total > kMaxHistoryBytes) return tooLarge(total);
            feedHistory(reader, {buffer.data(), static_cast<std::size_t>(n)});
        }
        out.data = finishHistory(reader);
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading or parsing is reported like a read error.
        out.status = HistoryFile::Status::Unreadable;
        out.error = errnoText(ENOMEM);
        out.data = {};
        return out;
    }
    out.status = HistoryFile::Status::Read;
    return out;
}

}  // namespace tvx
