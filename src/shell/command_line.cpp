// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "console/errno_text.h"
#include "console/pager.h"
#include "shell/data_files.h"

namespace tvx {

namespace {

// The help names the installed data directories where it says "{data}".
constexpr std::string_view kHelp =
    "Aufruf: talvorex [-C VERZEICHNIS] [OPTION]\n"
    "\n"
    "TALVOREX ist ein Konzentrations- und Gedächtnistrainer für eine Person an\n"
    "einem Farbterminal von 80x25 Zeichen: Zeichenketten merken und wiedergeben,\n"
    "Ziffern in Fenstern merken, mit Buchstaben rechnen und ein Spiel mit den\n"
    "Grundrechenarten, dazu Störfragen, Wettbewerbe und gespeicherte Bestwerte.\n"
    "\n"
    "Ohne Option startet das Programm im aktuellen Verzeichnis, mit -C in\n"
    "VERZEICHNIS, und hält dort seine Dateien: die Bestwerte BEST_Mer.ERG,\n"
    "BEST_M_F.ERG, BEST_bu.ERG und BEST_Sp.ERG, das Protokoll ERGEBNIS.TXT, die\n"
    "Zeiteinstellung ZEIT.TVX und den Verlauf aller Läufe VERLAUF.CSV. Aus dem\n"
    "Menü der Arbeitsumgebung gestartet, arbeitet es in ~/.local/share/talvorex\n"
    "(oder in $XDG_DATA_HOME/talvorex, wenn XDG_DATA_HOME gesetzt ist).\n"
    "Beim ersten Start in einem Verzeichnis misst es etwa eine halbe Minute lang\n"
    "die Geschwindigkeit des Rechners.\n"
    "Die Hauptstädte (Hauptst.TVX) und das Handbuch (Handbuch.TXT) sucht es\n"
    "zuerst dort, dann in\n"
    "{data}"
    "\n"
    "Optionen:\n"
    "  -C, --ordner VERZEICHNIS\n"
    "                  in VERZEICHNIS arbeiten, vor allem anderen; fehlt es, wird\n"
    "                  es angelegt (nur für den eigenen Benutzer lesbar)\n"
    "  -h, --help      diese Hilfe zeigen\n"
    "      --version   Name und Version des Programms zeigen\n"
    "      --handbuch  das Handbuch lesen (mit $PAGER, sonst less, sonst als Text)\n"
    "      --verlauf [M|F|B|G] [--alle]\n"
    "                  was heute zu üben ist und den Verlauf der letzten Läufe\n"
    "                  als Bild, für jede Übungsart oder nur für eine (M, F, B\n"
    "                  oder G); mit --alle den Verlauf aller Läufe\n"
    "      --export    die gespeicherten Bestwerte als CSV ausgeben\n"
    "\n"
    "Im Programm wählen Buchstaben und Ziffern in den Menüs, RETURN geht weiter,\n"
    "Esc führt zurück oder bricht eine Übung ab. Alles Weitere steht im Handbuch.\n";

// One UTF-8 character at the start of `text` that may be shown as it is: its length, or 0.
std::size_t showableUtf8(std::string_view text) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // U+0080 to U+009F are the C1 controls; a terminal may take them as commands.
    return code < 0xA0 ? 0 : length;
}

void writeText(std::FILE* to, std::string_view text) { std::fwrite(text.data(), 1, text.size(), to); }

void refuse(std::string_view what, std::string_view argument) {
    std::string line = "talvorex: " + std::string(what) + " \xE2\x80\x9E" + printableText(argument) +
                       "\xE2\x80\x9C (siehe talvorex --help)\n";
    writeText(stderr, line);
}

std::string directoryList(std::span<const std::filesystem::path> dirs) {
    std::string out;
    for (const std::filesystem::path& d : dirs) out += "  " + printableText(d.string()) + "\n";
    return out;
}

int showHelp(std::span<const std::filesystem::path> installedDataDirs) {
    std::string help(kHelp);
    const std::string placeholder = "{data}";
    help.replace(help.find(placeholder), placeholder.size(), directoryList(installedDataDirs));
    writeText(stdout, help);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int showVersion() {
    writeText(stdout, "TALVOREX " TVX_VERSION "\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int printFile(const std::filesystem::path& manual) {
    std::ifstream in(manual, std::ios::binary);
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(in.gcount()), stdout);
    }
    if (!in.eof()) {
        writeText(stderr, "talvorex: " + printableText(manual.string()) + " ist nicht lesbar.\n");
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int showManual(std::span<const std::filesystem::path> installedDataDirs) {
    std::vector<std::filesystem::path> dirs{"."};
    dirs.insert(dirs.end(), installedDataDirs.begin(), installedDataDirs.end());
    std::optional<std::filesystem::path> manual = findDataFileIn(dirs, kManualNames);
    if (!manual) {
        writeText(stderr, "talvorex: Handbuch.TXT fehlt im aktuellen Verzeichnis und in diesen:\n" +
                              directoryList(installedDataDirs));
        return 1;
    }
    // Into a pipe or a file the manual goes as it is; only a person at a terminal gets a pager.
    if (::isatty(STDOUT_FILENO)) {
        std::fflush(stdout);
        const PagerRun paged = runPager({manual->string()}, nullptr);
        if (paged.started) return paged.status;
    }
    return printFile(*manual);
}

void refuseFolder(const std::string& folder, std::string_view failed, int error) {
    writeText(stderr, "talvorex: \xE2\x80\x9E" + printableText(folder) +
                          "\xE2\x80\x9C l\xC3\xA4sst sich nicht " + std::string(failed) + ": " +
                          errnoText(error) + "\n");
}

// The path's components; "a//b/" is a and b.
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

enum class Option { None, Help, Version, Manual };

Option optionNamed(std::string_view arg) {
    if (arg == "-h" || arg == "--help") return Option::Help;
    if (arg == "--version") return Option::Version;
    if (arg == "--handbuch") return Option::Manual;
    return Option::None;
}

}  // namespace

std::string printableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t n = c >= 0x80 ? showableUtf8(text.substr(i)) : 0; n > 0) {
            out += text.substr(i, n);
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        }
    }
    return out;
}

