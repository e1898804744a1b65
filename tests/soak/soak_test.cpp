// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program under seeded random keys, session after session in one data directory.
//
// A session starts the program, presses keys as a careless person would (menu letters, digits,
// Esc, Return, extended keys, high bytes, text it saw on the screen, keys during waits) and
// ends it by the quit dialog or by a signal. After every session each file must be whole and
// every unsaved best the program held must have reached its file and the results log. Some
// sessions start with a damaged file or with what a killed run leaves behind.
//
// TVX_SOAK_KEYS (default 50000) and TVX_SOAK_SEED set the length and the seed; a failure
// names the seed and the session, so the same run can be repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bests/best_files.h"
#include "console/record_file.h"
#include "shell/main_menu.h"
#include "shell/screen_kit.h"
#include "support/bests_test_files.h"
#include "support/driver.h"
#include "support/program_fixture.h"
#include "timing/time_factor.h"

namespace tvx {
namespace {

using test::Driver;
using test::showsMainMenu;
namespace fs = std::filesystem;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : fallback;
}

// The damage a session starts with; it is repaired after the session.
enum class Damage {
    None,
    TornBestFile,
    EmptyBestFile,
    OverFullBestFile,
    Leftovers,
    TimeBelowOne,
    ShortCapitals
};
constexpr std::array kDamages = {Damage::TornBestFile, Damage::EmptyBestFile, Damage::OverFullBestFile,
                                 Damage::Leftovers,    Damage::TimeBelowOne,  Damage::ShortCapitals};

struct Pending {
    std::int16_t score = 0, pfz = 0;
    char mark = ' ';
};

struct Stats {
    std::uint64_t keys = 0, sessions = 0, quits = 0, signals = 0, failures = 0, saved = 0, damaged = 0;
    std::uint64_t raised = 0, fromRuns = 0;  // bests set by the soak itself, bests the runs reached
};

class Soak {
public:
    Soak(std::uint64_t seed) : rng_(seed) {}

    void session(std::uint64_t number, std::uint64_t keyBudget);
    const Stats& stats() const { return stats_; }

private:
    int uniform(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return uniform(100) < percent; }

    fs::path bestPath(ExerciseKind k) const { return test::bestPath(dir_.path(), k); }
    void damage(Damage d, ExerciseKind k);
    void repair(Damage d, ExerciseKind k);
    void pressRandom(Driver& d);
    void typeSeenText(Driver& d);
    int endByQuitting(Driver& d);  // the exit code to expect
    void observe(Driver& d);
    void raiseABest(Driver& d);
    void expectSaved(ExerciseKind k, const Pending& p);
    void checkFiles();
    void checkLog();

