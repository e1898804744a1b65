#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "console/record_file.h"
#include "support/driver.h"

namespace tvx {
namespace {

using test::TempDir;

void writeFile(const std::filesystem::path& p, std::size_t bytes) {
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

TEST(RecordFile, ReadsWholeRecordsAndReportsAnythingElseAsAShortRead) {
    const struct {
        std::size_t bytes;
        int code;
        std::size_t records;
    } cases[] = {{37, 0, 1}, {74, 0, 2}, {0, 100, 0}, {36, 100, 0}, {38, 100, 1}, {37 * 5, 0, 3}};
    for (const auto& c : cases) {
        TempDir dir;
        writeFile(dir.path() / "F", c.bytes);
        RecordReadResult r = RecordFile(dir.path() / "F", 37).readAll(3);
        EXPECT_EQ(r.code, c.code) << c.bytes;
        EXPECT_EQ(r.records.size(), c.records) << c.bytes;
        EXPECT_EQ(r.fileRecords, c.bytes / 37) << c.bytes;
    }
}

TEST(RecordFile, SomethingOtherThanAFileIsUnreadableAndNeverBlocks) {
    TempDir dir;
    RecordFile missing(dir.path() / "none", 37);
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.readAll(100).code, ioerror::kFileNotFound);
    std::filesystem::create_directory(dir.path() / "dir");
    EXPECT_EQ(RecordFile(dir.path() / "dir", 37).readAll(100).code, ioerror::kAccessDenied);
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(RecordFile(dir.path() / "fifo", 37).readAll(100).code, ioerror::kAccessDenied);
}

TEST(RecordFile, WritesRecordsInPlaceAndReplacesAWholeFileByRenaming) {
    TempDir dir;
    RecordFile f(dir.path() / "F", 2);
    f.create({{1, 2}});
    f.writeRecord(1, {3, 4});
    f.writeRecord(0, {5, 6});
    RecordReadResult r = f.readAll(10);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.records, (std::vector<Bytes>{{5, 6}, {3, 4}}));
    f.replace({{7, 8}, {9, 10}, {11, 12}});
    EXPECT_EQ(f.readAll(10).records.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "F.neu"));
    f.truncate(1);
    EXPECT_EQ(f.readAll(10).records, (std::vector<Bytes>{{7, 8}}));
}

TEST(RecordFile, UncheckedFailuresCarryThePlatformErrorNumbers) {
    TempDir dir;
    try {
        RecordFile(dir.path() / "none", 2).writeRecord(0, {1, 2});
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kFileNotFound);
    }
    std::filesystem::create_directory(dir.path() / "F.neu");
    try {
        RecordFile(dir.path() / "F", 2).replace({{1, 2}});
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kAccessDenied);
    }
    try {
        appendToTextFile(dir.path() / "missing-dir" / "ERGEBNIS.TXT", "x");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kFileNotFound);
    }
}

}  // namespace
}  // namespace tvx
