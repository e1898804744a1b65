// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/best_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "bests/file_notice.h"
#include "bests/player_details.h"
#include "console/cp437.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Converts results to fixed byte layouts and back, keeps them in one file per kind, and writes a
// text log of what was saved. Names and wording that differ by kind come mostly from one table
// indexed by kindIndex. An append reads the file first, moves a full one to an archive name, and
// then writes behind the last record. The log is built in pieces that share s.resultsLogBlockOpen:
// the first piece brings the header line, and closeResultsLogBlock must end the block.
// appendBestRecord resets the session's memorize mark, so a caller that logs the mark has to copy
// it beforehand.
struct KindFile {
    std::string_view name;
    std::string_view title;
    std::array<std::string_view, 4> noticeNames;  // by NoticeForm
    std::string_view warningKindText;             // free-slot warning, row 7
    std::string_view warningFileName;             // free-slot warning, row 14
    std::string_view warningLostRow;              // row 23
    std::string_view warningLostRowEnd;           // row 24
};

// The entries stand in kindIndex order: Memorize, Windows, Letters, Arithmetic. Swapping two of
// them would send one kind's results to the other's file.
constexpr KindFile kKindFiles[] = {
    {"BEST_Mer.ERG",
     "MERKEN und WIEDERGEBEN",
     {"BEST_Mer.ERG", "BEST_Mer.ERG", "BEST_Mer.ERG", "BEST_Mer.ERG"},
     "   Zu MERKEN u. WIEDERGEBEN ist jetzt nur noch Speicherplatz für "_cp,
     "BEST_MER.ERG",
     "   werden alle vorher gespeicherten Daten zu MERKEN u. WIEDERGEBEN gelöscht."_cp,
     ""},
    {"BEST_M_F.ERG",
     "MERKEN und WIEDERGEBEN (mit Fenstern)",
     {"BEST_M_F.ERG", "BEST_M_F.ERG", "BEST_M_F.ERG", "BEST_M_F.ERG"},
     "   Zu MERKEN u. WIEDERG. (m. Fenst.) ist jetzt nur noch Speicherplatz für "_cp,
     "BEST_M_F.ERG",
     "   werden alle vorher gespeicherten Daten zu MERKEN u. WIEDERG. (m. Fenst.)",
     "   gelöscht."_cp},
    {"BEST_bu.ERG",
     "RECHNEN mit BUCHSTABEN",
     {"BEST_bu.ERG", "BEST_BU.ERG", "BEST_bu.ERG", "BEST_bu.ERG"},
     "   Zu RECHNEN mit BUCHSTABEN ist jetzt nur noch Speicherplatz für "_cp,
     "BEST_BU.ERG",
     "   werden alle vorher gespeicherten Daten zu RECHNEN mit BUCHSTABEN gelöscht."_cp,
     ""},
    {"BEST_Sp.ERG",
     "SPIEL mit GRUNDRECHENARTEN",
     {"BEST_SP.ERG", "BEST_SP.ERG", "BEST_Sp.ERG", "BEST_Sp.ERG"},
     "   Zu SPIEL m. GRUNDRECHENARTEN ist jetzt nur noch Speicherplatz für "_cp,
     "BEST_SP.ERG",
     "   werden alle vorher gespeicherten Daten zu SPIEL m. GRUNDRECHENARTEN gelöscht."_cp,
     ""},
};

const KindFile& kindFile(ExerciseKind kind) { return kKindFiles[kindIndex(kind)]; }

// The warning shows up when an interactive save leaves this many free slots or fewer.
constexpr int kFreeSlotWarningFrom = 9;

