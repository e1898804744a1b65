// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <utility>

#include "console/record_file.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/unprivileged.h"

namespace tvx {
namespace {

using test::TempDir;

// Exercises RecordFile, which treats a file as fixed-size records counted from 0, through reads,
// in-place writes, cuts, whole-file creation and rewrites of the front. The tests work in
// temporary directories and compare bytes and modes, and leftovers lists the directory so that a
// forgotten temporary file fails a test just as wrong content does. Failures are provoked with
// real permissions, links, size limits and a killed child process. The umask, size limit and
// signal handler belong to the whole process, so tests that change them in the parent put them
// back before checking results.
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
        // The argument caps the records returned, not the check of the file's length. With 38
        // bytes one whole record comes back, but the odd byte makes the code 100; with 185 bytes
        // the code is 0 and three of the five records are returned.
        RecordReadResult r = RecordFile(dir.path() / "F", 37).readAll(3);
        EXPECT_EQ(r.code, c.code) << c.bytes;
        EXPECT_EQ(r.records.size(), c.records) << c.bytes;
        EXPECT_EQ(r.fileRecords, c.bytes / 37) << c.bytes;
    }
}

TEST(RecordFile, SomethingOtherThanAFileIsUnreadableAndNeverBlocks) {
    TempDir dir;
    RecordFile missing(dir.path() / "none", 37);
    EXPECT_EQ(missing.readAll(100).code, ioerror::kFileNotFound);
    std::filesystem::create_directory(dir.path() / "dir");
    EXPECT_EQ(RecordFile(dir.path() / "dir", 37).readAll(100).code, ioerror::kAccessDenied);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // blocking open would hang the test instead of failing it. The mode lets the owner in, so the
    // refusal comes from the kind of file.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(RecordFile(dir.path() / "fifo", 37).readAll(100).code, ioerror::kAccessDenied);
}

// Everything in the directory but the files a test made itself.
std::vector<std::string> leftovers(const std::filesystem::path& dir,
                                   std::initializer_list<std::string> expected) {
    // Directories and links count as well, since only names are compared. The iterator gives no
    // fixed order, so a caller that expects several names has to sort them.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
}

mode_t modeOf(const std::filesystem::path& p) {
    // Zeroed first, so that a failed stat records a failure and yields mode 0 rather than stray
    // bits. The mask drops the file type and keeps the permission, set-id and sticky bits.
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(RecordFile, WritesRecordsInPlaceAndCutsThem) {
    TempDir dir;
    RecordFile f(dir.path() / "F", 2);
    f.create({{1, 2}});
    // Record 1 lies just past the end of a file of one record, so this write extends it from 2 to
    // 4 bytes. The next one overwrites bytes 0 and 1 without touching the new record.
    f.writeRecord(1, {3, 4});
    f.writeRecord(0, {5, 6});
    RecordReadResult r = f.readAll(10);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.records, (std::vector<Bytes>{{5, 6}, {3, 4}}));
    f.truncate(1);
    EXPECT_EQ(f.readAll(10).records, (std::vector<Bytes>{{5, 6}}));
    EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
}

// A link planted in a file's place (in a shared folder, say) may be read through, but nothing
// that writes ever reaches its target.
TEST(RecordFile, NothingIsWrittenThroughASymbolicLink) {
    TempDir dir, elsewhere;
    const auto target = elsewhere.path() / "target";
    RecordFile(target, 2).create({{1, 2}, {3, 4}, {5, 6}});
    const Bytes before = test::fileBytes(target);
    std::filesystem::create_symlink(target, dir.path() / "F");
    RecordFile f(dir.path() / "F", 2);
    EXPECT_EQ(f.readAll(10).records.size(), 3u);
    // A read that announces a later write is refused already here, although the plain read through
    // the same link has just succeeded.
    EXPECT_EQ(f.readAll(10, Access::ReadWrite).code, ioerror::kAccessDenied);
    // Each step would visibly alter the target if it followed the link: a fourth record added, two
    // records cut off, or the first record replaced.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"record",
         [&] {
             f.writeRecord(3, {7, 8});
         }},
        {"cut", [&] { f.truncate(1); }},
        {"front",
         [&] {
             f.rewriteFront({{9, 9}});
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        try {
            write();
            // ADD_FAILURE does not return as FAIL would, so the target and the link are still
            // checked and the remaining writers still run.
            ADD_FAILURE() << "written through the link";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), ioerror::kAccessDenied);
        }
        EXPECT_EQ(test::fileBytes(target), before);
        // Unchanged target bytes are not enough: renaming a new file over F would spare the target
        // but destroy the link.
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "F"));
    }
}

