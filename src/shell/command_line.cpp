// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "console/unique_fd.h"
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
    "                  (mit --archiv auch die aufbewahrten vollen Dateien)\n"
    "\n"
    "Im Programm wählen Buchstaben und Ziffern in den Menüs, RETURN geht weiter,\n"
    "Esc führt zurück oder bricht eine Übung ab. Alles Weitere steht im Handbuch.\n";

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

// The exit code of an option once its output is written: 1, said in one line, when it could not be.
int outputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    writeText(stderr, "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n");
    return 1;
}

int showHelp(std::span<const std::filesystem::path> installedDataDirs) {
    std::string help(kHelp);
    const std::string placeholder = "{data}";
    help.replace(help.find(placeholder), placeholder.size(), directoryList(installedDataDirs));
    writeText(stdout, help);
    return outputWritten();
}

int showVersion() {
    writeText(stdout, "TALVOREX " TVX_VERSION "\n");
    return outputWritten();
}

// Far more than the manual ever holds; a larger file in its place is not read.
constexpr std::size_t kMaxManualBytes = 4u << 20;

// The manual's whole text; nothing, after one line on stderr, when it cannot be read. Read
// without blocking, so that a pipe or device planted under its name cannot stop the program.
std::optional<std::string> readManual(const std::filesystem::path& manual) {
    const std::string shown = printableText(manual.string());
    const UniqueFd fd{::open(manual.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    std::optional<std::string> text;
    if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<std::uint64_t>(st.st_size) > kMaxManualBytes) {
            writeText(stderr, "talvorex: " + shown + " ist mit über 4 MB zu groß für ein Handbuch.\n");
            return std::nullopt;
        }
        text.emplace();
        char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || text->size() + static_cast<std::size_t>(n) > kMaxManualBytes) {
                text.reset();
                break;
            }
            text->append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (!text) writeText(stderr, "talvorex: " + shown + " ist nicht lesbar.\n");
    return text;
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
    const std::optional<std::string> text = readManual(*manual);
    if (!text) return 1;
    // The manual is read from the working folder first, where anyone may have put one: it goes
    // out as plain text only, to the pager (whose -R has nothing left to pass) and without it.
    const std::string plain = printableText(*text, TextLayout::Lines);
    // Into a pipe or a file it goes straight; only a person at a terminal gets a pager.
    if (::isatty(STDOUT_FILENO)) {
        std::fflush(stdout);
        const std::string_view input = plain;
        const PagerRun paged = runPager({}, &input);
        if (paged.started) return paged.status;
    }
    writeText(stdout, plain);
    return outputWritten();
}

void refuseFolder(const std::string& folder, std::string_view failed, int error) {
    writeText(stderr, "talvorex: \xE2\x80\x9E" + printableText(folder) +
                          "\xE2\x80\x9C l\xC3\xA4sst sich nicht " + std::string(failed) + ": " +
                          errnoText(error) + "\n");
}

// The path's components; "a//b/" is a and b.
std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    // Empty components are dropped, so "/" gives an empty list and a leading slash leaves no
    // trace; enterFolder looks at the path itself to choose between the root and the current
    // directory.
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

// The options getopt_long knows. The folder is taken out; every other option stays a word of
// its own under its full name (getopt_long also takes an abbreviation that fits only one), for
// the checks and answers that follow.
constexpr int kOperand = 1;  // getopt_long's code for a word that is no option, kept in its place
enum : int { kVersion = 256, kManual, kHistory, kAllRuns, kExport, kArchives };
constexpr const char* kShortOptions = "-:hC:";
constexpr option kLongOptions[] = {
    {"ordner", required_argument, nullptr, 'C'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"handbuch", no_argument, nullptr, kManual},
    {"verlauf", no_argument, nullptr, kHistory},
    {"alle", no_argument, nullptr, kAllRuns},
    {"export", no_argument, nullptr, kExport},
    {"archiv", no_argument, nullptr, kArchives},
    {nullptr, 0, nullptr, 0},
};

const char* optionName(int code) {
    for (const option& o : kLongOptions)
        if (o.name != nullptr && o.val == code) return o.name;
    return "";
}