    test::TempDir dir_;
    std::mt19937_64 rng_;
    Stats stats_;
    std::array<Pending, 4> pending_{};
    std::array<std::int16_t, 4> raisedTo_{};
    std::vector<std::string> logLines_;
    Damage damage_ = Damage::None;
    ExerciseKind damaged_ = ExerciseKind::Memorize;
    Bytes damagedBytes_;
    std::string where_;
};

void Soak::damage(Damage d, ExerciseKind k) {
    const fs::path best = bestPath(k);
    switch (d) {
        case Damage::None: break;
        case Damage::TornBestFile: {
            Bytes b = test::fileBytes(best);
            b.resize(
                b.size() + 1 + static_cast<std::size_t>(uniform(static_cast<int>(bestRecordSize(k)) - 1)),
                0x5A);
            test::writeBytes(best, b);
            break;
        }
        case Damage::EmptyBestFile: test::writeBytes(best, {}); break;
        case Damage::OverFullBestFile: test::writeNumberedResults(dir_.path(), k, 100 + uniform(20)); break;
        case Damage::Leftovers:
            test::writeBytes(fs::path(best.string() + ".tvx-Zz09aB"), {1, 2});
            test::writeBytes(dir_.path() / "ZEIT.TVX.tvx-000000", {1});
            test::writeBytes(fs::path(best.string() + ".neu"), {3});
            break;
        case Damage::TimeBelowOne: {
            std::int16_t value = static_cast<std::int16_t>(-uniform(3));
            auto v = static_cast<std::uint16_t>(value);
            test::writeBytes(dir_.path() / "ZEIT.TVX", {1, 's', static_cast<std::uint8_t>(v & 0xFF),
                                                        static_cast<std::uint8_t>(v >> 8)});
            break;
        }
        case Damage::ShortCapitals:
            test::writeBytes(dir_.path() / "Hauptst.TVX",
                             Bytes(50 * static_cast<std::size_t>(uniform(220)), 4));
            break;
    }
    if (d == Damage::TornBestFile || d == Damage::EmptyBestFile) damagedBytes_ = test::fileBytes(best);
    if (d == Damage::TimeBelowOne) damagedBytes_ = test::fileBytes(dir_.path() / "ZEIT.TVX");
}

void Soak::repair(Damage d, ExerciseKind k) {
    switch (d) {
        case Damage::TornBestFile:
        case Damage::EmptyBestFile: fs::remove(bestPath(k)); break;
        case Damage::TimeBelowOne: test::writeBytes(dir_.path() / "ZEIT.TVX", {1, 's', 100, 0}); break;
        case Damage::ShortCapitals: fs::remove(dir_.path() / "Hauptst.TVX"); break;
        default: break;
    }
}

// One key as a careless person presses it, or an extended key's two codes.
void Soak::pressRandom(Driver& d) {
    static constexpr int kSecondCodes[] = {key::kHome,  key::kUp,  key::kPgUp, key::kLeft,
                                           key::kRight, key::kEnd, key::kDown, key::kPgDn,
                                           key::kIns,   key::kDel, key::kF1,   key::kF10};
    int r = uniform(100);
    int code;
    if (r < 22) {
        code = key::kReturn;
    } else if (r < 30) {
        code = key::kEsc;
    } else if (r < 41) {
        code = '0' + uniform(10);
    } else if (r < 66) {
        code = (chance(50) ? 'a' : 'A') + uniform(26);
    } else if (r < 72) {
        code = "JjNn"[uniform(4)];
    } else if (r < 77) {
        d.press({key::kExtended, kSecondCodes[uniform(std::size(kSecondCodes))]});
        stats_.keys += 2;
        return;
    } else if (r < 81) {
        code = key::kBackspace;
    } else if (r < 86) {
        code = 128 + uniform(128);
    } else if (r < 90) {
        code = chance(50) ? '?' : key::kSharpS;
    } else {
        code = " -+$.,"[uniform(6)];
    }
    d.press(code);
    ++stats_.keys;
}

// Text from a recent screen, typed back with Return: the way a string to memorise, a capital
// or a menu letter gets typed without the soak knowing any exercise.
void Soak::typeSeenText(Driver& d) {
    const auto& presents = d.presents();
    if (presents.empty()) return pressRandom(d);
    // One of the last few screens, often the one that stood longest: the one a person read.
    const std::size_t last = presents.size() - 1, first = presents.size() > 6 ? presents.size() - 6 : 0;
    std::size_t pick = last - static_cast<std::size_t>(uniform(static_cast<int>(last - first + 1)));
    if (chance(50)) {
        std::int64_t longest = -1;
        for (std::size_t i = first; i < last; ++i) {
            std::int64_t shown = presents[i + 1].atMs - presents[i].atMs;
            if (shown > longest) longest = shown, pick = i;
        }
    }
    const TextScreen& s = presents[pick].screen;
    // Pieces between runs of two or more blanks: "1 2 3" stays one piece.
    std::vector<std::string> pieces;
    for (int r = 1; r <= kScreenRows; ++r) {
        std::string row = s.text(1, r, kScreenColumns);
        std::size_t at = 0;
        while (at < row.size()) {
            std::size_t start = row.find_first_not_of(' ', at);
            if (start == std::string::npos) break;
            std::size_t end = row.find("  ", start);
            if (end == std::string::npos) end = row.size();
            pieces.push_back(row.substr(start, end - start));
            at = end;
        }
    }
    if (pieces.empty()) return pressRandom(d);
    std::string piece = pieces[static_cast<std::size_t>(uniform(static_cast<int>(pieces.size())))];
    // Sometimes only one character of it, as a question for one character wants.
    if (chance(30)) {
        std::string nonBlank;
        for (char c : piece)
            if (c != ' ') nonBlank += c;
        piece =
            std::string(1, nonBlank[static_cast<std::size_t>(uniform(static_cast<int>(nonBlank.size())))]);
    }
    for (char c : piece) d.backend().queueKey(static_cast<std::uint8_t>(c), d.now());
    d.backend().queueKey(key::kReturn, d.now());
    stats_.keys += piece.size() + 1;
    d.resume();
}

// Esc, J and Return back out of every menu, dialog and notice; what does not give way in
// time (a question that must be answered) ends by a signal instead.
int Soak::endByQuitting(Driver& d) {
    for (int round = 0; round < 200 && !d.finished(); ++round) {
        if (d.sleeping()) {
            d.resume();
            continue;
        }
        observe(d);
        static constexpr int kCycle[] = {key::kEsc, 'J', key::kReturn};
        d.press(kCycle[round % 3]);
        ++stats_.keys;
    }
    if (d.finished()) {
        ++stats_.quits;
        return 0;
    }
    observe(d);
    d.signal(2);
    ++stats_.signals;
    return 128 + 2;
}

// A run of any kind has just ended with a score: the exercises raise their bests by the same
// rule, so the save paths are tried for kinds whose exercises random keys seldom finish well.
// Only in the main menu, where every run ends: the save menu works on the values it was
// opened with, and no run can end while it is open.
void Soak::raiseABest(Driver& d) {
    Session& s = d.session();
    ExerciseKind k = kAllKinds[static_cast<std::size_t>(uniform(4))];
    auto score = static_cast<std::int16_t>(1 + uniform(300));
    if (offerBestScore(s, k, score)) {
        ++stats_.raised;
        raisedTo_[kindIndex(k)] = score;
        if (k == ExerciseKind::Memorize) s.bests.memorizeMark = " TEAFMSL"[uniform(8)];
    }
}

// Takes note of the unsaved bests; one that went down was taken out by a save, which must have
// written it.
void Soak::observe(Driver& d) {
    const UnsavedBests& bests = d.session().bests;
    for (ExerciseKind k : kAllKinds) {
        Pending& p = pending_[kindIndex(k)];
        const KindBest& now = bests[k];
        if (p.score > 0 && now.score < p.score) expectSaved(k, p);
        if (now.score > p.score && now.score != raisedTo_[kindIndex(k)]) ++stats_.fromRuns;
        p = {now.score, now.scorePfZ, k == ExerciseKind::Memorize ? bests.memorizeMark : ' '};
    }
}

// The save appends the kind's record last, before it takes the score out of the unsaved bests.
void Soak::expectSaved(ExerciseKind k, const Pending& p) {
    ++stats_.saved;
    SCOPED_TRACE(where_ + ", " + std::string(bestFileName(k)) + " score " + std::to_string(p.score));
    bool unreadable = damaged_ == k && (damage_ == Damage::TornBestFile || damage_ == Damage::EmptyBestFile);
    if (!unreadable) {
        std::vector<BestRecord> results = test::readResults(dir_.path(), k);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back().score, p.score);
        EXPECT_EQ(results.back().scorePfZ, p.pfz);
        if (k == ExerciseKind::Memorize) {
            EXPECT_EQ(results.back().distractionMark, std::string(1, p.mark));
        }
    }
    static constexpr const char* kLabels[] = {
        "MERK    :      ", "MERK_F  :      ", "BUCHST  :      ", "SPIEL   :      "};
    std::string line = kLabels[kindIndex(k)] + std::to_string(p.score) + "/ " + std::to_string(p.pfz);
    if (k == ExerciseKind::Memorize) line += "/ " + std::string(1, p.mark);
    // The log block follows once the save has done every kind, checked at the session's end.
    logLines_.push_back(line + "\r\n");
}

