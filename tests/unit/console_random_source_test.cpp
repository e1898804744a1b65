// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "console/virtual_backend.h"
#include "support/scripted_random.h"

namespace tvx {
namespace {

using test::ScriptedRandom;

// A source takes every draw of two values or more and sees every reseed; a range of one value
// is no draw. Without it the generator answers again, from the seed of the clock.
TEST(ConsoleRandomSource, TakesEveryRealDrawAndEveryReseedThenGivesThemBack) {
    VirtualBackend backend;
    Console console{backend};
    std::vector<int> fromGenerator;
    {
        ScriptedRandom draws(console, ScriptedRandom::kHigh);
        draws.script({3});
        EXPECT_EQ(console.random(10), 3);
        EXPECT_EQ(console.random(10), 9);
        EXPECT_EQ(console.random(2), 1);
        EXPECT_EQ(console.random(1), 0);
        EXPECT_EQ(console.random(0), 0);
        console.reseedFromClock();
        EXPECT_EQ(console.random(7), 6);
        EXPECT_EQ(test::describe(draws.events()), "10 10 2 R 7");
    }
    backend.setNextSeed(42);
    console.reseedFromClock();
    for (int i = 0; i < 20; ++i) fromGenerator.push_back(console.random(1000));
    VirtualBackend other;
    other.setNextSeed(42);
    Console again{other};
    std::vector<int> same;
    for (int i = 0; i < 20; ++i) same.push_back(again.random(1000));
    EXPECT_EQ(fromGenerator, same);
    EXPECT_NE(fromGenerator, std::vector<int>(20, 999));
}

}  // namespace
}  // namespace tvx
