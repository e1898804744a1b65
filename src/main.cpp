// SPDX-License-Identifier: GPL-3.0-or-later
// talvorex: makes the real console, runs the program, maps every way out to an exit code.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bests/save_menu.h"
#include "console/console.h"
#include "console/errno_text.h"
#include "console/printable_text.h"
#include "console/record_file.h"
#include "console/terminal_backend.h"
#include "history/best_export.h"
#include "history/history_options.h"
#include "history/run_history.h"
#include "shell/command_line.h"
#include "shell/data_files.h"
#include "shell/main_menu.h"
#include "shell/session.h"

namespace {

// Umlauts and frame characters need a UTF-8 character set; the plain C locale has none.
void chooseLocale() {
    std::setlocale(LC_ALL, "");
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::filesystem::path ownExecutable() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : self;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::filesystem::path> dataDirs = tvx::installedDataDirectories(ownExecutable());
    // The folder comes first: every option and the program itself then work in it.
    const std::optional<tvx::FolderOption> folder =
        tvx::takeFolderOption(std::vector<std::string>(argv + 1, argv + argc));
    if (!folder) return 2;
    const std::vector<std::string>& words = folder->otherArgs;
    // A command line the program does not take makes no folder.
    if (!tvx::commandLineAccepted(*folder)) return 2;
    if (folder->folder && !tvx::enterFolder(*folder->folder)) return 2;
    // The history and the export read the working directory's files and print; like the other
    // options they answer before any file is created or any terminal mode is changed.
    if (!words.empty() && words[0] == "--verlauf")
        return tvx::answerSafely([&] { return tvx::historyOption(words); });
    if (!words.empty() && words[0] == "--export")
        return tvx::answerSafely([&] {
            return words.size() == 1
                       ? tvx::exportOption(words)
                       : tvx::exportBestValues(".", std::cout, std::cerr, tvx::ExportArchives::Include);
        });
    const std::vector<std::string_view> args(words.begin(), words.end());
    if (std::optional<int> answered =
            tvx::answerSafely([&] { return tvx::answerCommandLine(args, dataDirs); }))
        return *answered;
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fputs("talvorex: Standardeingabe und -ausgabe müssen ein Terminal sein.\n", stderr);
        return 1;
    }
    chooseLocale();
    try {
        tvx::TerminalBackend terminal;
        tvx::Console console(terminal);
        tvx::Session session(console, ".");
        session.installedDataDirs = dataDirs;
        try {
            int code = tvx::runProgram(session);
            terminal.restore();
            terminal.report(tvx::lostBestsMessage(session) + tvx::historyClosingMessage(session));
            return code;
        } catch (const tvx::RuntimeError& e) {
            terminal.restore();
            terminal.report("Laufzeitfehler " + std::to_string(e.number()) + ": " +
                            tvx::printableText(e.what()) + "\n" + tvx::lostBestsMessage(session) +
                            tvx::historyClosingMessage(session));
            return e.number();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvorex: %s\n", tvx::printableText(tvx::exceptionText(e)).c_str());
        return 1;
    }
}