// The log of this session holds the line of every save, in the order the saves came.
void Soak::checkLog() {
    SCOPED_TRACE(where_);
    std::string log = test::fileText(dir_.path() / kResultsLogName);
    std::size_t at = 0;
    for (const std::string& line : logLines_) {
        std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "is not in the log after byte " << at << ":\n" << log;
        at = found + line.size();
    }
}

// Every file whole, and nothing left over from a write.
void Soak::checkFiles() {
    SCOPED_TRACE(where_);
    for (ExerciseKind k : kAllKinds) {
        const fs::path path = bestPath(k);
        bool unreadable =
            damaged_ == k && (damage_ == Damage::TornBestFile || damage_ == Damage::EmptyBestFile);
        if (unreadable) {
            EXPECT_EQ(test::fileBytes(path), damagedBytes_) << path << " was changed";
            continue;
        }
        Bytes b = test::fileBytes(path);
        std::size_t size = bestRecordSize(k);
        EXPECT_TRUE(!b.empty() && b.size() % size == 0 && b.size() / size <= kMaxBestRecords)
            << path << " holds " << b.size() << " bytes";
        for (std::size_t at = 0; at + size <= b.size(); at += size) {
            Bytes r(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size));
            ASSERT_EQ(encodeBestRecord(k, decodeBestRecord(k, r)), r) << path << " record " << at / size + 1;
        }
    }
    Bytes time = test::fileBytes(dir_.path() / kTimeFileName);
    if (damage_ == Damage::TimeBelowOne) {
        EXPECT_EQ(time, damagedBytes_) << "ZEIT.TVX was changed";
    } else {
        EXPECT_EQ(time.size(), 4u) << "ZEIT.TVX";
    }
    // The log: whole blocks, each a header line, the lines of its kinds and the closing line.
    std::istringstream log(test::fileText(dir_.path() / kResultsLogName));
    bool inBlock = false;
    for (std::string line; std::getline(log, line);) {
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << "a log line without CR LF: " << line;
        line.pop_back();
        if (!inBlock) {
            EXPECT_EQ(line.substr(12, 6), "------") << line;
            inBlock = true;
        } else if (line == "----------------------------------- ") {
            inBlock = false;
        } else {
            EXPECT_EQ(line.find(" :      "), 7u) << line;
        }
    }
    EXPECT_FALSE(inBlock) << "the log ends inside a block";
    for (const auto& e : fs::directory_iterator(dir_.path())) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name.find(kTemporaryMarker) == std::string::npos && !name.ends_with(".neu"))
            << name << " was left behind";
    }
}