// Field offsets: stamp, name, age, sex as in every record; then for memorize the distraction
// mark before score and Prozentfaktor_Zeit.
constexpr std::size_t kStampAt = 0, kStampRoom = 20;
// Each text field takes a length byte plus its room, so the name starts at 0 + 1 + 20 = 21 and the
// age at 21 + 1 + 8 = 30. Changing a room shifts every later offset and makes existing files
// unreadable.
constexpr std::size_t kNameAt = 21, kNameRoom = 8;
constexpr std::size_t kAgeAt = 30;
constexpr std::size_t kSexAt = 31, kSexRoom = 1;
constexpr std::size_t kMarkAt = 33, kMarkRoom = 1;

std::size_t scoreOffset(ExerciseKind kind) { return kind == ExerciseKind::Memorize ? 35 : 33; }

// Writes a length byte and then the characters, cutting text that exceeds the room. "NN" at offset
// 21 gives 2 in byte 21 and the letters in 22 and 23. Bytes behind the text are not touched, so
// the caller must pass a zeroed buffer.
void putText(Bytes& b, std::size_t at, std::size_t room, std::string_view text) {
    std::size_t n = std::min(text.size(), room);
    b[at] = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) b[at + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

std::string getText(const Bytes& b, std::size_t at, std::size_t room) {
    // The length byte comes from disk and may hold up to 255. Without the limit, a 200 in the name
    // field would read far past the end of a 37-byte record.
    std::size_t n = std::min<std::size_t>(b[at], room);
    return std::string(b.begin() + static_cast<long>(at + 1), b.begin() + static_cast<long>(at + 1 + n));
}

void putInt16(Bytes& b, std::size_t at, std::int16_t value) {
    // Going through the unsigned type keeps the bit pattern of negative values: 300 (0x012C) is
    // stored as 0x2C, 0x01, and -1 as 0xFF, 0xFF. getInt16 reverses this, turning 65535 back into
    // -1.
    auto v = static_cast<std::uint16_t>(value);
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::int16_t getInt16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

RecordFile bestFile(const Session& s, ExerciseKind kind) {
    return RecordFile(s.file(bestFileName(kind)), bestRecordSize(kind));
}

// A new file holds its spare record from the start, so the first result goes to index 1 and index
// 0 is never taken for one.
void createWithSpareRecord(const RecordFile& file, ExerciseKind kind) {
    file.create({encodeBestRecord(kind, spareBestRecord(kind))});
}

// A block of the free-slot warning: its window cleared in its colours, the rows from its top.
void warningBlock(Session& s, int y1, int y2, int bg, int fg, std::initializer_list<std::string_view> rows) {
    window(s, 1, y1, kScreenColumns, y2);
    clearInColours(s, bg, fg);
    // Rows count from the window's top, not the screen's: in the block that starts at screen row
    // 9, the sixth text lands on screen row 14.
    int row = 1;
    for (std::string_view text : rows) writeAt(s, 1, row++, text);
}

void showFreeSlotWarning(Session& s, ExerciseKind kind, int free) {
    const KindFile& f = kindFile(kind);
    std::string freeRow =
        "   " + std::to_string(free) + std::string(free == 1 ? " Datensatz frei! " : " Datensätze frei! "_cp);
    std::string fileRow =
        "   ('Print') ausdrucken lassen oder die Speicher-Datei " + std::string(f.warningFileName) + " auf";
    warningBlock(s, 2, 2, colour::kLightGrey, colour::kRed, {"   Achtung!!! "});
    warningBlock(s, 3, 6, colour::kBlue, colour::kWhite, {});
    warningBlock(s, 7, 8, colour::kLightGrey, colour::kRed, {f.warningKindText, freeRow});
    warningBlock(s, 9, 16, colour::kBlue, colour::kWhite,
                 {"", "   Wenn alle Speicherplätze belegt sind, werden vor dem nächsten Speichern"_cp,
                  "   alle vorher gespeicherten Ergebnisse gelöscht!"_cp,
                  "   Falls Sie diese Ergebnisse benötigen, können Sie sie - "_cp,
                  "   vor Belegung des letzten Speicherplatzes - über die Taste 'Druck'"_cp, fileRow,
                  "   Diskette sichern oder auch nur einige der gespeicherten Daten löschen."_cp});
    warningBlock(s, 17, 19, colour::kLightGrey, colour::kRed,
                 {"   Falls Sie also die bisher gespeicherten Datensätze weiter benötigen, "_cp,
                  "   sollten Sie eine dieser Sicherheitsmassnahmen durchführen, bevor Sie ein "_cp,
                  "   neues Spiel beginnen!!! "});
    warningBlock(s, 20, 25, colour::kBlue, colour::kWhite,
                 {"", "   Dies insbesondere deshalb, weil beim Verlassen des Programms Bestwerte",
                  "   automatisch gespeichert werden. Sind dann schon alle Speicherplätze belegt,"_cp,
                  f.warningLostRow, f.warningLostRowEnd,
                  "                                                  Weiter mit RETURN "});
    hideCursor(s);
    waitForReturn(s);
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    // The warning has replaced the whole screen, so a cleared screen and this window are left for
    // whatever the caller writes next.
    window(s, 12, 6, 75, 25);
}

// The name a file cut back by the capacity rule is kept under: "BEST_Mer-2027-01-01.ERG", the
// day's further ones "BEST_Mer-2027-01-01-2.ERG" and on.
std::string archiveName(ExerciseKind kind, const LocalTime& day, int number) {
    std::string_view file = bestFileName(kind);
    const std::size_t dot = file.rfind('.');
    // "-2027-01-01" needs 11 characters and the terminating zero. The remainders keep each part
    // within its digits, which is also the shape bestArchiveNames looks for.
    char date[16];
    std::snprintf(date, sizeof date, "-%04d-%02d-%02d", day.year % 10000, day.month % 100, day.day % 100);
    std::string name = std::string(file.substr(0, dot)) + date;
    if (number > 1) name += "-" + std::to_string(number);
    return name + std::string(file.substr(dot));
}

// Enough for every cut a day can bring; beyond, the cut fails like a file that cannot be renamed.
constexpr int kArchivesPerDay = 999;

// The capacity rule's cut back to the spare record. The whole file is kept first under an
// archive name that nothing has yet, so that the results the cut removes are never lost.
void cutBackKeepingTheResults(Session& s, ExerciseKind kind) {
    const RecordFile file = bestFile(s, kind);
    // Read once before the loop, so that all numbers tried belong to the same day even if midnight
    // passes meanwhile.
    const LocalTime today = s.con.localTime();
    // A false from archiveAndCut moves on to the next number. The 1 handed to it is the count of
    // records that stay, which is the spare one.
    for (int number = 1; number <= kArchivesPerDay; ++number)
        if (file.archiveAndCut(s.file(archiveName(kind, today, number)), 1)) return;
    throw RuntimeError(ioerror::kDiskWrite, "Umbenennen nach " + archiveName(kind, today, kArchivesPerDay));
}

// Each label is padded to 15 characters, so the scores start in the same column of the log.
std::string_view logLabel(ExerciseKind kind) {
    switch (kind) {
        case ExerciseKind::Memorize: return "MERK    :      ";
        case ExerciseKind::Windows: return "MERK_F  :      ";
        case ExerciseKind::Letters: return "BUCHST  :      ";
        case ExerciseKind::Arithmetic: return "SPIEL   :      ";
    }
    return {};
}

}  // namespace

std::string_view bestFileName(ExerciseKind kind) { return kindFile(kind).name; }

// Recognises names by undoing archiveName step by step: stem, day, optional number, extension.
// Other files in the directory are passed over, so a change to the name pattern has to be made in
// both functions.
std::vector<std::string> bestArchiveNames(const std::filesystem::path& dir, ExerciseKind kind) {
    const std::string_view file = bestFileName(kind);
    const std::size_t dot = file.rfind('.');
    const std::string_view stem = file.substr(0, dot), extension = file.substr(dot);
    auto digits = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // By day, then by number; the day's first archive has none.
    std::vector<std::pair<std::pair<std::string, long>, std::string>> found;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable directory from throwing: the loop then
    // ends, and the names found so far are returned.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(std::string(stem) + "-") || !name.ends_with(extension)) continue;
        std::string_view rest = std::string_view(name).substr(stem.size() + 1);
        // The stem and its hyphen contain no dot, so the extension cannot overlap them and there
        // is always enough left to remove.
        rest.remove_suffix(extension.size());
        const std::string_view day = rest.substr(0, 10);
        // The length is tested first because the positions read after it exist only in a text of
        // 10 characters.
        if (day.size() != 10 || !digits(day.substr(0, 4)) || day[4] != '-' || !digits(day.substr(5, 2)) ||
            day[7] != '-' || !digits(day.substr(8, 2)))
            continue;
        long number = 1;
        if (rest.size() > 10) {
            const std::string_view n = rest.substr(11);
            // Numbers 2 to 999 without leading zeros are accepted, the ones archiveName can
            // produce, so "-1" and "-02" are refused. An empty n fails digits() before n[0] is
            // read, and three digits cannot overflow stol.
            if (rest[10] != '-' || !digits(n) || n.size() > 3 || n[0] == '0' || n == "1") continue;
            number = std::stol(std::string(n));
        }
        found.push_back({{std::string(day), number}, name});
    }
    // Year-first days sort correctly as text, while the number is compared as a number: 2 comes
    // before 10, and the day's first archive, counted as 1, before both. Sorting the bare names
    // would put "-10" before "-2".
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& f : found) names.push_back(std::move(f.second));
    return names;
}

