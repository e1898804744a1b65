// SPDX-License-Identifier: GPL-3.0-or-later
// The /proc reader of the end-to-end tests: a process watched while it runs, and the same
// process once it has gone, which must read as nothing rather than throw.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "support/processes.h"

namespace tvx::test {
namespace {

// A child that burns `cpuMs` of CPU time, says so on a pipe and then waits, without CPU,
// until the other pipe is closed.
class BusyChild {
public:
    explicit BusyChild(int cpuMs) {
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            timespec t{};
            do ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
            while (t.tv_sec * 1000 + t.tv_nsec / 1000000 < cpuMs);
            char c = 'r';
            [[maybe_unused]] ssize_t w = ::write(ready_[1], &c, 1);
            ::close(release_[1]);
            [[maybe_unused]] ssize_t r = ::read(release_[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready_[1]);
        ::close(release_[0]);
        char c = 0;
        [[maybe_unused]] ssize_t r = ::read(ready_[0], &c, 1);
    }
    ~BusyChild() { end(); }
    BusyChild(const BusyChild&) = delete;
    BusyChild& operator=(const BusyChild&) = delete;

    int pid() const { return pid_; }
    // Lets the child end and reaps it.
    void end() {
        if (pid_ <= 0) return;
        ::close(release_[1]);
        ::close(ready_[0]);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -pid_;
    }

private:
    int pid_ = 0;
    int ready_[2]{}, release_[2]{};
};

TEST(Processes, ARunningChildShowsItsCpuTimeAndItsParent) {
    BusyChild child(60);
    const std::vector<int> children = childrenOf(::getpid());
    EXPECT_NE(std::find(children.begin(), children.end(), child.pid()), children.end());
    const std::optional<double> cpu = cpuSeconds(child.pid());
    ASSERT_TRUE(cpu);
    EXPECT_GE(*cpu, 0.05);
    EXPECT_LT(*cpu, 5.0);
    EXPECT_EQ(procFile("/proc/" + std::to_string(child.pid()) + "/comm"), procFile("/proc/self/comm"));
}

TEST(Processes, AProcessThatHasGoneReadsAsNothing) {
    BusyChild child(0);
    const int pid = child.pid();
    child.end();
    EXPECT_EQ(cpuSeconds(pid), std::nullopt);
    EXPECT_TRUE(childrenOf(pid).empty());
    EXPECT_EQ(procFile("/proc/" + std::to_string(pid) + "/stat"), "");
    const std::vector<int> children = childrenOf(::getpid());
    EXPECT_EQ(std::find(children.begin(), children.end(), pid), children.end());
}

}  // namespace
}  // namespace tvx::test
