// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tvx::fuzz {

namespace {

// Gives the fuzz targets a scripted keyboard, scratch files and one way to report a broken rule.
// waitForKeys hands out the script byte by byte and throws KeysExhausted at its end, which
// withKeys turns into a normal return. The directory is made by the first call of
// scratchDirectory, through its static object, and removed by the destructor at a normal exit;
// finding aborts, which runs no destructors, so the directory then stays.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "talvorex-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string must be writable and is the
        // real path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) finding("no scratch directory");
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

void ScriptedBackend::waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) {
    // A deadline of 0 or more is a timed wait: it passes without a key and leaves the script
    // untouched. A negative one waits for a key.
    if (deadlineNs >= 0) {
        sleepUntil(deadlineNs);
        return;
    }
    if (script_.empty()) throw KeysExhausted{};
    keys.push_back(script_.front());
    script_.pop_front();
}

void withKeys(ScriptedBackend& backend, std::string_view cp437, const std::function<void()>& step) {
    backend.keys(cp437);
    try {
        step();
    } catch (const KeysExhausted&) {
    }
}

const std::filesystem::path& scratchDirectory() {
    static Scratch scratch;
    return scratch.path;
}

void emptyScratchDirectory() {
    for (const auto& e : std::filesystem::directory_iterator(scratchDirectory()))
        std::filesystem::remove_all(e);
}

void writeFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) finding("cannot write the input's file");
}

Bytes readFile(const std::filesystem::path& path) {
    std::error_code ec;
    Bytes bytes(static_cast<std::size_t>(std::filesystem::file_size(path, ec)));
    if (ec) return {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void finding(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

}  // namespace tvx::fuzz
