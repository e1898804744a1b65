// SPDX-License-Identifier: GPL-3.0-or-later
// A file descriptor that closes itself: moved, never copied, so no descriptor is closed twice.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tvx {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes what it held (a close interrupted by a signal is not retried: Linux has closed it).
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Both ends of a pipe, each closing itself.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

// A new pipe with pipe2's `flags` (O_CLOEXEC, O_NONBLOCK); both ends invalid, errno set, when none
// can be made.
inline Pipe makePipe(int flags) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, flags) != 0) return {};
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

}  // namespace tvx
