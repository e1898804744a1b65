// SPDX-License-Identifier: GPL-3.0-or-later
// A source of draws for the tests: every draw answers the lowest or the highest value of its
// range, or the next value of a script, and the range of every draw and every reseed are kept
// in order.
//
//   ScriptedRandom draws(session.con, ScriptedRandom::kHigh);  // every draw its highest value
//   draws.script({0, ScriptedRandom::kHigh, 2});               // the next three draws first
//   EXPECT_EQ(draws.events(), (std::vector<int>{kReseed, 9, 9, 9}));
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"

namespace tvx::test {

// In events(): the generator was reseeded here.
inline constexpr int kReseed = 0;

class ScriptedRandom : public RandomSource {
public:
    // Script values: an offset from the range's start (0 is the lowest) or kHigh.
    static constexpr int kLow = 0;
    static constexpr int kHigh = -1;
    // A loop that redraws as long as it gets the same answer would never end; so many draws
    // end the test instead.
    static constexpr std::size_t kDrawLimit = 100000;

    // Installs itself as the console's source until it is destroyed. `otherwise` answers
    // every draw the script does not.
    explicit ScriptedRandom(Console& con, int otherwise = kLow);
    ~ScriptedRandom() override;
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // The next draws answer these, in order; then `otherwise` again.
    void script(std::initializer_list<int> values);
    void script(const std::vector<int>& values);

    // The n of every draw and kReseed for every reseed, in order.
    const std::vector<int>& events() const { return events_; }
    // The n of the draws alone.
    std::vector<int> sizes() const;
    // The values answered, in order.
    const std::vector<int>& answers() const { return answers_; }
    std::size_t scriptLeft() const { return script_.size() - next_; }

    int draw(int n) override;
    void reseeded() override { events_.push_back(kReseed); }

private:
    Console& con_;
    int otherwise_;
    std::vector<int> script_;
    std::size_t next_ = 0;
    std::vector<int> events_;
    std::vector<int> answers_;
};

// Reads a sequence of events as text, for messages: "R 9 9 9" (R for a reseed).
std::string describe(const std::vector<int>& events);

}  // namespace tvx::test
