// SPDX-License-Identifier: GPL-3.0-or-later
// The data the program ships (the capitals file, the manual, the title's font).
//
// A copy in the working directory comes first, so a user can put their own beside their
// results; then the installed copies; callers that have a table built in fall back to it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "shell/session.h"

namespace tvx {

// Where an installed program keeps its data: the data directory beside the executable's
// bin directory (so an installation moved with --prefix or staged with DESTDIR finds its
// own data), then the directory the build was configured to install to. `executable` is the
// program's own path; an empty one leaves only the configured directory.
std::vector<std::filesystem::path> installedDataDirectories(const std::filesystem::path& executable);

// The first of `directories` that holds something called `name`. A file that is there but
// cannot be read is found all the same: reading it is the caller's business.
std::optional<std::filesystem::path> findDataFileIn(std::span<const std::filesystem::path> directories,
                                                    std::string_view name);
// The same for a file known by several names: the first directory that holds one of them,
// and in it the first name it holds.
std::optional<std::filesystem::path> findDataFileIn(std::span<const std::filesystem::path> directories,
                                                    std::span<const std::string_view> names);

// The manual: the name the screens use, then the older capitalised one.
inline constexpr std::string_view kManualNames[] = {"Handbuch.TXT", "HANDBUCH.TXT"};

// The working (data) directory of the session first, then its installed data directories.
std::optional<std::filesystem::path> findDataFile(const Session& s, std::string_view name);

}  // namespace tvx
