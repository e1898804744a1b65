// SPDX-License-Identifier: GPL-3.0-or-later
// Best-values files prepared and read back by the tests of the best values.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bests/best_files.h"
#include "console/record_file.h"
#include "support/file_text.h"

namespace tvx::test {

inline std::filesystem::path bestPath(const std::filesystem::path& dir, ExerciseKind kind) {
    return dir / std::string(bestFileName(kind));
}

// A result as the save menu writes it; texts in CP437.
inline BestRecord result(std::string stamp, std::string name, int score, int pfz = 100, std::string sex = "m",
                         int age = 30, std::string mark = " ") {
    return {std::move(stamp),
            std::move(name),
            static_cast<std::uint8_t>(age),
            std::move(sex),
            std::move(mark),
            static_cast<std::int16_t>(score),
            static_cast<std::int16_t>(pfz)};
}

// The spare record followed by these results.
inline void writeBestFile(const std::filesystem::path& dir, ExerciseKind kind,
                          const std::vector<BestRecord>& results) {
    Bytes all = encodeBestRecord(kind, spareBestRecord(kind));
    for (const BestRecord& r : results) {
        Bytes b = encodeBestRecord(kind, r);
        all.insert(all.end(), b.begin(), b.end());
    }
    writeBytes(bestPath(dir, kind), all);
}

// `count` results with scores 1, 2, ...
inline void writeNumberedResults(const std::filesystem::path& dir, ExerciseKind kind, int count) {
    std::vector<BestRecord> results;
    for (int i = 1; i <= count; ++i) results.push_back(result("01.01./10:00", "P" + std::to_string(i), i));
    writeBestFile(dir, kind, results);
}

// The results of the file (its spare record left out), decoded.
inline std::vector<BestRecord> readResults(const std::filesystem::path& dir, ExerciseKind kind) {
    Bytes b = fileBytes(bestPath(dir, kind));
    std::size_t size = bestRecordSize(kind);
    std::vector<BestRecord> out;
    for (std::size_t at = size; at + size <= b.size(); at += size)
        out.push_back(decodeBestRecord(
            kind, Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size))));
    return out;
}

inline std::size_t recordCount(const std::filesystem::path& dir, ExerciseKind kind) {
    return fileBytes(bestPath(dir, kind)).size() / bestRecordSize(kind);
}

}  // namespace tvx::test
