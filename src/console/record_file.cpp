#include "console/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tvx {

int ioErrorNumber(int e, int fallback) {
    switch (e) {
        case ENOENT: return ioerror::kFileNotFound;
        case ENOTDIR: return ioerror::kPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return ioerror::kAccessDenied;
        case EBADF: return ioerror::kFileNotOpen;
        default: return fallback;
    }
}

namespace {

// Closes the descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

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

Bytes joined(const std::vector<Bytes>& records) {
    Bytes all;
    for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
    return all;
}

}  // namespace

RecordFile::RecordFile(std::filesystem::path path, std::size_t recordSize)
    : path_(std::move(path)), recordSize_(recordSize) {}

bool RecordFile::exists() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void RecordFile::create(const std::vector<Bytes>& records) const {
    Fd f{::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (f.fd < 0) fail(ioerror::kAccessDenied, "Anlegen von", path_);
    Bytes all = joined(records);
    writeAll(f.fd, all.data(), all.size(), 0, path_);
    if (::fsync(f.fd) != 0) fail(ioerror::kDiskWrite, "Schreiben in", path_);
}

RecordReadResult RecordFile::readAll(std::size_t maxRecords) const {
    RecordReadResult result;
    // Non-blocking, so that a pipe or device in the file's place cannot stop the program here.
    Fd f{::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) {
        result.code = ioErrorNumber(errno, ioerror::kDiskRead);
        return result;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.code = ioerror::kAccessDenied;
        return result;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    result.fileRecords = size / recordSize_;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(result.fileRecords, maxRecords));
    Bytes all(wanted * recordSize_);
    std::size_t got = 0;
    while (got < all.size()) {
        ssize_t n = ::read(f.fd, all.data() + got, all.size() - got);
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
    Fd f{::open(path_.c_str(), O_WRONLY | O_CLOEXEC)};
    if (f.fd < 0) fail(ioerror::kFileNotFound, "Öffnen von", path_);
    writeAll(f.fd, record.data(), record.size(), static_cast<off_t>(index * recordSize_), path_);
    if (::fsync(f.fd) != 0) fail(ioerror::kDiskWrite, "Schreiben in", path_);
}

void RecordFile::truncate(std::uint64_t keep) const {
    if (::truncate(path_.c_str(), static_cast<off_t>(keep * recordSize_)) != 0)
        fail(ioerror::kDiskWrite, "Kürzen von", path_);
}

void RecordFile::replace(const std::vector<Bytes>& records) const {
    std::filesystem::path temp = path_;
    temp += ".neu";
    {
        Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (f.fd < 0) fail(ioerror::kAccessDenied, "Anlegen von", temp);
        Bytes all = joined(records);
        writeAll(f.fd, all.data(), all.size(), 0, temp);
        if (::fsync(f.fd) != 0) fail(ioerror::kDiskWrite, "Schreiben in", temp);
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        errno = e;
        fail(ioerror::kDiskWrite, "Umbenennen von", temp);
    }
}

void createEmptyTextFile(const std::filesystem::path& path) {
    Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (f.fd < 0) fail(ioerror::kAccessDenied, "Anlegen von", path);
}

void appendToTextFile(const std::filesystem::path& path, std::string_view bytes) {
    Fd f{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)};
    if (f.fd < 0) fail(ioerror::kFileNotOpen, "Öffnen von", path);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(f.fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(ioerror::kDiskWrite, "Schreiben in", path);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace tvx
