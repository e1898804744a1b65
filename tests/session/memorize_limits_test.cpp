// SPDX-License-Identifier: GPL-3.0-or-later
// The answer line of a memorize presentation takes 255 characters.
#include <gtest/gtest.h>

#include <string>

#include "memorize/memorize_run.h"
#include "support/driver.h"
#include "support/memorize_helpers.h"

namespace tvx {
namespace {

TEST(MemorizeLimits, AnAnswerTakes255CharactersAndNoMore) {
    for (std::size_t typed : {255u, 256u}) {
        SCOPED_TRACE(typed);
        test::Driver d;
        d.start([](Session& s) {
            runMemorize(s, 1);
            return 0;
        });
        std::string first;
        test::playRun(d, [&](const std::string& shown, int p) {
            if (p != 1) return shown;
            std::string symbols;
            for (char c : shown)
                if (c != ' ') symbols += c;
            first = symbols;
            return symbols + std::string(typed - symbols.size(), 'x');
        });
        const std::string& answer = d.session().memorizeRun.answers[0];
        EXPECT_EQ(answer, first + std::string(255 - first.size(), 'X'));
        // Only the presented symbols count: the answer is right.
        EXPECT_EQ(d.session().memorizeRun.evaluations[0], "www");
    }
}

}  // namespace
}  // namespace tvx
