// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/record_file.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "console/unique_fd.h"

namespace tvx {

int ioErrorNumber(int e, int fallback) {
    switch (e) {
        case ENOENT: return ioerror::kFileNotFound;
        case ENOTDIR: return ioerror::kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ELOOP:  // a symbolic link where a file was expected
        case ENXIO:  // a pipe nobody reads
            return ioerror::kAccessDenied;
        case EBADF: return ioerror::kFileNotOpen;
        default: return fallback;
    }
}

namespace {

[[noreturn]] void fail(int fallback, const std::string& what, const std::filesystem::path& path) {
    int e = errno;
    throw RuntimeError(ioErrorNumber(e, fallback), what + " " + path.filename().string());
}

void writeAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset,
              const std::filesystem::path& path) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(ioerror::kDiskWrite, "Schreiben in", path);
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
}

// A text file opened for writing by its own name only: a symbolic link planted in its place
// (in a shared folder, say) is refused rather than followed to the file it points at, and a
// pipe or device there neither blocks the program nor is written to.
UniqueFd openTextFile(const std::filesystem::path& path, int flags, int fallback, const char* what) {
    UniqueFd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0644)};
    if (!f) fail(fallback, what, path);
    struct stat st {};
    if (::fstat(f.get(), &st) != 0) fail(fallback, what, path);
    if (!S_ISREG(st.st_mode)) {
        errno = EACCES;
        fail(fallback, what, path);
    }
    return f;
}

