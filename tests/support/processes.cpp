// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace tvx::test {

// Plain read(2): a process that ends while its file is read makes the read fail with ESRCH,
// which a stream turns into an exception or a half-read text.
std::string procFile(const std::filesystem::path& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0) text.clear();
    return text;
}

std::vector<int> childrenOf(int pid) {
    const std::string id = std::to_string(pid);
    std::istringstream in(procFile("/proc/" + id + "/task/" + id + "/children"));
    std::vector<int> children;
    for (int child = 0; in >> child;) children.push_back(child);
    return children;
}

std::optional<double> cpuSeconds(int pid) {
    const std::string stat = procFile("/proc/" + std::to_string(pid) + "/stat");
    // pid (comm) state ...: comm may hold blanks and parentheses, so the fields are counted
    // from the last ')', where field 3 begins; utime and stime are fields 14 and 15.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(stat.substr(close + 1));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15; ++i) {
        if (!(rest >> field)) return std::nullopt;
        if (i >= 14) ticks += std::stoll(field);
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace tvx::test
