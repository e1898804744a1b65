// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/data_files.h"

#include <system_error>

namespace tvx {

namespace {

// Finds data files by probing directories in order and returning the first path where something
// exists. The lookups for a single name end in the loop over several names, and the session's own
// directory is tried before the installed ones. Only a definite "not found" counts as absent here:
// a status error such as denied permission still counts as present, while a dangling symbolic link
// does not.
bool somethingAt(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::vector<std::filesystem::path> installedDataDirectories(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> dirs;
    if (!executable.empty())
        dirs.push_back((executable.parent_path() / TVX_DATA_DIR_FROM_BINARY).lexically_normal());
    std::filesystem::path configured = std::filesystem::path(TVX_INSTALLED_DATA_DIR).lexically_normal();
    // Both paths are normalised as text before this comparison, so the same directory spelt
    // differently is not listed twice.
    if (dirs.empty() || dirs.front() != configured) dirs.push_back(configured);
    return dirs;
}

std::optional<std::filesystem::path> findDataFileIn(std::span<const std::filesystem::path> directories,
                                                    std::span<const std::string_view> names) {
    for (const std::filesystem::path& dir : directories) {
        for (std::string_view name : names) {
            std::filesystem::path candidate = dir / name;
            if (somethingAt(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> findDataFileIn(std::span<const std::filesystem::path> directories,
                                                    std::string_view name) {
    // The one-element span points at the parameter itself, which outlives the call.
    return findDataFileIn(directories, std::span<const std::string_view>(&name, 1));
}

std::optional<std::filesystem::path> findDataFile(const Session& s, std::string_view name) {
    if (somethingAt(s.file(name))) return s.file(name);
    return findDataFileIn(s.installedDataDirs, name);
}

}  // namespace tvx