TEST(RecordFile, RewritingTheFrontKeepsEveryByteBehindItAndTheMode) {
    TempDir dir;
    const auto path = dir.path() / "F";
    // Three records, then a torn fourth: the rewrite owns the first two only.
    test::writeBytes(path, {1, 1, 2, 2, 3, 3, 9});
    // With no write bit an ordinary user cannot open the file for writing, yet the rewrite has to
    // succeed and leave the mode at 0440.
    ASSERT_EQ(::chmod(path.c_str(), 0440), 0);
    RecordFile(path, 2).rewriteFront({{7, 7}, {8, 8}});
    EXPECT_EQ(test::fileBytes(path), (Bytes{7, 7, 8, 8, 3, 3, 9}));
    EXPECT_EQ(modeOf(path), 0440u);
    EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
}

TEST(RecordFile, ANewFileIsWhole) {
    TempDir dir;
    const auto path = dir.path() / "F";
    RecordFile(path, 2).create({{1, 2}, {3, 4}});
    EXPECT_EQ(test::fileBytes(path), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(modeOf(path) & 0200, 0200u);
    // Made anew over an old one, which is replaced whole, not cut to a new length.
    RecordFile(path, 2).create({{5, 6}});
    EXPECT_EQ(test::fileBytes(path), (Bytes{5, 6}));
    EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
}

// A file that cannot be written must not pass a check that the next write relies on.
TEST(RecordFile, AFileThatCannotBeWrittenFailsAReadForWriting) {
    // Root passes permission checks whatever the mode bits say, so 0444 would refuse it nothing.
    // The body therefore runs as an ordinary user.
    test::asOrdinaryUser([] {
        TempDir dir;
        const auto path = dir.path() / "F";
        test::writeBytes(path, {1, 2});
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_EQ(RecordFile(path, 2).readAll(10).code, 0);
        EXPECT_EQ(RecordFile(path, 2).readAll(10, Access::ReadWrite).code, ioerror::kAccessDenied);
    });
}

TEST(RecordFile, WithoutRoomForATemporaryFileTheFrontIsRewrittenInPlace) {
    test::asOrdinaryUser([] {
        TempDir dir;
        const auto path = dir.path() / "F";
        test::writeBytes(path, {1, 1, 2, 2, 3});
        // Mode 0500 allows looking up and listing names but not adding any, so no temporary file
        // can be made, while F itself stays writable.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        RecordFile(path, 2).rewriteFront({{2, 2}, {1, 1}});
        EXPECT_EQ(test::fileBytes(path), (Bytes{2, 2, 1, 1, 3}));
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
        EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
        // A new file cannot be made there at all, and saying so is all that happens.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
        try {
            RecordFile(dir.path() / "G", 2).create({{1, 2}});
            // It must not return here, because the directory would then keep mode 0500, and
            // deleting its entries needs write permission on it.
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), ioerror::kAccessDenied);
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
        EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
    });
}

