// SPDX-License-Identifier: GPL-3.0-or-later
// The comets' base colours: one draw of five after a reseed before each comet, each letter in
// the final colour of its comet, the texts in the last one's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver.h"
#include "support/scripted_random.h"
#include "title/title_screen.h"

namespace tvx {
namespace {

using test::Driver;
using test::ScriptedRandom;

TEST(TitleDraws, EachCometsBaseColourFromZeroToFourGivesItsLettersColourNineToThirteen) {
    // The first two scripts hold every draw at one end of the range. The third mixes all five
    // values, so a letter that took another comet's draw would show: its first five letters come
    // out as 9 to 13. It ends in 1, which gives both texts colour 10.
    const std::vector<int> scripts[] = {
        std::vector<int>(kTitleLetters, ScriptedRandom::kLow),
        std::vector<int>(kTitleLetters, ScriptedRandom::kHigh),
        {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 2, 4, 1},
    };
    for (const std::vector<int>& script : scripts) {
        Driver d;
        ScriptedRandom draws(d.session().con);
        draws.script(script);
        d.backend().setPictureSupport(true);
        d.start([](Session& s) { return titleScreen(s) ? 0 : 1; });
        ASSERT_TRUE(d.finished());
        ASSERT_FALSE(d.backend().pictures().empty());
        // The last picture is the finished title. Its list holds the letters in order, then the
        // two texts, which is what the indices below rely on.
        const std::vector<PictureText>& texts = d.backend().pictures().back().picture.texts;
        ASSERT_EQ(texts.size(), static_cast<std::size_t>(kTitleLetters + 2));
        for (int n = 1; n <= kTitleLetters; ++n) {
            const PictureText& t = texts[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(t.text, std::string(1, titleLetter(n).letter));
            EXPECT_EQ(t.colour, draws.answers()[static_cast<std::size_t>(n - 1)] + 9) << "letter " << n;
        }
        for (std::size_t i = kTitleLetters; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].colour, draws.answers().back() + 9) << texts[i].text;
        // The whole sequence is compared, so an additional draw, a missing reseed or a draw from
        // another range fails even when the colours happen to match.
        std::vector<int> events;
        for (int n = 0; n < kTitleLetters; ++n) events.insert(events.end(), {test::kReseed, 5});
        EXPECT_EQ(draws.events(), events);
        EXPECT_EQ(draws.scriptLeft(), 0u);
    }
}

}  // namespace
}  // namespace tvx
