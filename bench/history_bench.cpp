// SPDX-License-Identifier: GPL-3.0-or-later
// How long talvorex --verlauf takes on a history of 1,000,000 runs, and what one recorded run
// costs. Measures and prints; it never passes or fails on the machine's speed.
//
//   history_bench [path/to/talvorex]
//
// With the binary it also times the whole process, stdout to /dev/null, as a user would, and
// takes its peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "history/history_chart.h"
#include "history/history_file.h"
#include "history/history_options.h"
#include "history/run_history.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 1000000;

double medianMs(int repetitions, const std::function<void()>& work) {
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A few years of training: every kind, every grade, several runs on most days.
void writeHistory(const std::filesystem::path& path) {
    std::mt19937 rng(1);
    std::ofstream out(path, std::ios::binary);
    out << tvx::kHistoryHeader << '\n';
    const tvx::ExerciseKind kinds[] = {tvx::ExerciseKind::Memorize, tvx::ExerciseKind::Windows,
                                       tvx::ExerciseKind::Letters, tvx::ExerciseKind::Arithmetic};
    for (int i = 0; i < kRuns; ++i) {
        const int day = i / 90;  // about 3 years
        tvx::LocalTime t{
            2024 + day / 365, 1 + day % 365 / 31, 1 + day % 365 % 28, 0, 8 + i % 90 / 8, i % 60, i % 59, 0};
        tvx::RunRecord r;
        r.kind = kinds[rng() % 4];
        r.grade = 1 + static_cast<int>(rng() % static_cast<unsigned>(tvx::highestGrade(r.kind)));
        r.maximum = 40 + r.grade * 12;
        r.score = static_cast<int>(rng() % static_cast<unsigned>(r.maximum + 1));
        r.distractionMark = r.kind == tvx::ExerciseKind::Memorize && rng() % 2 ? 'T' : ' ';
        out << tvx::historyLine(r, t, 60, rng() % 10 == 0) << '\n';
    }
}

struct ProcessFigures {
    double medianMs = 0;
    double peakMb = 0;  // the largest resident set of any of the runs
};

ProcessFigures processFigures(const std::string& binary, const std::filesystem::path& dir) {
    ProcessFigures figures;
    figures.medianMs = medianMs(9, [&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string cwd = dir.string();
        // The child runs in the history's directory; the binary's path must not depend on it.
        // The shell execs the program, so the process measured is the program's.
        std::string script = "cd '" + cwd + "' && exec '" + binary + "' --verlauf";
        char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), script.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            struct rusage usage {};
            wait4(pid, &status, 0, &usage);
            figures.peakMb = std::max(figures.peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
        }
        posix_spawn_file_actions_destroy(&actions);
    });
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("talvorex-history-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / std::string(tvx::kHistoryFileName);
    writeHistory(path);
    std::printf("history of %d runs, %ju bytes\n", kRuns,
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)));

    std::size_t bytes = 0;
    const double readMs = medianMs(15, [&] { bytes += tvx::readHistoryFile(path).data.entries.size(); });
    const tvx::HistoryData data = tvx::readHistoryFile(path).data;
    const double drawMs = medianMs(15, [&] {
        bytes += tvx::renderHistory(data, std::nullopt, {120, true, true}, tvx::localToday()).size();
    });
    const double drawAllMs = medianMs(15, [&] {
        bytes += tvx::renderHistory(data, tvx::HistoryRequest{std::nullopt, true}, {120, true, true},
                                    tvx::localToday())
                     .size();
    });
    std::printf("read and parse:        %8.2f ms (median of 15)\n", readMs);
    std::printf("draw all four kinds:   %8.2f ms (median of 15)\n", drawMs);
    std::printf("  the same, --alle:    %8.2f ms (median of 15, every run in the charts)\n", drawAllMs);
    if (argc > 1) {
        const std::string binary = std::filesystem::absolute(argv[1]).string();
        const ProcessFigures whole = processFigures(binary, dir);
        std::printf("talvorex --verlauf:    %8.2f ms (median of 9, whole process)\n", whole.medianMs);
        std::printf("its peak memory:       %8.1f MB (largest resident set of the 9)\n", whole.peakMb);
    }

    // One recorded run: a single append and its fsync, on the file just measured.
    const double appendMs = medianMs(25, [&] {
        std::string error = tvx::appendHistoryLine(path, "2026-12-21T09:00:00+01:00,M,1,82,82,100,,0");
        if (!error.empty()) std::fprintf(stderr, "append failed: %s\n", error.c_str());
    });
    std::printf("one recorded run:      %8.2f ms (median of 25, write and fsync)\n", appendMs);

    std::filesystem::remove_all(dir);
    return bytes == 0 ? 1 : 0;
}
