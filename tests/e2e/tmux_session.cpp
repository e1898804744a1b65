// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/processes.h"
#include "support/screen_assert.h"

namespace tvx::test {

namespace {

// The environment every program of a session starts with: a sanitizer build reports into
// files beside its data, not into the terminal, and every process carries the session's and
// the build tree's names, so that the session's end and a check after the suite find whatever
// is left running.
std::string sessionEnvironment(const std::filesystem::path& dir, bool leakCheckAtExit) {
    std::string log = (dir / "sanitizer.log").string();
    return "LANG=C.UTF-8 TVX_E2E_OWNER=" + shellQuoted(TVX_BUILD_DIR) +
           " TVX_E2E_SESSION=" + shellQuoted(dir.string()) + " ASAN_OPTIONS=log_path=" + shellQuoted(log) +
           (leakCheckAtExit ? "" : ":detect_leaks=0") +
           " UBSAN_OPTIONS=print_stacktrace=1:log_path=" + shellQuoted(log);
}

// One process as /proc shows it.
struct ProcessInfo {
    int pid = 0;
    char state = '?';
    std::string name;  // the program file's name
};

std::optional<ProcessInfo> processInfo(int pid) {
    const std::string stat = procFile("/proc/" + std::to_string(pid) + "/stat");
    // pid (comm) state ...: comm may hold blanks and parentheses, so read from the last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
    ProcessInfo p;
    p.pid = pid;
    p.state = stat[close + 2];
    std::error_code ec;
    p.name = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
    return p;
}

bool alive(int pid) {
    auto p = processInfo(pid);
    return p && p->state != 'Z' && p->state != 'X';
}

// Every running process whose environment holds `entry` ("NAME=value"): what one session
// started, wherever it has been reparented to since.
std::vector<ProcessInfo> processesWith(const std::string& entry) {
    std::vector<ProcessInfo> found;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = dir.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string environ = procFile(dir.path() / "environ");
        bool has = false;
        for (std::size_t i = 0; i < environ.size() && !has;) {
            std::size_t end = std::min(environ.find('\0', i), environ.size());
            has = environ.compare(i, end - i, entry) == 0;
            i = end + 1;
        }
        if (!has) continue;
        if (auto p = processInfo(std::atoi(name.c_str())); p && alive(p->pid)) found.push_back(*p);
    }
    return found;
}

// Waits until none of `pids` runs any more or `timeout` has passed; the ones still running.
std::vector<int> stillRunningAfter(std::vector<int> pids, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::erase_if(pids, [](int pid) { return !alive(pid); });
        if (pids.empty() || std::chrono::steady_clock::now() >= end) return pids;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool isTheProgram(const ProcessInfo& p) { return p.name == "talvorex"; }

}  // namespace

// Whatever a sanitizer build of the program reported in `dir`, once nothing runs there.
std::string sanitizerReports(const std::filesystem::path& dir) {
    std::string reports;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        if (f.path().filename().string().rfind("sanitizer.log", 0) != 0) continue;
        std::ifstream in(f.path());
        reports += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return reports;
}

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string runCommand(const std::string& command, int* exitCode) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("popen failed: " + command);
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = ::pclose(p);
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// A private server per session, its socket in a directory of its own: sessions run in
// parallel without meeting, and no socket is left behind.
TmuxSession::TmuxSession(int columns, int rows)
    : socket_((serverDir_.path() / "tmux").string()), columns_(columns), rows_(rows) {}

// The session ends every process it started. A program still running is asked to end with
// SIGTERM while its terminal is still there, then the terminal is closed; whatever is left
// after a bounded wait is killed by its PID, and a program that had to be killed fails the test.
// (Ending the program before its terminal goes also keeps a sanitizer build clear of a race
// in the leak checker: the SIGCONT that the kernel sends to the foreground group when the
// terminal's shell exits after a hang-up can swallow the SIGSTOP with which the checker
// suspends the program's threads, and the program then spins at its exit.)
TmuxSession::~TmuxSession() {
    const std::string marker = "TVX_E2E_SESSION=" + dir().string();
    std::vector<int> programs;
    for (const auto& p : processesWith(marker)) {
        if (!isTheProgram(p)) continue;
        programs.push_back(p.pid);
        ::kill(p.pid, SIGTERM);
        if (p.state == 'T') ::kill(p.pid, SIGCONT);  // suspended by Ctrl-Z
    }
    for (int pid : stillRunningAfter(programs, kProgramEndTimeout)) {
        ::kill(pid, SIGKILL);
        ADD_FAILURE() << "talvorex (pid " << pid << ") did not end within " << kProgramEndTimeout.count()
                      << " ms of SIGTERM at the end of the test; killed";
    }
    runCommand("tmux -S " + shellQuoted(socket_) + " kill-server 2>/dev/null");
    std::vector<ProcessInfo> rest = processesWith(marker);
    std::vector<int> pids;
    for (const auto& p : rest) pids.push_back(p.pid);
    for (int pid : stillRunningAfter(pids, kProgramEndTimeout)) {
        ::kill(pid, SIGKILL);
        for (const auto& p : rest)
            if (p.pid == pid && isTheProgram(p))
                ADD_FAILURE() << "talvorex (pid " << pid << ") was still running "
                              << kProgramEndTimeout.count() << " ms after its terminal was closed; killed";
    }
    const std::string reports = sanitizerReports(dir());
    if (!reports.empty()) ADD_FAILURE() << "the program's sanitizer report:\n" << reports;
}

// The server that the first command starts, and every shell in its panes, carry the session's
// names too, so the session's end finds them like the program.
std::string TmuxSession::tmux(const std::string& args) {
    return runCommand("env TVX_E2E_OWNER=" + shellQuoted(TVX_BUILD_DIR) +
                      " TVX_E2E_SESSION=" + shellQuoted(dir().string()) + " tmux -S " + shellQuoted(socket_) +
                      " " + args + " 2>&1");
}

void TmuxSession::start(const std::string& extraEnvironment, Title title, const std::string& program) {
    std::filesystem::path conf = dir() / ".tmux.conf";
    std::ofstream(conf) << "set -g default-terminal tmux-256color\n"
                           "set -g remain-on-exit on\n"
                           "set -g status off\n"
                           "set -sg escape-time 0\n";
    // The shell stays behind the program to report its exit status and the terminal modes it
    // left, in the terminal the program ran in.
    std::string command = "cd " + shellQuoted(dir().string()) + " && env " +
                          sessionEnvironment(dir(), leakCheckAtExit_) + " " + extraEnvironment + " " +
                          (program.empty() ? shellQuoted(TALVOREX_BINARY) : program) +
                          "; echo \"[exit $?]\"; stty -a; exec sleep 600";
    newSession(conf, command);
    passTitle(title);
}

// new-session -d says nothing when it has started the server and the session.
void TmuxSession::newSession(const std::filesystem::path& conf, const std::string& command) {
    const std::string said =
        tmux("-f " + shellQuoted(conf.string()) + " new-session -d -s e2e -x " + std::to_string(columns_) +
             " -y " + std::to_string(rows_) + " " + shellQuoted(command));
    if (!said.empty()) ADD_FAILURE() << "tmux could not start the session: " << said;
}

void TmuxSession::startInShell(const std::string& command, Title title) {
    std::filesystem::path conf = dir() / ".tmux.conf";
    std::ofstream(conf) << "set -g default-terminal tmux-256color\n"
                           "set -g status off\n"
                           "set -sg escape-time 0\n";
    newSession(conf, "env PS1='$ ' bash --norc --noprofile -i");
    waitFor("$");
    text("cd " + shellQuoted(dir().string()) + " && " + sessionEnvironment(dir(), leakCheckAtExit_) + " " +
         (command.empty() ? shellQuoted(TALVOREX_BINARY) : command));
    keys("Enter");
    passTitle(title);
}

void TmuxSession::passTitle(Title title) {
    // A Return typed while the title still grows completes it and leads on.
    if (title == Title::PassWithReturn && waitForPicture()) keys("Enter");
}

std::string TmuxSession::rawCapture() { return tmux("capture-pane -p -e -t e2e"); }

bool TmuxSession::showsPicture() { return picturesColoursIn(rawCapture()); }

// Whether a capture with colours holds colours beyond the 16 of the text screen.
bool TmuxSession::picturesColoursIn(const std::string& out) {
    for (std::size_t i = out.find("\033["); i != std::string::npos; i = out.find("\033[", i + 1)) {
        std::size_t end = out.find('m', i);
        if (end == std::string::npos) break;
        std::vector<int> ps;
        std::string params = out.substr(i + 2, end - i - 2);
        for (std::size_t p = 0; p <= params.size();) {
            std::size_t q = std::min(params.find(';', p), params.size());
            ps.push_back(std::atoi(params.substr(p, q - p).c_str()));
            p = q + 1;
        }
        for (std::size_t k = 0; k + 1 < ps.size(); ++k) {
            if (ps[k] != 38 && ps[k] != 48) continue;
            if (ps[k + 1] == 2 || (ps[k + 1] == 5 && k + 2 < ps.size() && ps[k + 2] >= 16)) return true;
        }
    }
    return false;
}

bool TmuxSession::waitForPicture(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const std::string screen = rawCapture();
        if (picturesColoursIn(screen)) return true;
        if (screen.find("[exit ") != std::string::npos) return false;  // no title is coming
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void TmuxSession::keys(const std::string& tmuxKeys) { tmux("send-keys -t e2e " + tmuxKeys); }

void TmuxSession::text(const std::string& literal) { tmux("send-keys -t e2e -l " + shellQuoted(literal)); }

std::vector<std::string> TmuxSession::rows() {
    std::string out = tmux("capture-pane -p -t e2e");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= out.size(); ++i) {
        if (i == out.size() || out[i] == '\n') {
            if (i > start || i < out.size()) lines.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::string TmuxSession::screenDump() {
    std::string out;
    for (const auto& r : rows()) out += "|" + r + "\n";
    return out;
}

// Parses capture-pane -e output: UTF-8 characters with SGR colour sequences.
std::vector<std::vector<TerminalCell>> TmuxSession::cells() {
    std::string out = tmux("capture-pane -p -e -t e2e");
    std::vector<std::vector<TerminalCell>> grid(1);
    TerminalCell pen;
    for (std::size_t i = 0; i < out.size();) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == '\n') {
            grid.emplace_back();
            ++i;
            continue;
        }
        if (c == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
            std::size_t end = out.find('m', i);
            if (end == std::string::npos) break;
            std::string params = out.substr(i + 2, end - i - 2);
            std::vector<int> ps;
            std::size_t p = 0;
            while (p <= params.size()) {
                std::size_t q = params.find(';', p);
                if (q == std::string::npos) q = params.size();
                ps.push_back(q > p ? std::stoi(params.substr(p, q - p)) : 0);
                p = q + 1;
            }
            for (std::size_t k = 0; k < ps.size(); ++k) {
                int v = ps[k];
                if (v == 0)
                    pen = TerminalCell{};
                else if (v == 1)
                    pen.bold = true;
                else if (v == 22)
                    pen.bold = false;
                else if (v >= 30 && v <= 37)
                    pen.fg = v - 30;
                else if (v >= 90 && v <= 97)
                    pen.fg = v - 90 + 8;
                else if (v == 39)
                    pen.fg = -1;
                else if (v >= 40 && v <= 47)
                    pen.bg = v - 40;
                else if (v >= 100 && v <= 107)
                    pen.bg = v - 100 + 8;
                else if (v == 49)
                    pen.bg = -1;
                else if ((v == 38 || v == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
                    (v == 38 ? pen.fg : pen.bg) = ps[k + 2];
                    k += 2;
                }
            }
            i = end + 1;
            continue;
        }
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        TerminalCell cell = pen;
        cell.ch = out.substr(i, len);
        grid.back().push_back(cell);
        i += len;
    }
    return grid;
}

bool TmuxSession::waitFor(std::string_view utf8, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& r : rows())
            if (r.find(utf8) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string TmuxSession::paneFormat(const std::string& format) {
    std::string out = tmux("display-message -p -t e2e " + shellQuoted(format));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) { return waitFor("[exit ", timeout); }

int TmuxSession::exitStatus() {
    for (const auto& r : rows()) {
        auto p = r.find("[exit ");
        if (p != std::string::npos) return std::stoi(r.substr(p + 6));
    }
    return -1;
}

std::string TmuxSession::terminalModes() {
    std::string all;
    for (const auto& r : rows()) all += r + " ";
    auto p = all.find("[exit ");
    return p == std::string::npos ? std::string{} : all.substr(p);
}

int TmuxSession::programPid() {
    const int shell = std::atoi(paneFormat("#{pane_pid}").c_str());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::vector<int> children = childrenOf(shell);
        if (!children.empty()) return children.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

}  // namespace tvx::test

namespace tvx::test {

void expectNormalTerminal(TmuxSession& t) {
    EXPECT_EQ(t.paneFormat("#{alternate_on}"), "0");
    EXPECT_EQ(t.paneFormat("#{cursor_flag}"), "1");
    EXPECT_EQ(t.paneFormat("#{keypad_flag}#{keypad_cursor_flag}"), "00");
    std::string modes = t.terminalModes();
    for (const char* mode : {" icanon", " echo ", " isig", " icrnl"})
        EXPECT_NE(modes.find(mode), std::string::npos) << mode << " in " << modes;
}

std::string textAt(TmuxSession& t, int column, int row, int length) {
    auto cells = t.cells();
    std::string out;
    if (cells.size() < static_cast<std::size_t>(row)) return out;
    const auto& line = cells[static_cast<std::size_t>(row - 1)];
    for (int c = column; c < column + length && c <= static_cast<int>(line.size()); ++c)
        out += line[static_cast<std::size_t>(c - 1)].ch;
    return out;
}

namespace {

// The string panel, screen columns 28 to 52 of row 12, while the string is shown.
std::string shownMemorizeString(TmuxSession& t) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string s = trimmed(textAt(t, 28, 12, 25));
        if (!s.empty()) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace

void typeBackMemorizeRun(TmuxSession& t) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
    t.keys("Enter");
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(t.waitFor(std::to_string(p) + ". Vorgabe:", 5s)) << t.screenDump();
        std::string shown = shownMemorizeString(t);
        ASSERT_FALSE(shown.empty()) << t.screenDump();
        ASSERT_TRUE(t.waitFor("Bitte wiederholen:", 5s)) << t.screenDump();
        t.text(shown);
        t.keys("Enter");
    }
    ASSERT_TRUE(t.waitFor("Punkten erreicht.", 5s)) << t.screenDump();
}

void turnDistractionOff(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("r");
    ASSERT_TRUE(t.waitFor("Wollen Sie St")) << t.screenDump();
    t.keys("n");
    ASSERT_TRUE(t.waitFor(" Jetzt: aus ")) << t.screenDump();
}

void showInfoBox(TmuxSession& t) {
    t.keys("i");
    ASSERT_TRUE(t.waitFor("TALVOREX 1.0")) << t.screenDump();
    t.keys("x");
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
}

void startMemorizeGradeOne(TmuxSession& t) {
    t.keys("m");
    ASSERT_TRUE(t.waitFor("M E R K E N und W I E D E R G E B E N")) << t.screenDump();
    t.keys("1");
    ASSERT_TRUE(t.waitFor("Mit RETURN geht's los!")) << t.screenDump();
}

void quitFromMainMenu(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("Programm wirklich beenden?")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitForExit()) << t.screenDump();
    EXPECT_EQ(t.exitStatus(), 0);
}

void startMemorizeWithEuropesCapitals(TmuxSession& t) {
    ASSERT_TRUE(t.waitFor("H A U P T M E N U E")) << t.screenDump();
    t.keys("r");
    ASSERT_TRUE(t.waitFor("Wollen Sie St")) << t.screenDump();
    t.keys("j");
    ASSERT_TRUE(t.waitFor("A U S W A H L")) << t.screenDump();
    t.keys("e");
    ASSERT_TRUE(t.waitFor("Hauptst. Europa")) << t.screenDump();
    ASSERT_NO_FATAL_FAILURE(startMemorizeGradeOne(t));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("  Die Hauptstadt von ")) << t.screenDump();
}

TerminalChild startAtTerminal(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment, bool rawOutput) {
    // Everything the child needs is made before the fork: it only changes folder and execs.
    std::vector<std::string> env{"LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp, argv{const_cast<char*>(TALVOREX_BINARY)};
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string folder = dir.string();

    int master = -1;
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        if (rawOutput) {
            struct termios modes {};
            ::tcgetattr(0, &modes);
            modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
            ::tcsetattr(0, TCSANOW, &modes);
        }
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execve(TALVOREX_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    return {pid, UniqueFd(master)};
}

}  // namespace tvx::test
