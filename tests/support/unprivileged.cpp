// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace tvx::test {

// Runs a piece of a test without root's rights, in a child process when needed, and carries its
// outcome back through the exit status.
void asOrdinaryUser(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    constexpr uid_t kNobody = 65534;
    // Otherwise the child would inherit buffered output and print it a second time.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        // The user changes last: without root the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::fputs("cannot become the user nobody\n", stderr);
            ::_exit(2);
        }
        body();
        // _exit does not flush stdio, so messages would be lost.
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as the user nobody failed (its messages stand above), status " << status;
}

}  // namespace tvx::test
