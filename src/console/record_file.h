// SPDX-License-Identifier: GPL-3.0-or-later
// Files of fixed-size records and plain text files in the data directory.
//
// Failures carry the run-time error numbers of the PC platform the record files come from,
// so the report a user sees names the same numbers everywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

namespace ioerror {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskRead = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kFileNotOpen = 103;
}  // namespace ioerror

// A failure the program does not handle: it ends the program with
// "Laufzeitfehler <number>: <what>" on stderr and the exit code <number>.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

// The platform error number for an errno value.
int ioErrorNumber(int errnoValue, int fallback);

// Writes all of `bytes` to `fd` across interrupted and partial writes, waiting where a
// descriptor set non-blocking by someone else takes no more for the moment. False, with errno
// set, when it cannot (ENOSPC for a write that takes nothing).
bool writeFully(int fd, std::string_view bytes);

using Bytes = std::vector<std::uint8_t>;

// Outcome of reading a whole record file: code 0 on success, otherwise the error number
// (2 not found, 5 access denied, 100 a record read short, ...). Records are read up to
// maxRecords; a longer file reports only its first maxRecords records, plus its length.
struct RecordReadResult {
    int code = 0;
    std::vector<Bytes> records;
    std::uint64_t fileRecords = 0;  // whole records the file holds
};

// How a record file is opened for reading. A file the program writes to later is opened
// for writing as well, so that one it could not write counts as unreadable from the start;
// like every write, that open does not follow a symbolic link.
enum class Access { Read, ReadWrite };

class RecordFile {
public:
    RecordFile(std::filesystem::path path, std::size_t recordSize);

    const std::filesystem::path& path() const { return path_; }
    std::size_t recordSize() const { return recordSize_; }

    // Makes the file anew with these records: written beside it and renamed into its place, so
    // that a crash leaves no file or the whole new one, never a truncated one. Throws RuntimeError.
    void create(const std::vector<Bytes>& records) const;
    // Reads all records; never throws.
    RecordReadResult readAll(std::size_t maxRecords, Access access = Access::Read) const;
    // Writes one record at record position `index` (0-based) in a single write.
    void writeRecord(std::uint64_t index, const Bytes& record) const;
    // Keeps the first `keep` records. Throws RuntimeError.
    void truncate(std::uint64_t keep) const;
    // Replaces the first records.size() records and keeps every byte behind them, the file's
    // mode and owner: written beside the file and renamed over it. Only when no file can be
    // made beside it (a directory without write permission) are the records written in place.
    // Throws RuntimeError; a temporary file never outlives a failure.
    void rewriteFront(const std::vector<Bytes>& records) const;
    // Moves the whole file to the name `archive` and makes it anew under its own name with its
    // first `keep` records, its mode and owner: the cut of a file whose content is to be kept.
    // Never replaces anything named `archive`: false then, and nothing has changed. Throws
    // RuntimeError.
    bool archiveAndCut(const std::filesystem::path& archive, std::uint64_t keep) const;

private:
    std::filesystem::path path_;
    std::size_t recordSize_;
};

// The name a whole-file write gives its temporary file: beside the file, the file's name, this
// marker and six characters that make it unique.
inline constexpr std::string_view kTemporaryMarker = ".tvx-";
// Removes what whole-file writes of these names left behind when the program was killed in the
// middle of one (and the ".neu" files of earlier versions). Never throws.
void removeStaleTemporaries(const std::filesystem::path& directory, const std::vector<std::string>& names);

// Text file helpers; both throw RuntimeError on failure.
void createEmptyTextFile(const std::filesystem::path& path);
void appendToTextFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tvx
