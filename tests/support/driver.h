// SPDX-License-Identifier: GPL-3.0-or-later
// The test driver: runs the program on the virtual console like a person would use it.
//
//   Driver d;                           // a fresh session in its own temporary directory
//   d.start([](Session& s) { return runProgram(s); });
//   expectText(d.screen(), 32, 4, "H A U P T M E N U E");
//   d.press(27);                        // Esc; the program runs until it waits again
//   d.type("J");
//
// The program runs until it waits for a key that has not arrived; waits for time move the
// virtual clock on at once. Every screen drawn is kept, with the time it was drawn.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "console/virtual_backend.h"
#include "shell/session.h"

namespace tvx::test {

// A temporary directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A session on the virtual console without a program thread, for code that never waits, in
// `dir` (the working directory unless given).
struct BareSession {
    explicit BareSession(std::filesystem::path dir = ".") : session(console, std::move(dir)) {}
    VirtualBackend backend;
    Console console{backend};
    Session session;
};

class Driver {
public:
    Driver();
    ~Driver();

    Session& session() { return session_; }
    VirtualBackend& backend() { return backend_; }
    const std::filesystem::path& dir() const { return dir_.path(); }

    // Runs fn(session) on the program thread until it first waits for a key or ends.
    void start(std::function<int(Session&)> fn);

    // Keys arriving now (or after `delayMs`), then the program runs until it waits again.
    // type() takes UTF-8 text ("ß" becomes 225); press() takes PC codes (0, 72 is Up).
    void type(std::string_view utf8, std::int64_t delayMs = 0);
    void typeLine(std::string_view utf8);  // the text and Return
    // Each character as a key of its own, the program running until it waits after every one,
    // as a person types at a prompt ("\r" is Return).
    void typeEach(std::string_view utf8);
    void press(std::initializer_list<int> codes, std::int64_t delayMs = 0);
    void press(int code) { press({code}); }
    // Keys that arrive at a given virtual time, without running the program.
    void queueAt(std::int64_t atMs, std::string_view utf8);
    void queueCodesAt(std::int64_t atMs, std::initializer_list<int> codes);
    // Lets the program run on (after queueAt, or when it stopped at a sleep).
    void resume();
    // Stops the program at the start of every timed wait as well.
    void stopAtSleeps(bool stop) { backend_.setStopAtSleeps(stop); }
    // Delivers a signal the way the terminal backend reports one.
    void signal(int sig);
    // The terminal, too small for pictures until now, is made large enough.
    void makeRoomForPictures();

    // What the terminal shows now: the screen of the last present.
    const TextScreen& screen() const;
    const std::vector<VirtualBackend::Present>& presents() const { return backend_.presents(); }
    std::int64_t now() const { return backend_.time(); }

    bool finished() const { return backend_.pause() == VirtualBackend::Pause::Finished; }
    bool waitingForKey() const { return backend_.pause() == VirtualBackend::Pause::WaitingForKey; }
    bool sleeping() const { return backend_.pause() == VirtualBackend::Pause::Sleeping; }
    bool waitingForRoom() const { return backend_.pause() == VirtualBackend::Pause::WaitingForRoom; }
    // The value fn returned; fails the test if the program has not finished.
    int exitCode() const;
    // An exception the program ended with (RuntimeError and the like), rethrown.
    void rethrowFailure() const;
    bool failed() const { return static_cast<bool>(failure_); }

private:
    TempDir dir_;
    VirtualBackend backend_;
    Console console_;
    Session session_;
    std::thread thread_;
    std::optional<int> exitCode_;
    std::exception_ptr failure_;
};

}  // namespace tvx::test
