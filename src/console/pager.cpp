// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/pager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/display_width.h"
#include "console/record_file.h"
#include "console/unique_fd.h"

namespace tvx {

namespace {

// git's test for a pager command that needs a shell.
constexpr const char* kShellCharacters = "|&;<>()$`\\\"' \t\n*?[#~=%";

// While the pager runs, the keys that stop a program are meant for it; and a pager quit early
// closes its pipe, which must not end us.
class SignalsForThePager {
public:
    // The old action of kSignals[i] goes into saved_[i], and the destructor puts it back from
    // there, so both loops must run over the same list in the same order.
    SignalsForThePager() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &ignore, &saved_[i]);
    }
    ~SignalsForThePager() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &saved_[i], nullptr);
    }
    SignalsForThePager(const SignalsForThePager&) = delete;
    SignalsForThePager& operator=(const SignalsForThePager&) = delete;

    // Public because runPager resets these same signals to their default in the child; a signal
    // ignored here but missing there would stay ignored in the pager.
    static constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGPIPE};

private:
    struct sigaction saved_[std::size(kSignals)]{};
};

// Ties the two spawn objects to a scope, so that an early return or an exception in runPager still
// destroys them. A copy would destroy them twice.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::optional<TerminalSize> terminalSize(int fd) {
    struct winsize ws {};
    // A terminal may report a size of 0 when it does not know it; that counts as no size, so a
    // returned size has at least one column and one row.
    if (!::isatty(fd) || ::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        return std::nullopt;
    return TerminalSize{ws.ws_col, ws.ws_row};
}

// Counts line by line: a newline ends a line and does not open another, so "a\n" takes one row and
// an empty text none.
std::size_t rowsFor(std::string_view utf8, int columns) {
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 1;
    std::size_t rows = 0;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        const std::string_view line = utf8.substr(0, end);
        // Colours take no room.
        std::size_t lineWidth = 0;
        // Measures the stretches between colour sequences: "ab", ESC [31m, "cd" gives 2 + 2
        // columns. A sequence without its closing m ends the measuring of this line.
        for (std::string_view rest = line; !rest.empty();) {
            const std::size_t colour = rest.find("\x1b[");
            lineWidth += displayWidth(rest.substr(0, colour));
            const std::size_t colourEnd = colour == std::string_view::npos ? colour : rest.find('m', colour);
            if (colourEnd == std::string_view::npos) break;
            rest.remove_prefix(colourEnd + 1);
        }
        // Rounds up: 161 columns at a width of 80 give (161 + 79) / 80 = 3 rows. A line that is
        // empty or holds colours alone still takes one.
        rows += lineWidth == 0 ? 1 : (lineWidth + width - 1) / width;
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);
    }
    return rows;
}

bool needsPager(std::string_view utf8, const TerminalSize& terminal) {
    // Equality already needs the pager, because the prompt takes a row: on 25 rows, a text of 24
    // fits and one of 25 does not.
    return rowsFor(utf8, terminal.columns) >= static_cast<std::size_t>(terminal.rows);
}

std::vector<std::string> pagerCommand(const char* pager, const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    if (pager == nullptr || *pager == '\0') {
        command = {"less", "-FRX"};
    } else if (std::strpbrk(pager, kShellCharacters) != nullptr) {
        // The shell's $0 is the command itself, as git passes it.
        command = {"/bin/sh", "-c", arguments.empty() ? std::string(pager) : std::string(pager) + " \"$@\"",
                   pager};
    } else {
        command = {pager};
    }
    // Behind the shell's $0 these become $1 and up: "less -R" with the file f runs as /bin/sh, -c,
    // less -R "$@", less -R, f.
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

PagerRun runPager(const std::vector<std::string>& arguments, const std::string_view* input) {
    PagerRun run;
    try {
        const std::vector<std::string> command = pagerCommand(std::getenv("PAGER"), arguments);
        const bool throughShell = command.front() == "/bin/sh";
        // Owns the strings that `environment` points into, so it must be complete before the
        // pointers are taken and must live until the spawn; a growing vector would move its
        // strings.
        std::vector<std::string> settings;
        if (std::getenv("LESS") == nullptr) settings.emplace_back("LESS=FRX");
        if (std::getenv("LV") == nullptr) settings.emplace_back("LV=-c");
        std::vector<char*> environment;
        for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
        for (std::string& s : settings) environment.push_back(s.data());
        environment.push_back(nullptr);
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);

        Pipe toPager;
        if (input != nullptr) {
            // Close-on-exec keeps the pager from inheriting the write end, which would hold its
            // own input open for good. The copy made on standard input does not carry the flag.
            toPager = makePipe(O_CLOEXEC);
            if (!toPager.read) return run;
        }
        SpawnSetup setup;
        if (input != nullptr)
            posix_spawn_file_actions_adddup2(&setup.actions, toPager.read.get(), STDIN_FILENO);
        // Ignored signals and the signal mask both survive an exec, so the child is given default
        // actions and an empty mask explicitly.
        sigset_t defaults, none;
        sigemptyset(&defaults);
        for (int sig : SignalsForThePager::kSignals) sigaddset(&defaults, sig);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
        posix_spawnattr_setsigmask(&setup.attributes, &none);
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        // Set before the spawn and undone on leaving the block, after the wait, so that no key
        // press in between ends us while the pager runs.
        SignalsForThePager signals;
        pid_t pid = 0;
        const int spawned =
            ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environment.data());
        // With our read end closed, writing to a pager that has quit fails with EPIPE instead of
        // blocking on a full pipe.
        toPager.read.reset();
        if (spawned != 0) return run;
        if (input != nullptr) {
            writeFully(toPager.write.get(), *input);  // a pager quit before the end has read enough
            // Closing the write end is the pager's end of file. It must come before waitpid, or
            // both sides could wait for each other.
            toPager.write.reset();
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A pager ended by a signal is reported as a shell would: signal 9 gives 137.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The shell says 127 for a command it cannot find, 126 for one it cannot run.
        run.started = !(throughShell && (run.status == 127 || run.status == 126));
    } catch (...) {
        run = {};
    }
    return run;
}

}  // namespace tvx
