#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_chart.h"
#include "history/run_history.h"
#include "support/driver.h"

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
        EXPECT_TRUE(one.out.starts_with("MERKEN und WIEDERGEBEN (mit Fenstern)\n1 Lauf am 10.12.2026\n"))
            << one.out;
        EXPECT_EQ(one.out.find("RECHNEN"), std::string::npos);
    }
    EXPECT_NE(showFrom(dir.path(), {}).out.find("\nRECHNEN mit BUCHSTABEN\n"), std::string::npos);

    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    Shown unreadable = showFrom(dir.path(), {});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "talvorex: VERLAUF.CSV ist nicht lesbar (keine gewöhnliche Datei).\n");
}

}  // namespace
}  // namespace tvx