std::string_view kindTitle(ExerciseKind kind) { return kindFile(kind).title; }

std::string_view noticeName(ExerciseKind kind, NoticeForm form) {
    // The cast relies on noticeNames following the enumerators' order StartUp, Append, Sort, File.
    // For Letters, Append picks "BEST_BU.ERG", while the other forms give "BEST_bu.ERG".
    return kindFile(kind).noticeNames[static_cast<std::size_t>(form)];
}

// The score offset plus two 16-bit values: 35 + 4 = 39 with the distraction mark, 33 + 4 = 37
// without it.
std::size_t bestRecordSize(ExerciseKind kind) { return kind == ExerciseKind::Memorize ? 39 : 37; }

Bytes encodeBestRecord(ExerciseKind kind, const BestRecord& r) {
    Bytes b(bestRecordSize(kind), 0);
    putText(b, kStampAt, kStampRoom, r.stamp);
    putText(b, kNameAt, kNameRoom, r.name);
    b[kAgeAt] = r.age;
    putText(b, kSexAt, kSexRoom, r.sex);
    // For the other kinds byte 33 already belongs to the score, so a mark given for them is
    // dropped.
    if (kind == ExerciseKind::Memorize) putText(b, kMarkAt, kMarkRoom, r.distractionMark);
    putInt16(b, scoreOffset(kind), r.score);
    putInt16(b, scoreOffset(kind) + 2, r.scorePfZ);
    return b;
}