// A disk that fills up while the new file is written: the old one stays as it was and the
// half-written one goes. The file size limit stands in for the full disk.
TEST(RecordFile, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const auto path = dir.path() / "F";
    // The old file is longer than the limit of 100 bytes set below. Replacing it as a whole means
    // writing all 300 bytes and fails on the way, whereas changing the first two in place would
    // fit.
    const Bytes old(300, 1);
    test::writeBytes(path, old);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the size limit raises SIGXFSZ, which kills the process by default. Once it is
    // ignored, the write returns an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops; a lowered hard limit could not be raised again without
    // privileges.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int number = 0;
    std::string what;
    try {
        RecordFile(path, 2).rewriteFront({{2, 2}});
    } catch (const RuntimeError& e) {
        number = e.number();
        what = e.what();
    }
    try {
        // 100 records of 2 bytes make 200, twice the limit. Neither G nor a temporary file for it
        // may appear in the listing at the end.
        RecordFile(dir.path() / "G", 2).create(std::vector<Bytes>(100, Bytes{2, 2}));
    } catch (const RuntimeError&) {
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(number, ioerror::kDiskWrite);
    EXPECT_EQ(what, "Schreiben in F") << "the file the user knows, not the temporary one";
    EXPECT_EQ(test::fileBytes(path), old);
    EXPECT_EQ(leftovers(dir.path(), {"F"}), std::vector<std::string>{});
}

// A new file gets the mode a plain open would give it, whatever the temporary file had.
TEST(RecordFile, ANewFileHasTheModeTheUmaskLeaves) {
    TempDir dir;
    // The masks leave 0644, 0640 and 0600 in turn. From the second round on F already exists, so
    // this also shows that the mode of the replaced file is not carried over.
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        const mode_t saved = ::umask(mask);
        RecordFile(dir.path() / "F", 2).create({{1, 2}});
        ::umask(saved);
        EXPECT_EQ(modeOf(dir.path() / "F"), 0666u & ~mask) << std::oct << mask;
    }
}

// A program killed in the middle of a whole-file write leaves its temporary file beside the
// file, under the name the next start removes.
TEST(RecordFile, TheTemporaryOfAWriteKilledHalfWayIsStale) {
    TempDir dir;
    const auto path = dir.path() / "F";
    const pid_t child = ::fork();
    if (child == 0) {
        // The empty braces set both core limits to 0, so the deliberate crash leaves no core dump.
        // The hard size limit may drop as well, since the child never needs it back.
        const struct rlimit noCore {
        }, small{100, 100};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The default action ends the child inside a write, with no exception and no destructors,
        // so nothing gets to remove the temporary file. If create succeeded instead, the exit with
        // 0 would fail the signal check in the parent.
        std::signal(SIGXFSZ, SIG_DFL);
        RecordFile(path, 2).create(std::vector<Bytes>(100, Bytes{2, 2}));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const std::vector<std::string> left = leftovers(dir.path(), {});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("F" + std::string(kTemporaryMarker))) << left[0];
    removeStaleTemporaries(dir.path(), {"F"});
    EXPECT_EQ(leftovers(dir.path(), {}), std::vector<std::string>{});
}

TEST(RecordFile, StaleTemporariesGoAndNothingElse) {
    TempDir dir;
    const auto& d = dir.path();
    for (const char* name :
         {"F", "F.tvx-a1B2c3", "F.neu", "F.tvx-abc", "G.tvx-abcdef", "F.tvx-abcdefg", "Fx.neu"})
        test::writeBytes(d / name, {1});
    std::filesystem::create_directory(d / "F.tvx-zzzzzz");
    // A link of a stale name goes; what it points to stays.
    test::writeBytes(d / "victim", {4, 2});
    std::filesystem::create_symlink(d / "victim", d / "F.tvx-linked");
    // F.neu and the names with exactly six characters after the marker go. Three or seven
    // characters, a directory, and names belonging to G or Fx stay. H has no files at all, which
    // must do no harm.
    removeStaleTemporaries(d, {"F", "H"});
    std::vector<std::string> left = leftovers(d, {});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"F", "F.tvx-abc", "F.tvx-abcdefg", "F.tvx-zzzzzz", "Fx.neu",
                                              "G.tvx-abcdef", "victim"}));
    EXPECT_EQ(test::fileBytes(d / "victim"), (Bytes{4, 2}));
}

TEST(RecordFile, UncheckedFailuresCarryThePlatformErrorNumbers) {
    TempDir dir;
    try {
        RecordFile(dir.path() / "none", 2).writeRecord(0, {1, 2});
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kFileNotFound);
    }
    // A directory in the file's place cannot be renamed over.
    std::filesystem::create_directory(dir.path() / "D");
    try {
        RecordFile(dir.path() / "D", 2).create({{1, 2}});
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kAccessDenied);
    }
    // The failed rename must also take its temporary file away.
    EXPECT_EQ(leftovers(dir.path(), {"D"}), std::vector<std::string>{});
    try {
        appendToTextFile(dir.path() / "missing-dir" / "ERGEBNIS.TXT", "x");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ioerror::kFileNotFound);
    }
}

}  // namespace
}  // namespace tvx
