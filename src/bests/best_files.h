// SPDX-License-Identifier: GPL-3.0-or-later
// The best-values files (one per exercise kind) and the results log ERGEBNIS.TXT.
//
// A best-values file is a headerless run of fixed-size records; the first is a spare record
// that is never shown, counted or deleted (the sort uses it as its exchange buffer). At most
// 100 records are read from a file: the spare record and `kCapacity` results.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/record_file.h"
#include "shell/session.h"

namespace tvx {

inline constexpr int kCapacity = 99;
inline constexpr std::size_t kMaxBestRecords = kCapacity + 1;
inline constexpr const char* kResultsLogName = "ERGEBNIS.TXT";

// One stored result (or the spare record). Texts are CP437.
struct BestRecord {
    std::string stamp;            // at most 20 characters
    std::string name;             // at most 8
    std::uint8_t age = 0;         // 0: saved at program end
    std::string sex;              // at most 1
    std::string distractionMark;  // memorize only, at most 1
    std::int16_t score = 0;
    std::int16_t scorePfZ = 0;
    bool operator==(const BestRecord&) const = default;
};

// A kind's records as read from its file; records[0] is the spare record.
struct BestTable {
    ExerciseKind kind = ExerciseKind::Memorize;
    std::vector<Bytes> records;
    std::uint64_t fileRecords = 0;  // whole records in the file, which may exceed those read
    std::size_t count() const { return records.size(); }
    BestRecord record(std::size_t index) const;  // decoded, index 0 = spare record
};

// Which operation names an unreadable file: each shows the name in its own form.
enum class NoticeForm { StartUp, Append, Sort, File };

std::string_view bestFileName(ExerciseKind kind);  // the name on disk
// The archives in `dir` that the capacity rule kept of the kind's file ("BEST_Mer-2027-01-01.ERG",
// "BEST_Mer-2027-01-01-2.ERG", ...), oldest first.
std::vector<std::string> bestArchiveNames(const std::filesystem::path& dir, ExerciseKind kind);
std::string_view kindTitle(ExerciseKind kind);  // "SPIEL mit GRUNDRECHENARTEN", plain ASCII
std::string_view noticeName(ExerciseKind kind, NoticeForm form);
std::size_t bestRecordSize(ExerciseKind kind);  // 39 for memorize, 37 otherwise

// Byte by byte, little-endian; length bytes read are clamped to their field's room, and the
// room behind a text is written as zeros.
Bytes encodeBestRecord(ExerciseKind kind, const BestRecord& record);
BestRecord decodeBestRecord(ExerciseKind kind, const Bytes& bytes);
BestRecord spareBestRecord(ExerciseKind kind);  // the values a new file starts with

// The kind's records, or nothing after the unreadable-file notice (in `form`) has been shown.
// A file that is missing reads as its spare record alone; one that cannot be opened for
// writing counts as unreadable.
std::optional<BestTable> readBestTable(Session& s, ExerciseKind kind, NoticeForm form);

// At start-up: creates a missing file, checks it, cuts one of more than 100 records back to
// its spare record without a message. A file is cut only once its whole content is kept under
// a dated archive name beside it (the same for the cut before an append to a full file).
void prepareBestValuesFile(Session& s, ExerciseKind kind);

// Appends one result labelled with s.player and s.stamp. A full file is first cut back to its
// spare record; an interactive save warns once 9 or fewer free slots remain after it. False
// when the file could not be read or written (its notice has been shown): nothing was appended.
bool appendBestRecord(Session& s, ExerciseKind kind, std::int16_t score, std::int16_t scorePfZ,
                      bool interactive);

// Keeps the first `keep` records of the kind's file.
void truncateBestValuesFile(Session& s, ExerciseKind kind, std::uint64_t keep);

// The eight values a save works on, per kind in the order M, F, B, G.
struct BestValues {
    std::array<std::int16_t, 4> score{};
    std::array<std::int16_t, 4> scorePfZ{};
    std::int16_t scoreOf(ExerciseKind k) const { return score[kindIndex(k)]; }
    std::int16_t pfzOf(ExerciseKind k) const { return scorePfZ[kindIndex(k)]; }
};
BestValues unsavedBestValues(const UnsavedBests& bests);
bool hasPositiveScore(const BestValues& values);

void clearResultsLog(Session& s);
// One block for the kinds marked includedInSave; `memorizeMark` is the mark this save wrote
// into the memorize record. Sets every saveMarker to 0.
void appendResultsLogEntry(Session& s, const BestValues& values, char memorizeMark, bool interactive);
// The block's text, CR LF lines in UTF-8.
std::string resultsLogEntry(const Session& s, const BestValues& values, char memorizeMark);

// The same block in pieces, each written with what it reports, so that a save cut short
// leaves no kind's record without its line: a kind's line (the block's first line before the
// first one), then the closing line (which sets every saveMarker to 0, and writes the first
// line too when no kind came).
void appendResultsLogLine(Session& s, ExerciseKind kind, const BestValues& values, char memorizeMark);
void closeResultsLogBlock(Session& s);

}  // namespace tvx
