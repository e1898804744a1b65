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

using Bytes = std::vector<std::uint8_t>;

// Outcome of reading a whole record file: code 0 on success, otherwise the error number
// (2 not found, 5 access denied, 100 a record read short, ...). Records are read up to
// maxRecords; a longer file reports only its first maxRecords records, plus its length.
struct RecordReadResult {
    int code = 0;
    std::vector<Bytes> records;
    std::uint64_t fileRecords = 0;  // whole records the file holds
};

class RecordFile {
public:
    RecordFile(std::filesystem::path path, std::size_t recordSize);

    const std::filesystem::path& path() const { return path_; }
    std::size_t recordSize() const { return recordSize_; }

    // A regular file of this name in its directory.
    bool exists() const;
    // Creates (or truncates) the file and writes these records. Throws RuntimeError.
    void create(const std::vector<Bytes>& records) const;
    // Reads all records; never throws.
    RecordReadResult readAll(std::size_t maxRecords) const;
    // Writes one record at record position `index` (0-based) in a single write.
    void writeRecord(std::uint64_t index, const Bytes& record) const;
    // Keeps the first `keep` records. Throws RuntimeError.
    void truncate(std::uint64_t keep) const;
    // Replaces the whole file: written beside it, then renamed over it, so a crash in the
    // middle leaves either the old file or the new one. Throws RuntimeError.
    void replace(const std::vector<Bytes>& records) const;

private:
    std::filesystem::path path_;
    std::size_t recordSize_;
};

// Text file helpers; both throw RuntimeError on failure.
void createEmptyTextFile(const std::filesystem::path& path);
void appendToTextFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tvx
