// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tvx::test {

// Answers the console's draws from a queue, then with a fixed value, and logs each request beside
// its answer. The destructor still uses the console, so the console must outlive this object.
ScriptedRandom::ScriptedRandom(Console& con, int otherwise) : con_(con), otherwise_(otherwise) {
    con_.setRandomSource(this);
}

ScriptedRandom::~ScriptedRandom() { con_.setRandomSource(nullptr); }

void ScriptedRandom::script(std::initializer_list<int> values) { script(std::vector<int>(values)); }

void ScriptedRandom::script(const std::vector<int>& values) {
    // Answered values go, unanswered ones stay ahead of the new: with 7 left of {5, 6, 7}, adding
    // {1} leaves {7, 1}.
    script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
    script_.insert(script_.end(), values.begin(), values.end());
}

std::vector<int> ScriptedRandom::sizes() const {
    std::vector<int> out;
    for (int e : events_)
        if (e != kReseed) out.push_back(e);
    return out;
}

int ScriptedRandom::draw(int n) {
    if (answers_.size() >= kDrawLimit) throw std::runtime_error("too many draws: a redraw loop never ends");
    events_.push_back(n);
    int v = next_ < script_.size() ? script_[next_++] : otherwise_;
    // The highest value is known only now: a draw of 9 answers 8.
    if (v == kHigh) v = n - 1;
    if (v < 0 || v >= n) {
        ADD_FAILURE() << "the script answers " << v << " to a draw from 0 to " << n - 1 << " (draw "
                      << answers_.size() + 1 << ")";
        // After reporting the failure, the nearest valid value keeps the test running: 12 for a
        // draw of 9 becomes 8.
        v = v < 0 ? 0 : n - 1;
    }
    answers_.push_back(v);
    return v;
}

std::string describe(const std::vector<int>& events) {
    std::string out;
    for (int e : events) {
        if (!out.empty()) out += ' ';
        out += e == kReseed ? "R" : std::to_string(e);
    }
    return out;
}

}  // namespace tvx::test
