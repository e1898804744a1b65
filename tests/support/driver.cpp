// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/cp437.h"

namespace tvx::test {

// Runs a program on its own thread against the virtual console, in a temporary directory of its
// own. start() launches the thread and gives it the first turn; after that the input methods queue
// keys with a virtual arrival time and resume() lets the program run on. Its exit value or
// exception is kept until exitCode() or rethrowFailure() asks for it.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvorex-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // mkdtemp has replaced the X's in place, so the pattern is now the real path.
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away the owner's rights; the error code keeps the destructor from
    // throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

Driver::Driver() : console_(backend_), session_(console_, dir_.path()) {}

Driver::~Driver() {
    if (thread_.joinable()) {
        // A program still waiting would never return, and join() would block.
        if (!finished()) backend_.requestShutdown();
        thread_.join();
    }
}

void Driver::start(std::function<int(Session&)> fn) {
    thread_ = std::thread([this, fn = std::move(fn)] {
        try {
            backend_.waitForFirstTurn();
            exitCode_ = fn(session_);
        } catch (const DriverShutdown&) {
        } catch (...) {
            // An exception leaving the thread function would end the whole test process.
            failure_ = std::current_exception();
        }
        backend_.programFinished();
    });
    backend_.resumeProgram();
}

void Driver::queueAt(std::int64_t atMs, std::string_view utf8) {
    for (char c : utf8ToCp437(utf8)) backend_.queueKey(static_cast<std::uint8_t>(c), atMs);
}

void Driver::queueCodesAt(std::int64_t atMs, std::initializer_list<int> codes) {
    for (int c : codes) backend_.queueKey(static_cast<std::uint8_t>(c), atMs);
}

void Driver::type(std::string_view utf8, std::int64_t delayMs) {
    queueAt(now() + delayMs, utf8);
    resume();
}

void Driver::typeLine(std::string_view utf8) {
    queueAt(now(), utf8);
    queueCodesAt(now(), {key::kReturn});
    resume();
}

void Driver::typeEach(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        // Continuation bytes have the form 10xxxxxx: "ß" is C3 9F, and 9F & C0 gives 80, so length
        // becomes 2.
        while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
            ++length;
        // A carriage return has no character of its own in CP437: it is the key.
        if (utf8[at] == '\r') {
            press(key::kReturn);
        } else {
            type(utf8.substr(at, length));
        }
        at += length;
    }
}

void Driver::press(std::initializer_list<int> codes, std::int64_t delayMs) {
    queueCodesAt(now() + delayMs, codes);
    resume();
}

void Driver::resume() {
    if (!finished()) backend_.resumeProgram();
}

void Driver::signal(int sig) {
    backend_.setSignal(sig);
    resume();
}

void Driver::makeRoomForPictures() {
    backend_.setPictureRoom(true);
    resume();
}

const TextScreen& Driver::screen() const {
    static const TextScreen blank;
    // The reference points into the list of presents; fetch it again after the program has run on.
    return presents().empty() ? blank : presents().back().screen;
}

int Driver::exitCode() const {
    // EXPECT does not stop here, so an unfinished program yields -1.
    EXPECT_TRUE(finished()) << "the program has not finished";
    rethrowFailure();
    return exitCode_.value_or(-1);
}

void Driver::rethrowFailure() const {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace tvx::test
