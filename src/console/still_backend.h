// SPDX-License-Identifier: GPL-3.0-or-later
// A backend on which a program runs without anybody at it: no key arrives, a wait ends at once
// at its deadline, and the seeds count up from a fixed start, so that what runs on it comes out
// the same every time (the icon drawn from the title, the fuzz targets).
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>

#include "console/console.h"

namespace tvx {

class StillBackend : public Backend {
public:
    explicit StillBackend(std::uint64_t seedsAfter = 0) : seed_(seedsAfter) {}

    void present(const TextScreen&) override {}
    void waitForKeys(std::deque<std::uint8_t>&, std::int64_t deadlineNs) override { sleepUntil(deadlineNs); }
    void sleepUntil(std::int64_t deadlineNs) override { now_ = std::max(now_, deadlineNs); }
    std::int64_t nowNs() override { return now_; }
    LocalTime localTime() override { return {}; }
    std::uint64_t seed() override { return ++seed_; }
    void setNumLock(bool) override {}
    int pendingSignal() override { return 0; }

private:
    std::int64_t now_ = 0;
    std::uint64_t seed_;
};

}  // namespace tvx
