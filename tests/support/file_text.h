// SPDX-License-Identifier: GPL-3.0-or-later
// A whole file as the tests read it back: its bytes, unchanged, in a string.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tvx::test {

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tvx::test
