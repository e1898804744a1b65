// SPDX-License-Identifier: GPL-3.0-or-later
// `make run` from an interactive shell: with nothing to rebuild it starts the program without
// make's chatter, and a program ended by a signal it handles is no make error.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/processes.h"
#include "support/program_fixture.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

// The talvorex process below the shell of the pane (shell, make, sh, talvorex).
int talvorexBelow(int pid) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<int> level{pid};
        for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
            std::vector<int> next;
            for (int p : level) {
                for (int c : childrenOf(p)) {
                    if (procFile("/proc/" + std::to_string(c) + "/comm") == "talvorex\n") return c;
                    next.push_back(c);
                }
            }
            level = next;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

// The shell's prompt is back below the command: the last row that is not empty is "$".
bool promptIsBack(TmuxSession& t) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::vector<std::string> rows = t.rows();
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        if (rows.size() > 1 && (rows.back() == "$" || rows.back() == "$ ")) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(MakeRun, StartsQuietlyAndASignalThatEndsTheProgramIsNoMakeError) {
    struct Case {
        const char* name;
        bool interrupt;  // Ctrl-C at the terminal, else a kill of the program alone
    };
    for (Case c : {Case{"Ctrl-C", true}, Case{"kill", false}}) {
        SCOPED_TRACE(c.name);
        TmuxSession t;
        const std::filesystem::path data = t.dir() / "data";
        std::filesystem::create_directories(data);
        writeTimeFile(data, 4);
        // The make running these tests must not hand its jobserver or its variables on; -C
        // stands for the user's cd into the sources.
        t.startInShell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C " +
                       shellQuoted(TVX_SOURCE_DIR) + " run JOBS=8 BUILD=" + shellQuoted(TVX_BUILD_DIR) +
                       " DATA=" + shellQuoted(data.string()) + "; echo \"[status $?]\"");
        ASSERT_TRUE(t.waitFor("H A U P T M E N U E", 20s)) << t.screenDump();
        if (c.interrupt) {
            t.keys("C-c");
        } else {
            int pid = talvorexBelow(std::stoi(t.paneFormat("#{pane_pid}")));
            ASSERT_GT(pid, 0);
            ::kill(pid, SIGTERM);
        }
        ASSERT_TRUE(promptIsBack(t)) << t.screenDump();
        const std::string shown = t.screenDump();
        for (const char* chatter : {"make:", "make[", "Built target", "%]", "rror", "***", "Interrupt"})
            EXPECT_EQ(shown.find(chatter), std::string::npos) << chatter << "\n" << shown;
        // make takes Ctrl-C as well and ends by it, silently; the program ending alone is a success.
        if (!c.interrupt) {
            EXPECT_NE(shown.find("[status 0]"), std::string::npos) << shown;
        }
        EXPECT_TRUE(std::filesystem::exists(data / "Handbuch.TXT"));
        EXPECT_TRUE(std::filesystem::exists(data / "Hauptst.TVX"));
    }
}

}  // namespace
}  // namespace tvx::test