BestRecord decodeBestRecord(ExerciseKind kind, const Bytes& bytes) {
    Bytes b = bytes;
    // Brings short input up to full length, so that the fixed offsets below stay inside the
    // buffer. Fields missing from the input decode as empty text or 0.
    b.resize(bestRecordSize(kind), 0);
    BestRecord r;
    r.stamp = getText(b, kStampAt, kStampRoom);
    r.name = getText(b, kNameAt, kNameRoom);
    r.age = b[kAgeAt];
    r.sex = getText(b, kSexAt, kSexRoom);
    if (kind == ExerciseKind::Memorize) r.distractionMark = getText(b, kMarkAt, kMarkRoom);
    r.score = getInt16(b, scoreOffset(kind));
    r.scorePfZ = getInt16(b, scoreOffset(kind) + 2);
    return r;
}

BestRecord spareBestRecord(ExerciseKind kind) {
    return {"00.00", "NN", 0, "-", kind == ExerciseKind::Memorize ? "-" : "", 0, 0};
}

// An index of count() or more makes at() throw std::out_of_range.
BestRecord BestTable::record(std::size_t index) const { return decodeBestRecord(kind, records.at(index)); }

std::optional<BestTable> readBestTable(Session& s, ExerciseKind kind, NoticeForm form) {
    RecordFile file = bestFile(s, kind);
    // fileRecords starts at 1 for the two early returns below, which stand for a file holding just
    // its spare record.
    BestTable table{kind, {}, 1};
    if (!fileExists(s, bestFileName(kind))) {
        // Deleted while the program runs: read as the file it will be created as.
        table.records.push_back(encodeBestRecord(kind, spareBestRecord(kind)));
        return table;
    }
    // Every operation on the file may write it: one that cannot be written counts as unreadable.
    RecordReadResult read = file.readAll(kMaxBestRecords, Access::ReadWrite);
    // The file can vanish between the check above and this read, so the outcome is the same as for
    // one missing from the start.
    if (read.code == ioerror::kFileNotFound) {
        table.records.push_back(encodeBestRecord(kind, spareBestRecord(kind)));
        return table;
    }
    if (read.code != 0) {
        showUnreadableFileNotice(s, noticeName(kind, form));
        return std::nullopt;
    }
    table.records = std::move(read.records);
    // For a file of 130 records, 100 are in the table and fileRecords is 130.
    // prepareBestValuesFile needs that difference to notice the excess.
    table.fileRecords = read.fileRecords;
    return table;
}

