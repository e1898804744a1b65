// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/virtual_backend.h"

#include <algorithm>
#include <chrono>

namespace tvx {

// Plays the console for a program thread, with a counter as its clock and a sorted list as its
// keyboard. A wait delivers keys that are due, moves the counter on, or gives the turn to the test
// through yieldToTest; resumeProgram gives it back. The mutex guards the turn, while the clock,
// keys and records have no lock and rely on one thread pausing while the other works. The program
// thread begins with waitForFirstTurn and ends with programFinished.
VirtualBackend::VirtualBackend() = default;

void VirtualBackend::present(const TextScreen& screen) { presents_.push_back({now_, screen}); }

bool VirtualBackend::takeArrived(std::deque<std::uint8_t>& keys) {
    // The list is sorted by time, so the first key still in the future ends the search.
    std::size_t n = 0;
    while (n < scheduled_.size() && scheduled_[n].atMs <= now_) keys.push_back(scheduled_[n++].code);
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<long>(n));
    return n > 0;
}

namespace {
// Rounds up so that no wait ends early: 1 ns becomes 1 ms, 2'000'000 ns stays 2 ms. A negative
// value passes through, which waitForKeys takes as no deadline.
std::int64_t msAtOrAfter(std::int64_t ns) { return ns < 0 ? ns : (ns + 999'999) / 1'000'000; }
}  // namespace

void VirtualBackend::waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) {
    const std::int64_t deadlineMs = msAtOrAfter(deadlineNs);
    for (;;) {
        // Looking for keys before the deadline lets a key that arrives exactly at the deadline
        // still be delivered.
        if (takeArrived(keys) || signal_ != 0) return;
        if (deadlineMs >= 0 && deadlineMs <= now_) return;
        // At time 100 with a key at 250, a deadline of 300 moves the clock to 250 and the next
        // pass takes the key; a deadline of 200 stops the clock at 200 and leaves the key
        // scheduled.
        if (!scheduled_.empty() && (deadlineMs < 0 || scheduled_.front().atMs <= deadlineMs)) {
            now_ = scheduled_.front().atMs;
            continue;
        }
        if (deadlineMs >= 0) {
            now_ = deadlineMs;
            return;
        }
        yieldToTest(Pause::WaitingForKey);
    }
}

void VirtualBackend::sleepUntil(std::int64_t deadlineNs) {
    const std::int64_t deadlineMs = msAtOrAfter(deadlineNs);
    if (stopAtSleeps_ && deadlineMs > now_) {
        sleepDeadline_ = deadlineMs;
        yieldToTest(Pause::Sleeping);
        // A signal set during the pause ends the sleep early, with the clock where the test left
        // it.
        if (signal_ != 0) return;
    }
    // The test may have advanced the clock past the deadline, and time must not run backwards.
    now_ = std::max(now_, deadlineMs);
}

std::int64_t VirtualBackend::nowNs() { return now_ * 1'000'000; }

LocalTime VirtualBackend::localTime() {
    using namespace std::chrono;
    // Calendar arithmetic carries over midnight, month and year: 31 December 23:59:59.00 plus 1500
    // ms gives 1 January 00:00:00.50. The weekday is worked out from the resulting date, not from
    // clockAtZero_.
    sys_days day = year_month_day{year{clockAtZero_.year}, month{static_cast<unsigned>(clockAtZero_.month)},
                                  std::chrono::day{static_cast<unsigned>(clockAtZero_.day)}};
    auto start = day + hours{clockAtZero_.hour} + minutes{clockAtZero_.minute} +
                 seconds{clockAtZero_.second} + milliseconds{clockAtZero_.hundredths * 10};
    auto t = start + milliseconds{now_};
    sys_days today = floor<days>(t);
    year_month_day ymd{today};
    hh_mm_ss hms{floor<milliseconds>(t - today)};
    LocalTime lt;
    lt.year = static_cast<int>(ymd.year());
    lt.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    lt.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    lt.dayOfWeek = static_cast<int>(weekday{today}.c_encoding());
    lt.hour = static_cast<int>(hms.hours().count());
    lt.minute = static_cast<int>(hms.minutes().count());
    lt.second = static_cast<int>(hms.seconds().count());
    lt.hundredths = static_cast<int>(hms.subseconds().count() / 10);
    return lt;
}

std::uint64_t VirtualBackend::seed() { return seedCounter_++; }

void VirtualBackend::setNumLock(bool on) { numLock_ = on; }

int VirtualBackend::pendingSignal() { return signal_; }

void VirtualBackend::waitForPictureRoom() {
    if (!pictureSupport_ || pictureRoom_) return;
    const std::int64_t from = now_;
    while (!pictureRoom_ && signal_ == 0) yieldToTest(Pause::WaitingForRoom);
    // Keys typed at the notice are dropped, as the terminal backend drops them.
    std::erase_if(scheduled_, [&](const Scheduled& k) { return k.atMs >= from && k.atMs <= now_; });
}

void VirtualBackend::showPicture(const Picture& picture) {
    const PictureLayout symbols =
        pictureLayoutFor(kScreenColumns, kScreenRows, 0, 0, false, picture.width, picture.height);
    pictures_.push_back({now_, picture, pictureTextCells(picture, symbols)});
}

void VirtualBackend::removePicture() { pictureRemovals_.push_back(now_); }

void VirtualBackend::queueKey(std::uint8_t code, std::int64_t atMs) {
    // upper_bound places a key behind those with the same time, so they arrive in the order they
    // were queued.
    auto pos = std::upper_bound(scheduled_.begin(), scheduled_.end(), atMs,
                                [](std::int64_t t, const Scheduled& s) { return t < s.atMs; });
    scheduled_.insert(pos, {atMs, code});
}

void VirtualBackend::setClock(const LocalTime& t) { clockAtZero_ = t; }

void VirtualBackend::yieldToTest(Pause why) {
    std::unique_lock lock(mutex_);
    pause_ = why;
    programTurn_ = false;
    turn_.notify_all();
    // Waiting releases the mutex, which lets the test run; the condition keeps a spurious wake-up
    // from resuming the program.
    turn_.wait(lock, [this] { return programTurn_; });
    pause_ = Pause::None;
    if (shutdown_) throw DriverShutdown{};
}

void VirtualBackend::waitForFirstTurn() {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [this] { return programTurn_; });
    if (shutdown_) throw DriverShutdown{};
}

void VirtualBackend::resumeProgram() {
    std::unique_lock lock(mutex_);
    // A finished program would never give the turn back, and the test would wait forever.
    if (pause_ == Pause::Finished) return;
    programTurn_ = true;
    turn_.notify_all();
    turn_.wait(lock, [this] { return !programTurn_; });
}

void VirtualBackend::programFinished() {
    std::unique_lock lock(mutex_);
    pause_ = Pause::Finished;
    programTurn_ = false;
    turn_.notify_all();
}

void VirtualBackend::requestShutdown() {
    // Set before resuming, so the program thread finds it on waking and throws DriverShutdown. The
    // call returns once that thread hands the turn back, which after unwinding takes
    // programFinished.
    shutdown_ = true;
    resumeProgram();
}

}  // namespace tvx
