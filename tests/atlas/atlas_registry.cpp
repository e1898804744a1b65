// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "atlas/atlas.h"
#include "atlas/atlas_files.h"

namespace tvx::atlas {

namespace {

// Keeps the list of atlas screens and the text file that belongs to each one. Registration
// constructors append to one shared list; the first call of screens() sorts and checks it and
// caches the result, so a registration after that call is not seen. A test run takes a picture
// with capture() and then either compares it with what readScreenFile() parses or hands it to
// updateFile(). updateFile() does not look at the updating flag itself, its caller asks updating()
// first.
struct Entry {
    int group;
    std::size_t order;
    Screen screen;
};

// A function-local static is built on first use, so a Registration in another source file may run
// before this file's own statics are set up.
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

Registration::Registration(int group, std::string name, std::string what,
                           std::function<Snapshot(test::Driver&)> capture) {
    auto& entries = registry();
    entries.push_back({group, entries.size(), {std::move(name), std::move(what), std::move(capture)}});
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> sorted = [] {
        std::vector<Entry> entries = registry();
        // std::sort is not stable, so order settles ties: (group 2, order 0), (1, 1), (2, 2) come
        // out as orders 1, 0, 2.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.group != b.group ? a.group < b.group : a.order < b.order;
        });
        std::vector<Screen> out;
        std::set<std::string> names;
        for (Entry& e : entries) {
            const bool wellFormed =
                !e.screen.name.empty() && std::all_of(e.screen.name.begin(), e.screen.name.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
                });
            // The name becomes a file name, so two screens of one name would share a file. A
            // malformed name stops at the first test and is never inserted.
            if (!wellFormed || !names.insert(e.screen.name).second) {
                std::cerr << "atlas: screen name \"" << e.screen.name
                          << "\" is not unique or not a-z, 0-9 and -\n";
                std::abort();
            }
            out.push_back(std::move(e.screen));
        }
        return out;
    }();
    return sorted;
}

std::filesystem::path screensDir() { return TVX_ATLAS_DIR; }

std::filesystem::path fileOf(const std::string& name) { return screensDir() / (name + ".txt"); }

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open or write leaves the stream in a failed state, and the flush brings out errors
    // of text still in the buffer, so the one check below covers all three.
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::optional<ParsedFile> readScreenFile(const std::string& name, std::string& error) {
    const auto text = readFile(fileOf(name));
    if (!text) {
        error = "no file " + fileOf(name).string() + " (make atlas-update writes it)";
        return std::nullopt;
    }
    auto parsed = parse(*text, error);
    if (!parsed) {
        error = fileOf(name).string() + ": " + error;
        return std::nullopt;
    }
    // Catches a file that was copied or renamed without changing the name inside it.
    if (parsed->name != name) {
        error = fileOf(name).string() + " names the screen \"" + parsed->name + "\"";
        return std::nullopt;
    }
    return parsed;
}

namespace {
bool g_updating = false;
int g_written = 0;
}  // namespace

void setUpdating() { g_updating = true; }
bool updating() { return g_updating; }
int filesWritten() { return g_written; }

void updateFile(const Screen& screen, const Snapshot& now) {
    const std::string text = format(screen, now);
    const auto old = readFile(fileOf(screen.name));
    // The whole text is compared, so a changed description rewrites the file even when the cells
    // are equal.
    if (old && *old == text) return;
    std::string error;
    const auto parsed = old ? parse(*old, error) : std::nullopt;
    std::ostringstream out;
    if (!old) {
        out << "new: " << screen.name << "\n";
    } else if (!parsed) {
        out << "rewritten: " << screen.name << " (the old file was not readable: " << error << ")\n";
    } else {
        const auto list = differences(parsed->snapshot, now);
        out << "changed: " << screen.name << " (" << list.size() << " differences"
            << (parsed->what != screen.what ? ", and its description" : "") << ")\n";
        for (const std::string& line : list) out << "  " << line << "\n";
    }
    // Reported before the write, so the message is out even if writeFile throws; the count rises
    // only after success.
    std::cout << out.str() << std::flush;
    writeFile(fileOf(screen.name), text);
    ++g_written;
}

Snapshot capture(const Screen& screen) {
    test::Driver d;
    Snapshot s = screen.capture(d);
    d.rethrowFailure();
    return s;
}

}  // namespace tvx::atlas
