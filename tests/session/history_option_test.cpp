// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_chart.h"
#include "history/run_history.h"
#include "support/driver.h"
#include "support/unprivileged.h"

namespace tvx {
namespace {

using test::TempDir;

std::size_t filesIn(const std::filesystem::path& dir) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

struct Shown {
    int code;
    std::string out, err;
};

Shown showFrom(const std::filesystem::path& dir, std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = showHistory(args, dir, {80, false, true}, 20800, out, err);
    return {code, out.str(), err.str()};
}

TEST(ShowHistoryOption, KindArgumentsMissingAndUnreadableFiles) {
    TempDir dir;
    Shown missing = showFrom(dir.path(), {});
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.out, "Noch kein Verlauf: VERLAUF.CSV gibt es hier nicht.\n");
    EXPECT_EQ(filesIn(dir.path()), 0u);

    for (auto args : std::vector<std::vector<std::string>>{{"X"}, {"MF"}, {"M", "F"}, {""}}) {
        Shown bad = showFrom(dir.path(), args);
        EXPECT_EQ(bad.code, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err, "");
    }

    const auto path = dir.path() / std::string(kHistoryFileName);
    std::ofstream(path) << kHistoryHeader << "\n"
                        << "2026-12-10T10:00:00+01:00,F,2,40,48,100,,0\n"
                        << "2026-12-11T10:00:00+01:00,B,1,42,42,100,,0\n";
    for (const char* f : {"F", "f"}) {
        Shown one = showFrom(dir.path(), {f});
        EXPECT_EQ(one.code, 0);
        EXPECT_TRUE(
            one.out.starts_with("An 2 Tagen in Folge geübt, zuletzt am 11.12.2026 (vor 2 Tagen).\n"
                                "Übung    Vorschlag  Heute geübt               Zum Aufstieg\n"
                                "Fenster   2         noch nicht (vor 3 Tagen)  noch 3 Läufe ab 90 %\n\n"
                                "MERKEN und WIEDERGEBEN (mit Fenstern): 1 Lauf am 10.12.2026\n"))
            << one.out;
        EXPECT_EQ(one.out.find("RECHNEN"), std::string::npos);
        EXPECT_EQ(one.out.find("Buchstaben"), std::string::npos);
    }
    EXPECT_NE(showFrom(dir.path(), {}).out.find("\nRECHNEN mit BUCHSTABEN: 1 Lauf am 11.12.2026\n"),
              std::string::npos);
    // --alle before or after the kind, once: the same text as without it while every run has a
    // column of its own.
    for (auto args : std::vector<std::vector<std::string>>{{"--alle"}, {"F", "--alle"}, {"--alle", "f"}}) {
        Shown all = showFrom(dir.path(), args);
        EXPECT_EQ(all.code, 0);
        EXPECT_EQ(all.err, "");
        std::vector<std::string> plain(args);
        std::erase(plain, "--alle");
        EXPECT_EQ(all.out, showFrom(dir.path(), plain).out);
    }
    for (auto args : std::vector<std::vector<std::string>>{{"--alles"}, {"M", "--alle", "F"}, {"-alle"}}) {
        Shown bad = showFrom(dir.path(), args);
        EXPECT_EQ(bad.code, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err, "");
    }

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    Shown unreadable = showFrom(dir.path(), {});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "talvorex: VERLAUF.CSV ist nicht lesbar (keine gewöhnliche Datei).\n");
}

// Why the file cannot be read is said in the program's own German words, as every message
// that names a reason says it.
TEST(ShowHistoryOption, AFileThatCannotBeOpenedNamesItsReasonInGerman) {
    test::asOrdinaryUser([] {
        TempDir dir;
        const auto path = dir.path() / std::string(kHistoryFileName);
        std::ofstream(path) << kHistoryHeader << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::none);
        Shown shown = showFrom(dir.path(), {});
        EXPECT_EQ(shown.code, 1);
        EXPECT_EQ(shown.out, "");
        EXPECT_EQ(shown.err, "talvorex: VERLAUF.CSV ist nicht lesbar (keine Berechtigung).\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    });
}

// A file far larger than any history is refused before it is read: a sparse file of a
// terabyte costs no memory and no time, and says so in one line.
TEST(ShowHistoryOption, AFileTooLargeToBeAHistoryIsRefusedInOneLine) {
    TempDir dir;
    const auto path = dir.path() / std::string(kHistoryFileName);
    struct Case {
        std::uint64_t size;
        bool refused;
    };
    for (const Case c :
         {Case{kMaxHistoryBytes, false}, Case{kMaxHistoryBytes + 1, true}, Case{1ull << 40, true}}) {
        SCOPED_TRACE(c.size);
        std::ofstream(path) << kHistoryHeader << "\n2026-12-10T10:00:00+01:00,F,2,40,48,100,,0\n";
        std::filesystem::resize_file(path, c.size);  // zeros, without blocks on the disk
        Shown shown = showFrom(dir.path(), {});
        if (c.refused) {
            EXPECT_EQ(shown.code, 1);
            EXPECT_EQ(shown.out, "");
            EXPECT_EQ(shown.err, "talvorex: VERLAUF.CSV ist mit über 128 MiB zu groß für einen Verlauf.\n");
        } else {
            // The zeros after the run are one unreadable line, read piece by piece.
            EXPECT_EQ(shown.code, 0);
            EXPECT_EQ(shown.err, "");
            EXPECT_NE(shown.out.find("(mit Fenstern): 1 Lauf am 10.12.2026\n"), std::string::npos);
            EXPECT_NE(shown.out.find("\n1 unlesbare Zeile übersprungen.\n"), std::string::npos);
        }
    }
}

// Read from the file in pieces, a history gives what it gives read at once, whatever the
// pieces cut: here some thousand runs over many pieces, with CR LF line ends.
TEST(ShowHistoryOption, TheFileReadInPiecesGivesWhatTheWholeTextGives) {
    TempDir dir;
    std::string text = std::string(kHistoryHeader) + "\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "2026-12-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(1 + i % 28) +
                "T10:00:00+01:00,B," + std::to_string(1 + i % 9) + "," + std::to_string(i % 43) +
                ",42,100,,0\r\n";
    text += std::string(1000, 'x') + "\n";  // a line longer than any run: one unreadable line
    const auto path = dir.path() / std::string(kHistoryFileName);
    std::ofstream(path, std::ios::binary) << text;
    const HistoryFile file = readHistoryFile(path);
    ASSERT_EQ(file.status, HistoryFile::Status::Read);
    const HistoryData whole = parseHistory(text);
    EXPECT_EQ(whole.entries.size(), 5000u);
    EXPECT_EQ(whole.unreadableLines, 1u);
    EXPECT_EQ(file.data.entries, whole.entries);
    EXPECT_EQ(file.data.unreadableLines, 1u);

    // A line of a megabyte is not kept while it comes: no more than a line's room of it.
    HistoryReader reader;
    feedHistory(reader, std::string(1 << 20, 'x'));
    EXPECT_LE(reader.line.size(), 256u);
    feedHistory(reader, "\n");
    EXPECT_EQ(finishHistory(reader).unreadableLines, 1u);

    reader = {};  // one byte at a time
    for (char c : text) feedHistory(reader, std::string_view(&c, 1));
    const HistoryData bytewise = finishHistory(reader);
    EXPECT_EQ(bytewise.entries, whole.entries);
    EXPECT_EQ(bytewise.unreadableLines, 1u);
}

}  // namespace
}  // namespace tvx