std::optional<FolderOption> takeFolderOption(std::span<const std::string> args) {
    FolderOption result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string> folder;
        if (arg == "-C" || arg == "--ordner") {
            if (i + 1 == args.size()) {
                refuse("Verzeichnis fehlt nach", arg);
                return std::nullopt;
            }
            folder = args[++i];
        } else if (arg.starts_with("--ordner=")) {
            folder = arg.substr(9);
        } else if (arg.starts_with("-C")) {
            folder = arg.substr(2);
        } else {
            result.otherArgs.push_back(arg);
            continue;
        }
        if (folder->empty()) {
            refuse("leeres Verzeichnis bei", arg);
            return std::nullopt;
        }
        if (result.folder) {
            refuse("zweites Verzeichnis", *folder);
            return std::nullopt;
        }
        result.folder = std::move(folder);
    }
    return result;
}

bool enterFolder(const std::string& folder) {
    // Step by step from a directory descriptor, as mkdir -p does: each directory made here is
    // entered as the directory it is, never through a symbolic link put in its place.
    int at = ::open(folder.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at < 0) {
        refuseFolder(folder, "betreten", errno);
        return false;
    }
    std::vector<int> opened{at};
    std::vector<std::pair<int, std::string>> made;  // (parent, name) of every directory made
    auto fail = [&](std::string_view failed, int error) {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ::unlinkat(it->first, it->second.c_str(), AT_REMOVEDIR);
        for (int fd : opened) ::close(fd);
        refuseFolder(folder, failed, error);
        return false;
    };
    for (const std::string& name : pathComponents(folder)) {
        const bool isNew = ::mkdirat(at, name.c_str(), 0700) == 0;
        if (!isNew && errno != EEXIST) return fail("anlegen", errno);
        if (isNew) made.emplace_back(at, name);
        at = ::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | (isNew ? O_NOFOLLOW : 0));
        if (at < 0) return fail(isNew ? "betreten" : "anlegen", errno);
        opened.push_back(at);
    }
    if (::fchdir(at) != 0) return fail("betreten", errno);
    for (int fd : opened) ::close(fd);
    return true;
}

void reportOptionFailure(const char* what) noexcept {
    std::fputs("talvorex: ", stderr);
    try {
        std::fputs(printableText(what).c_str(), stderr);
    } catch (...) {
        std::fputs("?", stderr);
    }
    std::fputs("\n", stderr);
}

std::optional<int> answerCommandLine(std::span<const std::string_view> args,
                                     std::span<const std::filesystem::path> installedDataDirs) {
    if (args.empty()) return std::nullopt;
    // Every argument is checked before the first one is answered.
    for (std::string_view arg : args) {
        if (optionNamed(arg) != Option::None) continue;
        refuse(arg.starts_with("-") ? "unbekannte Option" : "unerwartetes Argument", arg);
        return 2;
    }
    switch (optionNamed(args.front())) {
        case Option::Help: return showHelp(installedDataDirs);
        case Option::Version: return showVersion();
        case Option::Manual: return showManual(installedDataDirs);
        case Option::None: break;
    }
    return 2;
}

}  // namespace tvx
