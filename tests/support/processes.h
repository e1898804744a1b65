// SPDX-License-Identifier: GPL-3.0-or-later
// Other processes as /proc shows them. A process may end at any moment, even while one of its
// files is read: then these give what they have, never an exception.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tvx::test {

// A file of /proc, whole; empty when it cannot be read (the process has gone).
std::string procFile(const std::filesystem::path& path);

// The children of a process, oldest first; none once it has gone.
std::vector<int> childrenOf(int pid);

// The process's CPU time in seconds, user and system; nothing once it has gone.
std::optional<double> cpuSeconds(int pid);

}  // namespace tvx::test
