// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: a few questions the program answers without starting.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/printable_text.h"

namespace tvx {

// --ordner DIR (also --ordner=DIR, -C DIR, -CDIR): the folder the program works in.
struct FolderOption {
    std::optional<std::string> folder;  // none: the current directory
    // The arguments around it, in their order: the options by their full names ("-h" is
    // "--help"), an unknown one as it was given, the other words as they are.
    std::vector<std::string> otherArgs;
    // How many of them came before a "--", behind which no word is an option.
    std::size_t optionsEnd = 0;
};

// Takes the folder option out of the arguments, wherever it stands, with getopt_long. A missing
// or empty DIR, or a second folder option, is refused with one line on stderr: nothing (exit
// code 2).
std::optional<FolderOption> takeFolderOption(std::span<const std::string> args);

// The options after --export and --verlauf: the archives the capacity rule kept, every run.
inline constexpr std::string_view kArchivesOption = "--archiv";
inline constexpr std::string_view kAllRunsOption = "--alle";

// Checks the whole command line, the folder option taken out, before anything is made or
// answered: false, after one line on stderr, for anything the program does not take.
bool commandLineAccepted(const FolderOption& line);

// Makes `folder` the working directory, first creating it and its missing parents (mode 0700,
// as the umask allows). When it cannot be made or entered: one line on stderr, false, and
// every directory it made is removed again.
bool enterFolder(const std::string& folder);

// Answers --help, --version and --handbuch, and refuses every other argument with one line
// on stderr and exit code 2. Returns the exit code when the command line has been answered,
// nothing when the program is to start (no arguments). Creates no file and leaves the
// terminal modes alone. --handbuch on a terminal hands the process over to a pager.
std::optional<int> answerCommandLine(std::span<const std::string_view> args,
                                     std::span<const std::filesystem::path> installedDataDirs);

// One line on stderr for an option that failed: "talvorex: " and `what`, made printable.
void reportOptionFailure(const char* what) noexcept;
// The same for what an option threw, in the words of exceptionText.
void reportOptionFailure(const std::exception& e) noexcept;

// Runs a command-line option so that nothing it throws escapes as an abort: a failure costs
// one line on stderr and exit code 1.
template <class Option>
auto answerSafely(Option&& option) noexcept -> decltype(option()) {
    try {
        return option();
    } catch (const std::exception& e) {
        reportOptionFailure(e);
    } catch (...) {
        reportOptionFailure("unbekannter Fehler");
    }
    return decltype(option()){1};
}

}  // namespace tvx