void prepareBestValuesFile(Session& s, ExerciseKind kind) {
    RecordFile file = bestFile(s, kind);
    if (!fileExists(s, bestFileName(kind))) createWithSpareRecord(file, kind);
    std::optional<BestTable> table = readBestTable(s, kind, NoticeForm::StartUp);
    // A file of exactly 100 records is full but within the limit and stays as it is here; the next
    // append cuts it.
    if (table && table->fileRecords > kMaxBestRecords) cutBackKeepingTheResults(s, kind);
}

bool appendBestRecord(Session& s, ExerciseKind kind, std::int16_t score, std::int16_t scorePfZ,
                      bool interactive) {
    if (interactive) {
        wholeScreen(s);
        clearWindow(s);
        showCursor(s);
    }
    RecordFile file = bestFile(s, kind);
    // A file deleted while the program runs is made anew rather than losing this result.
    if (!fileExists(s, bestFileName(kind))) createWithSpareRecord(file, kind);
    std::optional<BestTable> table = readBestTable(s, kind, NoticeForm::Append);
    if (!table) return false;
    std::size_t count = table->count();
    // count includes the spare record, so 100 means that all 99 result slots are taken. After the
    // cut the spare record alone is left, and the new result goes to index 1.
    if (count > static_cast<std::size_t>(kCapacity)) {
        // Full: the free-slot warning has announced that the earlier results go from this file.
        cutBackKeepingTheResults(s, kind);
        count = 1;
    }
    // Counts the slots left after this record is written. With 90 records, 89 of them results, 99
    // - 90 = 9 remain and the warning appears for the first time; with 99 records none remain.
    int free = kCapacity - static_cast<int>(count);
    if (interactive && free <= kFreeSlotWarningFrom) showFreeSlotWarning(s, kind, free);
    if (interactive) lineEnd(s);
    BestRecord r{timeStamp(s.stamp), s.player.name, s.player.age, s.player.sex, "", score, scorePfZ};
    if (kind == ExerciseKind::Memorize) r.distractionMark = std::string(1, s.bests.memorizeMark);
    // Indexes start at 0, so count is the position right behind the last record.
    file.writeRecord(count, encodeBestRecord(kind, r));
    // Reset only after the write has returned, so a write that throws leaves the mark for another
    // attempt.
    if (kind == ExerciseKind::Memorize) s.bests.memorizeMark = ' ';
    return true;
}