// What may follow --verlauf: one exercise kind at the most, and --alle.
bool historyWordsAccepted(std::span<const std::string> words) {
    int kinds = 0;
    for (const std::string& word : words) {
        if (word == kAllRunsOption) continue;
        if (word.size() != 1 || std::strchr("MFBGmfbg", word[0]) == nullptr) {
            writeText(stderr, "talvorex: --verlauf kennt nur die Übungsarten M, F, B und G.\n");
            return false;
        }
        if (++kinds > 1) {
            writeText(stderr, "talvorex: --verlauf nimmt höchstens eine Übungsart: M, F, B oder G.\n");
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<FolderOption> takeFolderOption(std::span<const std::string> args) {
    // getopt_long wants writable words headed by the program's name: it gets a copy.
    std::vector<std::string> copy{"talvorex"};
    copy.insert(copy.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(copy.size() + 1);
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(copy.size());

    FolderOption result;
    int refusedAt = 0;  // the word of the last unknown option: "-xyz" is one word, not three
    ::opterr = 0;       // the refusals are the program's own
    ::optind = 0;       // a new scan, also after an earlier one
    for (;;) {
        const int at = std::max(::optind, 1);
        const int option = ::getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (option == -1) break;
        const std::string& word = copy[static_cast<std::size_t>(at)];
        switch (option) {
            case 'C': {
                std::string folder = ::optarg;
                if (folder.empty()) {
                    refuse("leeres Verzeichnis bei", word);
                    return std::nullopt;
                }
                if (result.folder) {
                    refuse("zweites Verzeichnis", folder);
                    return std::nullopt;
                }
                result.folder = std::move(folder);
                break;
            }
            case ':': refuse("Verzeichnis fehlt nach", word); return std::nullopt;
            case '?':
                // Refused with the rest of the line, once every folder option has been checked.
                if (at != refusedAt) result.otherArgs.push_back(word);
                refusedAt = at;
                break;
            case kOperand: result.otherArgs.emplace_back(::optarg); break;
            default: result.otherArgs.push_back(std::string("--") + optionName(option)); break;
        }
    }
    result.optionsEnd = result.otherArgs.size();
    // Behind "--" every word is an operand, whatever it looks like.
    for (int i = ::optind; i < argc; ++i) result.otherArgs.push_back(copy[static_cast<std::size_t>(i)]);
    return result;
}

bool commandLineAccepted(const FolderOption& line) {
    const std::vector<std::string>& words = line.otherArgs;
    // The program takes no operand that begins with a dash: behind "--" it cannot be an option.
    for (std::size_t i = line.optionsEnd; i < words.size(); ++i) {
        if (!words[i].starts_with('-')) continue;
        refuse("unerwartetes Argument", words[i]);
        return false;
    }
    if (words.empty()) return true;
    if (words[0] == "--verlauf") return historyWordsAccepted(std::span(words).subspan(1));
    if (words[0] == "--export") {
        if (words.size() > 2 || (words.size() == 2 && words[1] != kArchivesOption)) {
            writeText(stderr, "talvorex: --export nimmt keine weiteren Angaben außer --archiv.\n");
            return false;
        }
        return true;
    }
    for (const std::string& arg : words) {
        if (optionNamed(arg) != Option::None) continue;
        refuse(arg.starts_with("-") ? "unbekannte Option" : "unerwartetes Argument", arg);
        return false;
    }
    return true;
}

bool enterFolder(const std::string& folder) {
    // Step by step from a directory descriptor, as mkdir -p does: each directory made here is
    // entered as the directory it is, never through a symbolic link put in its place.
    std::vector<UniqueFd> opened;
    opened.emplace_back(::open(folder.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.back()) {
        refuseFolder(folder, "betreten", errno);
        return false;
    }
    std::vector<std::pair<int, std::string>> made;  // (parent, name) of every directory made
    auto fail = [&](std::string_view failed, int error) {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            ::unlinkat(it->first, it->second.c_str(), AT_REMOVEDIR);
        refuseFolder(folder, failed, error);
        return false;
    };
    for (const std::string& name : pathComponents(folder)) {
        const int at = opened.back().get();
        const bool isNew = ::mkdirat(at, name.c_str(), 0700) == 0;
        if (!isNew && errno != EEXIST) return fail("anlegen", errno);
        if (isNew) made.emplace_back(at, name);
        const int flags = O_PATH | O_DIRECTORY | O_CLOEXEC | (isNew ? O_NOFOLLOW : 0);
        UniqueFd next{::openat(at, name.c_str(), flags)};
        if (!next) return fail(isNew ? "betreten" : "anlegen", errno);
        opened.push_back(std::move(next));
    }
    if (::fchdir(opened.back().get()) != 0) return fail("betreten", errno);
    return true;
}

// Making the text printable needs memory and may throw, which must not leave a noexcept function,
// least of all when the failure reported is a lack of memory. A question mark then takes its
// place, and the line is still completed.
void reportOptionFailure(const char* what) noexcept {
    std::fputs("talvorex: ", stderr);
    try {
        std::fputs(printableText(what).c_str(), stderr);
    } catch (...) {
        std::fputs("?", stderr);
    }
    std::fputs("\n", stderr);
}

void reportOptionFailure(const std::exception& e) noexcept {
    try {
        reportOptionFailure(exceptionText(e).c_str());
    } catch (...) {
        reportOptionFailure(e.what());
    }
}

std::optional<int> answerCommandLine(std::span<const std::string_view> args,
                                     std::span<const std::filesystem::path> installedDataDirs) {
    if (args.empty()) return std::nullopt;
    // Every argument is checked before the first one is answered.
    for (std::string_view arg : args) {
        // One unknown argument refuses the whole line, so "--help x" prints no help and returns 2.
        // With several known options only the first is answered: "--version --help" shows the
        // version.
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
    // The loop above has already refused arguments without an option, so this only gives the None
    // case a return value.
    return 2;
}

}  // namespace tvx