// A plain file of the program's opened for reading by its own name, without blocking on a pipe
// or device in its place: throws RuntimeError when there is none to read.
UniqueFd openOldFile(const std::filesystem::path& path, struct stat& st) {
    UniqueFd old{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (!old) fail(ioerror::kFileNotFound, "Öffnen von", path);
    if (::fstat(old.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EACCES;
        fail(ioerror::kAccessDenied, "Öffnen von", path);
    }
    return old;
}

Bytes joined(const std::vector<Bytes>& records) {
    Bytes all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

// The six characters mkostemp makes unique.
constexpr std::string_view kUniqueTemplate = "XXXXXX";

// The permissions the process's umask leaves of `mode`, as open would give a new file. The
// umask can only be read by setting it, so it is read where the kernel shows it.
mode_t maskedMode(mode_t mode) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        char* end = nullptr;
        const unsigned long mask = line.starts_with("Umask:") ? std::strtoul(line.c_str() + 6, &end, 8) : 0;
        if (end != nullptr && end != line.c_str() + 6) return mode & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mode & ~mask;
}

// A new file beside a file, under a name nobody else has, removed again unless it has been
// renamed into place.
class Temporary {
public:
    // mkostemp makes the name unique and creates it exclusively, so that nothing already there,
    // a planted symbolic link included, is ever opened. !made() when no file can be made.
    explicit Temporary(const std::filesystem::path& beside) {
        std::string name = beside.string();
        name.append(kTemporaryMarker).append(kUniqueTemplate);
        file_.reset(::mkostemp(name.data(), O_CLOEXEC));
        if (file_) path_ = std::move(name);
    }
    ~Temporary() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool made() const { return !path_.empty(); }
    int fd() const { return file_.get(); }
    // Closes the file, reporting a failed close: a file system may only now find it cannot
    // store what was written.
    bool close() { return ::close(file_.release()) == 0; }
    // Renames it to `target`: false, and it is removed still, when it cannot be.
    bool renameTo(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

private:
    UniqueFd file_;
    std::string path_;
};

// The first half of a whole-file write: `content` in a temporary file beside `path`, synced and
// given the old file's mode and owner (`old`, when there was one). False, having made nothing,
// when no temporary file can be made; throws RuntimeError, the temporary file removed, when a
// later step fails.
bool writeTemporary(const std::filesystem::path& path, const Bytes& content, const struct stat* old,
                    Temporary& temp) {
    if (!temp.made()) return false;
    // A failure names the file the user knows, not the temporary one.
    writeAll(temp.fd(), content.data(), content.size(), 0, path);
    // mkostemp makes the file for its owner alone; a new file gets the mode open would give it.
    if (::fchmod(temp.fd(), old != nullptr ? old->st_mode & 07777 : maskedMode(0666)) != 0)
        fail(ioerror::kAccessDenied, "Anlegen von", path);
    // Only root can give a file away; anyone else writes their own files anyway.
    if (old != nullptr && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        [[maybe_unused]] int ignored = ::fchown(temp.fd(), old->st_uid, old->st_gid);
    }
    if (::fsync(temp.fd()) != 0) fail(ioerror::kDiskWrite, "Schreiben in", path);
    if (!temp.close()) fail(ioerror::kDiskWrite, "Schreiben in", path);
    return true;
}

// The second half: the temporary file renamed over `path`, and the rename itself synced.
void putInPlace(Temporary& temp, const std::filesystem::path& path) {
    if (!temp.renameTo(path)) fail(ioerror::kDiskWrite, "Umbenennen nach", path);
    // The rename itself must reach the disk too, or a power cut could bring back the old file.
    const UniqueFd dir{::open(path.parent_path().empty() ? "." : path.parent_path().c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir) ::fsync(dir.get());
}

// Writes `content` as the whole file `path`: into a temporary file beside it, then renamed over
// it. Returns false, having changed nothing, when no temporary file can be made (and there is
// an old file to fall back on); throws RuntimeError, the temporary file removed, when a later
// step fails.
bool writeBeside(const std::filesystem::path& path, const Bytes& content, const struct stat* old) {
    Temporary temp(path);
    if (!writeTemporary(path, content, old, temp)) {
        if (old == nullptr) fail(ioerror::kAccessDenied, "Anlegen von", path);
        return false;
    }
    putInPlace(temp, path);
    return true;
}

// Gives the file at `from` the name `to`, but never in place of anything that has that name:
// false then. Where the file system cannot rename that way, a hard link is just as exclusive
// (the old name is written anew right after anyway).
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        if (::link(from.c_str(), to.c_str()) == 0) return true;
        if (errno == EEXIST) return false;
    }
    fail(ioerror::kDiskWrite, "Umbenennen nach", to);
}

}  // namespace

bool writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

RecordFile::RecordFile(std::filesystem::path path, std::size_t recordSize)
    : path_(std::move(path)), recordSize_(recordSize) {}

void RecordFile::create(const std::vector<Bytes>& records) const {
    writeBeside(path_, joined(records), nullptr);
}

RecordReadResult RecordFile::readAll(std::size_t maxRecords, Access access) const {
    RecordReadResult result;
    // Non-blocking, so that a pipe or device in the file's place cannot stop the program here.
    // A file to be written is taken by its own name only: a link planted in its place counts
    // as unreadable, so that nothing is ever written through it.
    int mode = access == Access::ReadWrite ? O_RDWR | O_NOFOLLOW : O_RDONLY;
    const UniqueFd f{::open(path_.c_str(), mode | O_NONBLOCK | O_CLOEXEC)};
    if (!f) {
        result.code = ioErrorNumber(errno, ioerror::kDiskRead);
        return result;
    }
    struct stat st {};
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.code = ioerror::kAccessDenied;
        return result;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    result.fileRecords = size / recordSize_;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(result.fileRecords, maxRecords));
    Bytes all(wanted * recordSize_);
    std::size_t got = 0;
    while (got < all.size()) {
        ssize_t n = ::read(f.get(), all.data() + got, all.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.code = ioErrorNumber(errno, ioerror::kDiskRead);
            return result;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i + recordSize_ <= got; i += recordSize_)
        result.records.emplace_back(all.begin() + static_cast<long>(i),
                                    all.begin() + static_cast<long>(i + recordSize_));
    // An empty file, a torn last record or a file that shrank while read: a short read.
    bool wholeFile = size > 0 && size % recordSize_ == 0;
    if (!wholeFile || result.records.size() < wanted) result.code = ioerror::kDiskRead;
    return result;
}

void RecordFile::writeRecord(std::uint64_t index, const Bytes& record) const {
    const UniqueFd f{::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (!f) fail(ioerror::kFileNotFound, "Öffnen von", path_);
    writeAll(f.get(), record.data(), record.size(), static_cast<off_t>(index * recordSize_), path_);
    if (::fsync(f.get()) != 0) fail(ioerror::kDiskWrite, "Schreiben in", path_);
}

void RecordFile::truncate(std::uint64_t keep) const {
    const UniqueFd f{::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (!f || ::ftruncate(f.get(), static_cast<off_t>(keep * recordSize_)) != 0)
        fail(ioerror::kDiskWrite, "Kürzen von", path_);
}

void RecordFile::rewriteFront(const std::vector<Bytes>& records) const {
    Bytes content = joined(records);
    struct stat st {};
    const UniqueFd old = openOldFile(path_, st);
    // The bytes behind the rewritten records belong to nobody here: they stay as they are.
    const std::size_t front = content.size();
    for (std::uint8_t buffer[4096];;) {
        ssize_t n = ::pread(old.get(), buffer, sizeof buffer, static_cast<off_t>(content.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(ioerror::kDiskRead, "Lesen von", path_);
        if (n == 0) break;
        content.insert(content.end(), buffer, buffer + n);
    }
    if (writeBeside(path_, content, &st)) return;
    // No file can be made beside it: the records go over the old ones, the rest stays.
    const UniqueFd f{::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (!f) fail(ioerror::kAccessDenied, "Öffnen von", path_);
    writeAll(f.get(), content.data(), front, 0, path_);
    if (::fsync(f.get()) != 0) fail(ioerror::kDiskWrite, "Schreiben in", path_);
}

bool RecordFile::archiveAndCut(const std::filesystem::path& archive, std::uint64_t keep) const {
    struct stat st {};
    const UniqueFd old = openOldFile(path_, st);
    Bytes front(keep * recordSize_);
    std::size_t got = 0;
    while (got < front.size()) {
        ssize_t n = ::pread(old.get(), front.data() + got, front.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(ioerror::kDiskRead, "Lesen von", path_);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    front.resize(got);
    // The cut file is ready before the old one moves: whatever fails, no name is left empty but
    // for a moment between two renames.
    Temporary cut(path_);
    if (!writeTemporary(path_, front, &st, cut)) fail(ioerror::kAccessDenied, "Anlegen von", path_);
    if (!renameWithoutReplacing(path_, archive)) return false;
    putInPlace(cut, path_);
    return true;
}

void removeStaleTemporaries(const std::filesystem::path& directory, const std::vector<std::string>& names) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& entry = it->path();
        std::string file = entry.filename().string();
        for (const std::string& name : names) {
            bool temporary = file.size() == name.size() + kTemporaryMarker.size() + kUniqueTemplate.size() &&
                             file.starts_with(name) &&
                             file.substr(name.size(), kTemporaryMarker.size()) == kTemporaryMarker;
            if (temporary || file == name + ".neu") {
                // Only files: a directory of that name was not made by the program.
                struct stat st {};
                if (::lstat(entry.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(entry.c_str());
            }
        }
    }
}

void createEmptyTextFile(const std::filesystem::path& path) {
    openTextFile(path, O_TRUNC, ioerror::kAccessDenied, "Anlegen von");
}

void appendToTextFile(const std::filesystem::path& path, std::string_view bytes) {
    const UniqueFd f = openTextFile(path, O_APPEND, ioerror::kFileNotOpen, "Öffnen von");
    if (!writeFully(f.get(), bytes)) fail(ioerror::kDiskWrite, "Schreiben in", path);
}

}  // namespace tvx