// The spare record counts towards keep: 1 removes all results, and 0 would take the spare record
// as well.
void truncateBestValuesFile(Session& s, ExerciseKind kind, std::uint64_t keep) {
    bestFile(s, kind).truncate(keep);
}

BestValues unsavedBestValues(const UnsavedBests& bests) {
    BestValues v;
    for (ExerciseKind k : kAllKinds) {
        v.score[kindIndex(k)] = bests[k].score;
        v.scorePfZ[kindIndex(k)] = bests[k].scorePfZ;
    }
    return v;
}

bool hasPositiveScore(const BestValues& values) {
    // One kind above 0 is enough. scorePfZ is not looked at.
    return std::any_of(values.score.begin(), values.score.end(), [](std::int16_t v) { return v > 0; });
}

void clearResultsLog(Session& s) { createEmptyTextFile(s.file(kResultsLogName)); }

namespace {

// The log is UTF-8 like every other text file the program writes for people; the records keep
// their CP437.
std::string logLine(std::string_view cp437) { return cp437ToUtf8(cp437) + "\r\n"; }

std::string logHeader(const Session& s) { return logLine(timeStamp(s.stamp) + "------" + s.player.name); }

// For Memorize with score 120, scorePfZ 15 and mark x, the line reads "MERK    :      120/ 15/ x";
// the other kinds end after the second number.
std::string logKindLine(ExerciseKind k, const BestValues& values, char memorizeMark) {
    std::string text =
        std::string(logLabel(k)) + std::to_string(values.scoreOf(k)) + "/ " + std::to_string(values.pfzOf(k));
    if (k == ExerciseKind::Memorize) text += "/ " + std::string(1, memorizeMark);
    return logLine(text);
}

// Appended without logLine, so it carries its own CR LF. It is plain ASCII and needs no
// conversion.
const std::string_view kLogClosing = "----------------------------------- \r\n";

}  // namespace

// Builds the block in one string without touching the file or the session. Its layout has to stay
// in step with the pieces written by appendResultsLogLine and closeResultsLogBlock.
std::string resultsLogEntry(const Session& s, const BestValues& values, char memorizeMark) {
    std::string text = logHeader(s);
    for (ExerciseKind k : kAllKinds)
        if (s.bests[k].includedInSave) text += logKindLine(k, values, memorizeMark);
    return text + std::string(kLogClosing);
}

void appendResultsLogEntry(Session& s, const BestValues& values, char memorizeMark, bool /*interactive*/) {
    for (ExerciseKind k : kAllKinds)
        if (s.bests[k].includedInSave) appendResultsLogLine(s, k, values, memorizeMark);
    closeResultsLogBlock(s);
}

void appendResultsLogLine(Session& s, ExerciseKind kind, const BestValues& values, char memorizeMark) {
    std::string text = s.resultsLogBlockOpen ? std::string() : logHeader(s);
    appendToTextFile(s.file(kResultsLogName), text + logKindLine(kind, values, memorizeMark));
    // Set only after the append has returned, so if it throws, the header line is still due with
    // the next piece.
    s.resultsLogBlockOpen = true;
}

void closeResultsLogBlock(Session& s) {
    for (ExerciseKind k : kAllKinds) s.bests[k].saveMarker = 0;
    // The text must be built before the flag is reset, as the flag decides whether the header line
    // is still missing. Resetting it before the append means the next block starts with its own
    // header even if this append throws.
    std::string text = s.resultsLogBlockOpen ? std::string() : logHeader(s);
    s.resultsLogBlockOpen = false;
    appendToTextFile(s.file(kResultsLogName), text + std::string(kLogClosing));
}

}  // namespace tvx
