// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the atlas files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "atlas/atlas.h"

namespace tvx::atlas {

std::optional<std::string> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);
// The file of a screen, parsed; nothing, and why in `error`, when it is missing or unreadable.
std::optional<ParsedFile> readScreenFile(const std::string& name, std::string& error);

// The deliberate update: the tests write the files of the screens that changed and print the
// cells that did, instead of failing.
void setUpdating();
bool updating();
int filesWritten();
void updateFile(const Screen& screen, const Snapshot& now);

}  // namespace tvx::atlas
