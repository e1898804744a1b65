// SPDX-License-Identifier: GPL-3.0-or-later
// The real talvorex binary in a real terminal: a tmux session of 80x25 on a private server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/unique_fd.h"
#include "support/driver.h"
#include "support/program_fixture.h"

namespace tvx::test {

struct TerminalCell {
    std::string ch;  // UTF-8
    int fg = -1;     // ANSI colour index, -1 default
    int bg = -1;
    bool bold = false;
};

// How long a program may take to end when asked to, and after its terminal has gone.
inline constexpr std::chrono::milliseconds kProgramEndTimeout{10000};

class TmuxSession {
public:
    // Starts the binary in `dataDir` (a fresh temporary directory unless given).
    explicit TmuxSession(int columns = 80, int rows = 25);
    ~TmuxSession();

    const std::filesystem::path& dir() const { return dir_.path(); }
    // The program opens with its graphic title; unless kept, start() waits for it and passes
    // it with Return, so that a test begins at the next step of the start. `program` is the
    // program and its arguments as shell words; empty: the built binary.
    enum class Title { PassWithReturn, Keep };
    void start(const std::string& extraEnvironment = "", Title title = Title::PassWithReturn,
               const std::string& program = "");
    // The sanitizer build's leak check at the program's exit is left out for this session. Only
    // for a program whose terminal is closed under it: the shell's exit after the hang-up sends
    // the program's group a SIGCONT, and one that comes while the leak checker stops the
    // program's threads cancels the SIGSTOP the checker waits for, so that the checker waits
    // for ever (a race in the checker, not in the program). The hang-up's way out is checked
    // for leaks without a shell in between (EndToEndSanitizers).
    void leaveLeaksUnchecked() { leakCheckAtExit_ = false; }
    // Starts an interactive shell with job control and `command` (as for start) from its prompt.
    void startInShell(const std::string& command = "", Title title = Title::PassWithReturn);
    // Whether the pane shows a picture: colours beyond the 16 of the text screen.
    bool showsPicture();
    bool waitForPicture(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // capture-pane -p -e: the rows with their SGR colour sequences.
    std::string rawCapture();

    // tmux key names ("Escape", "Enter", "F1") or literal text.
    void keys(const std::string& tmuxKeys);
    void text(const std::string& literal);

    std::vector<std::string> rows();
    std::vector<std::vector<TerminalCell>> cells();
    bool waitFor(std::string_view utf8, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the program has ended; then its exit status and the terminal modes
    // (stty -a) it left behind can be read.
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    int exitStatus();
    std::string terminalModes();
    // A tmux format of the pane, e.g. "#{pane_dead_status}", "#{alternate_on}".
    std::string paneFormat(const std::string& format);
    int programPid();
    std::string screenDump();

private:
    std::string tmux(const std::string& args);
    void newSession(const std::filesystem::path& conf, const std::string& command);
    static bool picturesColoursIn(const std::string& capture);
    void passTitle(Title title);

    TempDir dir_;
    TempDir serverDir_;  // the server's socket, gone with the session
    std::string socket_;
    int columns_, rows_;
    bool leakCheckAtExit_ = true;
};

// What a sanitizer build of the program reported into its log files in `dir`.
std::string sanitizerReports(const std::filesystem::path& dir);

// The characters of the terminal at (column, row), one cell each, as UTF-8.
std::string textAt(TmuxSession& t, int column, int row, int length);

// Plays the six presentations of a memorize run that waits on its start screen: Return, then
// every string typed back as the terminal showed it, up to the result box.
void typeBackMemorizeRun(TmuxSession& t);

// From the main menu on screen: R and N turn distraction off, back in the main menu.
void turnDistractionOff(TmuxSession& t);

// From the main menu on screen: the info box, any key, the main menu again.
void showInfoBox(TmuxSession& t);

// From the main menu on screen: the memorize menu and in it grade 1, whose run waits on its
// start screen.
void startMemorizeGradeOne(TmuxSession& t);

// From the main menu on screen: Esc, J on the quit question, and the program's end with exit
// code 0.
void quitFromMainMenu(TmuxSession& t);

// From the main menu on screen: distraction on with the capitals of Europe, then a memorize run
// of grade 1 started, up to its first question for a capital.
void startMemorizeWithEuropesCapitals(TmuxSession& t);

// Runs a shell command and returns its standard output.
std::string runCommand(const std::string& command, int* exitCode = nullptr);
// A text as one shell word.
std::string shellQuoted(const std::string& s);

// The terminal is back in its normal mode after the program ended: main screen, cursor shown,
// keypad and line discipline as a shell expects them.
void expectNormalTerminal(TmuxSession& t);

// The built binary with `args` on a pseudo-terminal of 80x25 of its own, started in `dir` with
// LANG=C.UTF-8, PATH and `environment` ("NAME=value") for its whole environment. `rawOutput`:
// the terminal passes the bytes on as written (no CR of its own before a line feed).
struct TerminalChild {
    pid_t pid = -1;
    UniqueFd master;  // the terminal's side
};
TerminalChild startAtTerminal(const std::filesystem::path& dir, const std::vector<std::string>& args,
                              const std::vector<std::string>& environment, bool rawOutput);

}  // namespace tvx::test