void Soak::session(std::uint64_t number, std::uint64_t keyBudget) {
    where_ = "session " + std::to_string(number);
    damage_ = Damage::None;
    if (number > 0 && chance(30)) {
        damage_ = kDamages[static_cast<std::size_t>(uniform(kDamages.size()))];
        damaged_ = kAllKinds[static_cast<std::size_t>(uniform(4))];
        damage(damage_, damaged_);
        ++stats_.damaged;
    }
    pending_ = {};
    raisedTo_ = {};
    logLines_.clear();
    ++stats_.sessions;

    Driver d;
    d.session().dataDir = dir_.path();
    d.stopAtSleeps(true);
    d.start([](Session& s) { return runProgram(s); });
    const std::uint64_t end = stats_.keys + keyBudget;
    while (!d.finished() && stats_.keys < end) {
        if (d.sleeping()) {
            // Now and then a key while the program waits: it is read when the program looks.
            if (chance(4)) {
                d.backend().queueKey(static_cast<std::uint8_t>(chance(50) ? key::kReturn : 'a' + uniform(26)),
                                     d.now());
                ++stats_.keys;
            }
            d.resume();
            continue;
        }
        observe(d);
        if (chance(3) && showsMainMenu(d.screen())) raiseABest(d);
        // Where a cursor shows, a line is asked for: that is where people type what they saw.
        if (chance(d.screen().cursorVisible() ? 40 : 8)) {
            typeSeenText(d);
        } else {
            pressRandom(d);
        }
    }
    int expectedExit = 0;
    if (!d.finished()) {
        if (chance(50)) {
            expectedExit = endByQuitting(d);
        } else {
            static constexpr int kSignals[] = {1, 2, 3, 15};
            observe(d);
            int sig = kSignals[uniform(4)];
            d.signal(sig);
            ++stats_.signals;
            expectedExit = 128 + sig;
        }
    } else {
        ++stats_.quits;
    }
    ASSERT_TRUE(d.finished()) << where_;
    if (!d.failed()) {
        EXPECT_EQ(d.exitCode(), expectedExit) << where_;
    }
    if (d.failed()) {
        ++stats_.failures;
        // Only a damaged capitals file may end the program with a run-time error.
        try {
            d.rethrowFailure();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(damage_, Damage::ShortCapitals)
                << where_ << ": Laufzeitfehler " << e.number() << ": " << e.what();
        }
    }
    // What the program still held must have been saved on its way out.
    for (ExerciseKind k : kAllKinds) {
        const Pending& p = pending_[kindIndex(k)];
        if (p.score > 0) expectSaved(k, p);
    }
    checkFiles();
    checkLog();
    repair(damage_, damaged_);
}

TEST(Soak, RandomKeysThroughTheWholeProgramLoseNothing) {
    const std::uint64_t keys = fromEnvironment("TVX_SOAK_KEYS", 50000);
    const std::uint64_t seed = fromEnvironment("TVX_SOAK_SEED", 20261221);
    std::cout << "soak: " << keys << " keys, seed " << seed << std::endl;
    Soak soak(seed);
    std::mt19937_64 lengths(seed ^ 0x5EED);
    for (std::uint64_t n = 0; soak.stats().keys < keys && !HasFailure(); ++n)
        soak.session(n, 20 + lengths() % 1500);
    const Stats& s = soak.stats();
    std::cout << "soak: " << s.keys << " keys in " << s.sessions << " sessions (" << s.quits << " quit, "
              << s.signals << " by a signal, " << s.failures << " by a run-time error, " << s.damaged
              << " damaged); " << s.saved << " saved bests checked, " << s.fromRuns << " reached by runs, "
              << s.raised << " set by the soak" << std::endl;
    if (HasFailure()) std::cout << "soak: repeat with TVX_SOAK_SEED=" << seed << std::endl;
}

}  // namespace
}  // namespace tvx
