// SPDX-License-Identifier: GPL-3.0-or-later
// The console: screen, keyboard, clock, random generator and the way out on a signal.
//
// The program above this layer sees only Console. A Backend supplies what needs the outside
// world: the terminal (its terminfo entry) in the product, a virtual one in the tests.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/text_screen.h"

namespace tvx {

// PC key codes the program compares against.
namespace key {
inline constexpr int kExtended = 0;  // first read of a key without a character code
inline constexpr int kBackspace = 8;
inline constexpr int kReturn = 13;
inline constexpr int kEsc = 27;
inline constexpr int kSharpS = 225;  // "ß", the unshifted ?-key of a German keyboard
// Second codes of extended keys.
inline constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
inline constexpr int kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kF1 = 59, kF10 = 68;
}  // namespace key

struct LocalTime {
    int year = 2000, month = 1, day = 1, dayOfWeek = 6;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// A text written into a picture: the box its pixels cover, the CP437 text and its colour number.
// A terminal that shows the picture in symbols, which cannot carry letters this small, writes
// the text as character cells over that box instead.
struct PictureText {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    int colour = 0;
    bool operator==(const PictureText&) const = default;
};

// A picture in 16 colours: one colour number per pixel, row by row, the colour each number
// shows as 0xRRGGBB (number 0 is the background), and the texts in it.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::array<std::uint32_t, 16> palette{};
    std::vector<PictureText> texts;
    bool operator==(const Picture&) const = default;
};

// The program was asked to end by SIGINT, SIGQUIT, SIGTERM or SIGHUP. Thrown where the program waits;
// runProgram catches it, saves what is unsaved and ends with 128 + signal.
struct Interrupted {
    int signal;
};

class Backend {
public:
    Backend() = default;
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    // Draws the screen. Called only at the points where the program is about to wait.
    virtual void present(const TextScreen& screen) = 0;
    // Blocks until at least one key has arrived (appending its PC codes to `keys`), the
    // monotonic deadline has passed (deadlineNs < 0: no deadline), or a signal asks the
    // program to end. A deadline that has passed polls without blocking.
    virtual void waitForKeys(std::deque<std::uint8_t>& keys, std::int64_t deadlineNs) = 0;
    // Sleeps until the monotonic deadline without reading keys (they stay buffered).
    virtual void sleepUntil(std::int64_t deadlineNs) = 0;
    // The monotonic clock in nanoseconds; deadlines are kept on it, never rounded.
    virtual std::int64_t nowNs() = 0;
    virtual LocalTime localTime() = 0;
    // A fresh seed; two calls in quick succession must differ.
    virtual std::uint64_t seed() = 0;
    virtual void setNumLock(bool on) = 0;
    // 0, or the signal that asks the program to end.
    virtual int pendingSignal() = 0;

    // Pictures (only the title has one). Whether one can be shown at all; showing one covers
    // the text screen until removePicture takes away every trace of it.
    virtual bool canShowPictures() { return false; }
    // When a picture could be shown but the terminal is too small for it: its too-small notice
    // until it has been made large enough, then the picture shown again. Keys typed at the
    // notice are dropped: they saw no picture. Returns at once when it fits or no picture can
    // be shown at all, and when a signal asks the program to end.
    virtual void waitForPictureRoom() {}
    virtual void showPicture(const Picture&) {}
    virtual void removePicture() {}
};

// Where the draws come from instead of the generator: a test's source can answer the ends of
// every range and see each draw's range and each reseed in order.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number in [0, n - 1], n at least 2: a range of one value is no draw.
    virtual int draw(int n) = 0;
    virtual void reseeded() {}

protected:
    // Copied and moved as the source it is, never through this base.
    RandomSource() = default;
    RandomSource(const RandomSource&) = default;
    RandomSource& operator=(const RandomSource&) = default;
    RandomSource(RandomSource&&) = default;
    RandomSource& operator=(RandomSource&&) = default;
};

class Console {
public:
    explicit Console(Backend& backend);

    TextScreen screen;

    // Keyboard. readKey blocks; keyPressed does not.
    int readKey();
    bool keyPressed();
    // Line input: echo at the cursor in the current colours, Backspace removes the last
    // character, Return ends it (and moves to the next row). At most maxLength characters
    // are taken; further ones are not echoed.
    std::string readLine(std::size_t maxLength = 255);

    // Clock. waitMs counts from the moment the screen it shows has been drawn.
    void waitMs(std::int64_t ms);
    std::int64_t nowMs();
    std::int64_t nowNs();
    LocalTime localTime();

    // Random numbers: uniform in [0, n - 1].
    int random(int n);
    void reseedFromClock();
    // nullptr: the generator again.
    void setRandomSource(RandomSource* source) { randomSource_ = source; }

    void setNumLock(bool on);

    // Draws the screen if it changed since the last present. While a picture is shown the
    // text screen is not drawn.
    void present();

    // A picture in place of the text screen; after removePicture the next present draws the
    // whole text screen again.
    bool canShowPictures();
    void waitForPictureRoom();
    void showPicture(const Picture& picture);
    void removePicture();
    bool pictureShown() const { return pictureShown_; }

    // After the program was told to end: no more drawing, no waiting, and every key read is
    // a Return, so the closing save runs through any notice without a terminal.
    void detach();
    bool detached() const { return detached_; }

private:
    void checkSignal();

    Backend& backend_;
    std::deque<std::uint8_t> keys_;
    TextScreen presented_;
    bool everPresented_ = false;
    bool pictureShown_ = false;
    bool detached_ = false;
    std::mt19937_64 rng_;
    RandomSource* randomSource_ = nullptr;
};

}  // namespace tvx
