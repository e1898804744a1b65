// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "console/pager.h"
#include "console/record_file.h"
#include "console/unique_fd.h"
#include "support/driver.h"
#include "support/environment.h"

namespace tvx {
namespace {

// Checks that file descriptors are closed exactly once, first on UniqueFd and Pipe directly and
// then across the file and pager code that opens them. The first test asks the system whether a
// given number is still open. The second counts this process's descriptors before a series of
// steps and after each one, including steps that are meant to fail.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhatItHoldsOnceAndNothingItGaveAway) {
    int number = -1;
    {
        UniqueFd first{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
        ASSERT_TRUE(first);
        number = first.get();
        UniqueFd second = std::move(first);
        // The source of a move must end up empty, or both objects would close the same number, and
        // by then it might belong to another file.
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), number);
        UniqueFd& same = second;
        // An assignment that closed its old descriptor before taking over the new one would lose
        // it here, since both are the same.
        second = std::move(same);  // onto itself: still held
        EXPECT_TRUE(isOpen(number));
    }
    EXPECT_FALSE(isOpen(number));

    UniqueFd given{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
    const int kept = given.release();
    // After release there is nothing left to close, so kept stays open until it is handed back
    // below.
    given.reset();
    EXPECT_TRUE(isOpen(kept));
    given.reset(kept);
    given.reset();
    EXPECT_FALSE(isOpen(kept));

    Pipe pipe = makePipe(O_CLOEXEC | O_NONBLOCK);
    ASSERT_TRUE(pipe.read && pipe.write);
    EXPECT_EQ(::write(pipe.write.get(), "x", 1), 1);
    char c = 0;
    EXPECT_EQ(::read(pipe.read.get(), &c, 1), 1);
    EXPECT_NE(::fcntl(pipe.read.get(), F_GETFL) & O_NONBLOCK, 0);
}

// The descriptors this process holds, by their count.
std::size_t openDescriptors() {
    std::size_t n = 0;
    // The iterator holds a descriptor of its own while it lists the directory. It adds one to
    // every count alike, so comparing two counts is still exact.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Every way through the file code, the failing ones included, gives back what it opened.
TEST(UniqueFd, NoFilePathLeavesADescriptorOpen) {
    test::TempDir dir;
    const auto file = dir.path() / "F", fifo = dir.path() / "fifo", folder = dir.path() / "folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // Used for steps that must fail or may do so. An exception from a step without it ends the
    // test.
    const auto quietly = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const RuntimeError&) {
        }
    };
    // The order matters: the first step creates F with two records, and the later ones write,
    // rewrite, archive and cut that same file.
    const std::function<void()> steps[] = {
        [&] {
            RecordFile(file, 2).create({{1, 2}, {3, 4}});
        },
        [&] { RecordFile(file, 2).readAll(10, Access::ReadWrite); },
        [&] {
            RecordFile(file, 2).writeRecord(1, {5, 6});
        },
        [&] {
            RecordFile(file, 2).rewriteFront({{7, 8}});
        },
        [&] { RecordFile(file, 2).archiveAndCut(dir.path() / "F-alt", 1); },
        [&] { RecordFile(file, 2).truncate(0); },
        [&] { RecordFile(fifo, 2).readAll(10); },
        [&] { RecordFile(folder, 2).readAll(10); },
        [&] { quietly([&] {
                  RecordFile(fifo, 2).rewriteFront({{1, 1}});
              }); },
        [&] { quietly([&] {
                  RecordFile(dir.path() / "none", 2).writeRecord(0, {1, 1});
              }); },
        [&] { quietly([&] {
                  RecordFile(folder / "x" / "y", 2).create({{1, 1}});
              }); },
        [&] { appendToTextFile(dir.path() / "T", "text\n"); },
        [&] { quietly([&] { appendToTextFile(fifo, "text\n"); }); },
        [&] { quietly([&] { createEmptyTextFile(folder); }); },
        [&] {
            const test::ScopedVariable pager("PAGER", "cat >/dev/null");
            const std::string_view text = "text\n";
            EXPECT_TRUE(runPager({}, &text).started);
        },
        [&] {
            const test::ScopedVariable pager("PAGER", "/nonexistent/pager");
            const std::string_view text = "text\n";
            EXPECT_FALSE(runPager({}, &text).started);
        },
    };
    // Taken after the FIFO and the folder are made, so the setup does not enter the comparison.
    const std::size_t before = openDescriptors();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        // The baseline stays the same, so a leak shows up in every later step too; the first step
        // reported is the one that caused it.
        EXPECT_EQ(openDescriptors(), before) << "step " << i;
    }
}

}  // namespace
}  // namespace tvx
