// SPDX-License-Identifier: GPL-3.0-or-later
// The console backend of the tests: a virtual clock, keys with arrival times and a record of
// every screen drawn. The virtual clock counts whole milliseconds; a deadline in nanoseconds
// is taken at the millisecond it falls in or after.
//
// The program runs on a thread of its own and the test on the main thread, strictly taking
// turns: whenever the program would block for a key that has not arrived (or, on request, at
// the start of a timed wait), it hands the turn to the test, which reads the screen, types and
// hands it back. Waits never sleep: they move the virtual clock on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/picture_layout.h"

namespace tvx {

// Thrown on the program thread when the test ends while the program still waits.
struct DriverShutdown {};

class VirtualBackend : public Backend {
public:
    struct Present {
        std::int64_t atMs;
        TextScreen screen;
    };
    struct PictureShown {
        std::int64_t atMs;
        Picture picture;
        // The picture's texts as an 80x25 terminal showing it in symbols writes them.
        std::vector<PictureTextCell> textCells;
    };
    enum class Pause { None, WaitingForKey, Sleeping, WaitingForRoom, Finished };

    VirtualBackend();

    // Backend, called on the program thread.
    void present(const TextScreen& screen) override;
    void waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) override;
    void sleepUntil(std::int64_t deadlineNs) override;
    std::int64_t nowNs() override;
    std::int64_t nowMs() const { return now_; }
    LocalTime localTime() override;
    std::uint64_t seed() override;
    void setNumLock(bool on) override;
    int pendingSignal() override;
    bool canShowPictures() override { return pictureSupport_ && pictureRoom_; }
    void waitForPictureRoom() override;
    void showPicture(const Picture& picture) override;
    void removePicture() override;

    // Test side. These are called only while the program does not run.
    void queueKey(std::uint8_t code, std::int64_t atMs);
    void setSignal(int sig) { signal_ = sig; }
    // The wall-clock time of day at virtual time 0.
    void setClock(const LocalTime& t);
    // The seed the next reseed takes; the reseeds after it count on from there.
    void setNextSeed(std::uint64_t seed) { seedCounter_ = seed; }
    void setStopAtSleeps(bool stop) { stopAtSleeps_ = stop; }
    std::int64_t sleepDeadline() const { return sleepDeadline_; }
    const std::vector<Present>& presents() const { return presents_; }
    // Off unless a test turns it on, so that the whole program starts without its title.
    void setPictureSupport(bool on) { pictureSupport_ = on; }
    // A terminal too small for pictures until the test makes room.
    void setPictureRoom(bool room) { pictureRoom_ = room; }
    const std::vector<PictureShown>& pictures() const { return pictures_; }
    // The times at which the picture was taken away again.
    const std::vector<std::int64_t>& pictureRemovals() const { return pictureRemovals_; }
    bool numLock() const { return numLock_; }
    std::int64_t time() const { return now_; }
    void advance(std::int64_t ms) { now_ += ms; }
    Pause pause() const { return pause_; }
    std::size_t pendingKeys() const { return scheduled_.size(); }

    // Turn-taking between the two threads.
    void waitForFirstTurn();  // program thread: before the program's function starts
    void resumeProgram();     // test: run the program until it pauses again
    void programFinished();   // program thread: its function has returned
    void requestShutdown();   // test: make the paused program unwind

private:
    struct Scheduled {
        std::int64_t atMs;
        std::uint8_t code;
    };
    void yieldToTest(Pause why);
    bool takeArrived(std::deque<std::uint8_t>& keys);

    std::mutex mutex_;
    std::condition_variable turn_;
    bool programTurn_ = false;
    bool shutdown_ = false;
    Pause pause_ = Pause::None;

    std::int64_t now_ = 0;
    std::vector<Scheduled> scheduled_;  // in arrival order
    std::vector<Present> presents_;
    std::vector<PictureShown> pictures_;
    std::vector<std::int64_t> pictureRemovals_;
    bool pictureSupport_ = false;
    bool pictureRoom_ = true;
    LocalTime clockAtZero_{2026, 12, 21, 1, 9, 0, 0, 0};
    std::uint64_t seedCounter_ = 0x5EED;
    bool numLock_ = false;
    bool stopAtSleeps_ = false;
    std::int64_t sleepDeadline_ = 0;
    int signal_ = 0;
};

}  // namespace tvx
