// SPDX-License-Identifier: GPL-3.0-or-later
// HANDBUCH.TXT against the program: the maximum points it tables are the ones the exercises
// give, and every section a screen sends the user to is there.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "letters/letter_run.h"
#include "memorize/memorize_menu.h"
#include "memorize/memorize_run.h"
#include "support/arithmetic_helpers.h"
#include "support/driver.h"
#include "support/letters_helpers.h"
#include "support/memorize_helpers.h"
#include "support/screen_assert.h"
#include "support/windows_helpers.h"
#include "timing/time_factor.h"

namespace tvx {
namespace {

using test::Driver;

std::vector<std::string> manualLines() {
    std::ifstream in(HANDBUCH_FILE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Section titles: a line "<number>  <title>" underlined with hyphens to its full length.
std::set<std::string> sectionTitles(const std::vector<std::string>& lines) {
    static const std::regex heading(R"(^\d+  (\S.*)$)"), rule(R"(^-+$)");
    std::set<std::string> titles;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, heading) && std::regex_match(lines[i + 1], rule) &&
            lines[i + 1].size() == characters(lines[i]))
            titles.insert(m[1]);
    }
    return titles;
}

// The table of maximum points: its heading row, a rule, then one row per grade up to an
// empty line. A "-" stands for a grade the exercise does not have.
using Column = std::map<int, int>;  // grade -> maximum
std::map<std::string, Column> maximumTable(const std::vector<std::string>& lines) {
    const std::vector<std::string> heads{"Grad", "Merken", "Fenster", "Buchstaben", "Spiel"};
    auto words = [](const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        return w;
    };
    std::map<std::string, Column> table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (words(lines[i]) != heads) continue;
        for (std::size_t r = i + 2; r < lines.size() && !lines[r].empty(); ++r) {
            std::vector<std::string> row = words(lines[r]);
            EXPECT_EQ(row.size(), heads.size()) << lines[r];
            if (row.size() != heads.size()) continue;
            for (std::size_t c = 1; c < heads.size(); ++c)
                if (row[c] != "-") table[heads[c]][std::stoi(row[0])] = std::stoi(row[c]);
        }
        break;
    }
    return table;
}

// What the memorize exercise itself reports as its maximum when a run of the grade is played.
int memorizeMaximum(int grade) {
    Driver d;
    d.start([grade](Session& s) {
        s.distraction.enabled = false;
        runMemorize(s, grade);
        return 0;
    });
    test::playRun(d);
    // "   Sie haben 237 von 237 Punkten erreicht."
    std::string line = test::resultLine(d);
    std::size_t von = line.find(" von ");
    EXPECT_NE(von, std::string::npos) << line;
    return von == std::string::npos ? -1 : std::stoi(line.substr(von + 5));
}

// The number after "von" (or "Von") in a result line of a run.
int maximumIn(const std::string& line, const char* word) {
    std::size_t at = line.find(word);
    EXPECT_NE(at, std::string::npos) << line;
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + std::strlen(word)));
}

// The maxima the other exercises report when a run of the grade is played through.
int windowsMaximum(int grade) {
    Driver d;
    test::startWindows(d, '0' + grade);
    test::playWindowsRun(d, grade == 2);
    test::toSummary(d);
    // " Von 36 Punkten haben Sie 36 Punkte erreicht." on line 7 of the summary window (8,3).
    return maximumIn(test::textAt(d.screen(), 8, 9, 40), " Von ");
}

int lettersMaximum(int grade) {
    Driver d;
    d.start([grade](Session& s) {
        runLetterArithmetic(s, grade);
        return 0;
    });
    test::playLetterRun(d);
    return maximumIn(test::scoreLine(d), " von ");
}

int gameMaximum(int grade) {
    Driver d;
    test::startGame(d, grade);
    test::enterField(d);
    int total = 0;
    for (int i = 1; i <= 12; ++i) test::answerTask(d, i, total);
    // The score panel (19,6)-(63,8): "   Sie haben  48 von  48 Punkten erreicht."
    return maximumIn(test::textAt(d.screen(), 19, 7, 42), " von ");
}

TEST(Handbuch, TheMaximumPointsTableHoldsTheExercisesOwnFigures) {
    struct Kind {
        const char* column;
        int grades;
        std::function<int(int)> maximum;
    };
    const Kind kinds[] = {
        {"Merken", 15, memorizeMaximum},
        {"Fenster", 3, windowsMaximum},
        {"Buchstaben", 9, lettersMaximum},
        {"Spiel", 8, gameMaximum},
    };
    std::map<std::string, Column> table = maximumTable(manualLines());
    ASSERT_EQ(table.size(), std::size(kinds)) << "no maximum table found in " << HANDBUCH_FILE;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.column);
        Column expected;
        for (int g = 1; g <= k.grades; ++g) expected[g] = k.maximum(g);
        EXPECT_EQ(table[k.column], expected);
    }
}

// The quoted names on the rows of the screen that mention the manual ("Handbuch").
std::set<std::string> sectionsNamed(const std::vector<VirtualBackend::Present>& presents) {
    static const std::regex quoted("'([^']+)'");
    std::set<std::string> names;
    for (const auto& p : presents)
        for (int row = 1; row <= kScreenRows; ++row) {
            std::string text = test::rowText(p.screen, row);
            if (text.find("Handbuch") == std::string::npos) continue;
            for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m)
                names.insert((*m)[1]);
        }
    return names;
}

TEST(Handbuch, EverySectionTheScreensNameIsThere) {
    const std::set<std::string> titles = sectionTitles(manualLines());
    ASSERT_FALSE(titles.empty());

    Driver calibration;  // a first start: no ZEIT.TVX yet
    calibration.start([](Session& s) {
        loadOrCalibrateTimeFactor(s, 100);
        return 0;
    });
    Driver help;
    help.start([](Session& s) {
        memorizeMenu(s);
        return 0;
    });
    help.type("?");

    for (Driver* d : {&calibration, &help}) {
        std::set<std::string> named = sectionsNamed(d->presents());
        EXPECT_FALSE(named.empty()) << test::dump(d->screen());
        for (const std::string& name : named) {
            // "Stoeren" is the section "Stoeren (Störfragen beim Merken)".
            bool found = false;
            for (const std::string& t : titles) found |= t == name || t.rfind(name + " (", 0) == 0;
            EXPECT_TRUE(found) << "'" << name << "' is not a section of the manual";
        }
    }
}

}  // namespace
}  // namespace tvx
