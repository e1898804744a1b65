// SPDX-License-Identifier: GPL-3.0-or-later
// A best-values file of any content, taken as the file of each of the four kinds in turn,
// through the start-up check, the list, a sort, a deletion and a save.
//
// Whatever the file holds: one that is unreadable is never changed; a readable one stays a
// whole number of records, at most 100; the sort keeps its results; the save appends its
// record last; no temporary file is left; a cut by the capacity rule leaves one archive that
// holds the whole file it cut; and nothing ends the program.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bests/best_delete.h"
#include "bests/best_files.h"
#include "bests/best_list.h"
#include "bests/best_sort.h"
#include "fuzz/fuzz_support.h"

namespace tvx {
namespace {

using namespace tvx::fuzz;

constexpr SortKey kSortKeys[] = {SortKey::Date, SortKey::Name,  SortKey::Sex, SortKey::Age,
                                 SortKey::Pfz,  SortKey::Score, SortKey::Mark};

// Records 2 on, sorted, as a sort must leave them apart from their order.
std::vector<Bytes> resultsOf(const Bytes& file, std::size_t size) {
    std::vector<Bytes> out;
    for (std::size_t at = size; at + size <= file.size() && out.size() < kCapacity; at += size)
        out.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + size));
    std::sort(out.begin(), out.end());
    return out;
}

// Beside the file at most the archive of one cut: a full file of whole records.
void onlyTheFileAndItsArchiveLeft(ExerciseKind kind) {
    const std::vector<std::string> archives = bestArchiveNames(scratchDirectory(), kind);
    require(archives.size() <= 1, "more than one cut in one round");
    for (const std::string& name : archives) {
        const Bytes archive = readFile(scratchDirectory() / name);
        require(archive.size() % bestRecordSize(kind) == 0 &&
                    archive.size() / bestRecordSize(kind) >= kMaxBestRecords,
                "an archive that is not the whole full file");
    }
    for (const auto& e : std::filesystem::directory_iterator(scratchDirectory())) {
        const std::string name = e.path().filename().string();
        require(
            name == bestFileName(kind) || std::find(archives.begin(), archives.end(), name) != archives.end(),
            "a file other than the best-values file and its archive is left");
    }
}

void exercise(ExerciseKind kind, const std::uint8_t* data, std::size_t size) {
    emptyScratchDirectory();
    const std::filesystem::path path = scratchDirectory() / std::string(bestFileName(kind));
    writeFile(path, data, size);
    const std::size_t recordSize = bestRecordSize(kind);
    const bool readable = size > 0 && size % recordSize == 0;
    const Bytes original = readFile(path);
    // The input also chooses the sort key, the number to delete and the kind of save.
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;

    ScriptedBackend backend;
    Console console(backend);
    Session s(console, scratchDirectory());
    try {
        withKeys(backend, "\r", [&] { prepareBestValuesFile(s, kind); });
        withKeys(backend, std::string(8, '\r'), [&] { showBestList(s, kind); });
        const Bytes beforeSort = readFile(path);
        SortKey key = kSortKeys[choice % (kind == ExerciseKind::Memorize ? 7 : 6)];
        withKeys(backend, "\r", [&] { sortBestValuesFile(s, kind, key); });
        if (readable) {
            require(resultsOf(readFile(path), recordSize) == resultsOf(beforeSort, recordSize),
                    "the sort changed the results, not only their order");
        }
        std::string count = std::to_string(choice % 4) + "\r\r";
        withKeys(backend, count, [&] { deleteLastGroups(s, kind); });
        s.stamp = {"05", "03", "2026", "09", "07"};
        s.player = {"ANNA", "34", "w", 34};
        withKeys(backend, "\r\r", [&] { appendBestRecord(s, kind, 50, 100, (choice & 0x80) != 0); });
    } catch (const RuntimeError& e) {
        finding(e.what());
    }

    const Bytes after = readFile(path);
    if (!readable) {
        require(after == original, "an unreadable file was changed");
    } else {
        require(!after.empty() && after.size() % recordSize == 0, "the file is no longer whole records");
        require(after.size() / recordSize <= kMaxBestRecords, "the file holds more than 100 records");
        Bytes last(after.end() - static_cast<long>(recordSize), after.end());
        require(decodeBestRecord(kind, last).score == 50, "the saved record is not the last one");
    }
    onlyTheFileAndItsArchiveLeft(kind);
}

}  // namespace
}  // namespace tvx

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (tvx::ExerciseKind kind : tvx::kAllKinds) tvx::exercise(kind, data, size);
    return 0;
}
