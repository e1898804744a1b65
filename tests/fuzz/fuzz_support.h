// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a console whose keys are a script, and a scratch directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string_view>

#include "console/console.h"
#include "console/record_file.h"
#include "console/still_backend.h"

namespace tvx::fuzz {

// The script ran out while the program still wanted a key.
struct KeysExhausted {};

// Keys come only from the script, one each time the program waits for one; no key arrives
// during a wait, and waits take no time.
class ScriptedBackend : public StillBackend {
public:
    void keys(std::string_view cp437) { script_.assign(cp437.begin(), cp437.end()); }
    void waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) override;

private:
    std::deque<std::uint8_t> script_;
};

// Runs `step` with these keys; a step that wants more keys than the script has just stops.
void withKeys(ScriptedBackend& backend, std::string_view cp437, const std::function<void()>& step);

// A directory of this process for the files of one input, emptied before each input (in
// /dev/shm where there is one, so that syncing files costs nothing), removed at exit.
const std::filesystem::path& scratchDirectory();
void emptyScratchDirectory();

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);
Bytes readFile(const std::filesystem::path& path);

// A broken rule is a finding: say which and stop, so that libFuzzer keeps the input.
[[noreturn]] void finding(const char* what);
inline void require(bool holds, const char* what) {
    if (!holds) finding(what);
}

}  // namespace tvx::fuzz
