// SPDX-License-Identifier: GPL-3.0-or-later
// The time stamp of a history line at each of its limits, and the chart's characters in the
// plain C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "history/history_file.h"
#include "history/history_options.h"
#include "support/environment.h"

namespace tvx {
namespace {

TEST(HistoryStampLimits, EachFieldOfTheStampAtItsLimitAndOnePast) {
    struct Case {
        const char* stamp;
        bool read;
    };
    const Case cases[] = {
        {"2026-12-21T23:59:60+01:00", true},  // a leap second
        {"2026-12-21T23:59:61+01:00", false}, {"2026-12-21T23:60:00+01:00", false},
        {"2026-12-21T24:00:00+01:00", false}, {"2026-12-21T00:00:00-23:59", true},
        {"2026-12-21T00:00:00+24:00", false}, {"2026-12-21T00:00:00+01:60", false},
        {"2026-12-21T00:00:00*01:00", false},  // neither + nor -
        {"2026-12-21T00:00:00 01:00", false}, {"2026-12-21T00:00:00+01-00", false},
        {"2026-12-21T00:00:00+01:0x", false}, {"2026-12-21T00:00:00Z", true},
        {"2026-12-21T00:00:00z", false},      {"2026-12-21T00:00:00+01:000", false},
        {"2028-02-29T00:00:00Z", true},       {"2027-02-29T00:00:00Z", false},
        {"2026-12-31T00:00:00Z", true},       {"2026-12-32T00:00:00Z", false},
        {"2026-13-01T00:00:00Z", false},      {"2026-00-01T00:00:00Z", false},
        {"2026-12-21X00:00:00Z", false},      {"2026-12-21T00-00:00Z", false},
        {"2026/12-21T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.stamp) + ",M,3,95,102,100,T,0";
        EXPECT_EQ(parseHistoryLine(line).has_value(), c.read) << c.stamp;
    }
    const auto minus = parseHistoryLine("2026-12-21T09:30:00-03:30,B,1,42,42,100,,0");
    ASSERT_TRUE(minus);
    EXPECT_EQ(minus->minuteOfDay, 9 * 60 + 30);
}

// The plain C and POSIX locales count as UTF-8, as the program itself takes them.
TEST(HistoryChartLimits, ThePlainLocalesGetTheLineCharacters) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
        test::ScopedVariable all("LC_ALL", locale);
        EXPECT_TRUE(terminalChartStyle(-1).unicode) << locale;
    }
    std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace tvx
