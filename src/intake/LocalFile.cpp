#include "intake/LocalFile.h"

#include "intake/IngestItem.h"
#include "store/Hashing.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {
namespace {

struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int opened) : fd(opened) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The file opened for reading, when it is a regular file no larger than
// `limit`; its size in `size`.
FileDescriptor opened(const std::filesystem::path& file, std::int64_t limit, LocalFile::Links links,
                      std::int64_t& size) {
    // Not blocking on open: a pipe swapped in for the file must not wait for
    // a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (links == LocalFile::Links::refuse) {
        flags |= O_NOFOLLOW;
    }
    FileDescriptor descriptor(::open(file.c_str(), flags));
    if (descriptor.fd < 0) {
        throw std::system_error(errno, std::generic_category(), "open");
    }
    struct stat info {};
    if (::fstat(descriptor.fd, &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "fstat");
    }
    if (!S_ISREG(info.st_mode)) {
        throw std::system_error(EINVAL, std::generic_category(), "not a regular file");
    }
    if (info.st_size > limit) {
        throw IngestError(IngestError::Case::tooLarge);
    }
    size = info.st_size;
    return descriptor;
}

// Reads up to `count` bytes, again after an interruption; 0 at the end.
std::size_t readSome(int fd, std::uint8_t* into, std::size_t count) {
    while (true) {
        const ssize_t n = ::read(fd, into, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::system_error(errno, std::generic_category(), "read");
        }
        return static_cast<std::size_t>(n);
    }
}

} // namespace

LocalFile::Digested LocalFile::digest(const std::filesystem::path& file, std::int64_t limit,
                                      Links links, std::size_t piece) {
    std::int64_t size = 0;
    const FileDescriptor descriptor = opened(file, limit, links, size);
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(piece, 1));
    Hashing::Sha256 digest;
    std::int64_t got = 0;
    while (const std::size_t n = readSome(descriptor.fd, bytes.data(), bytes.size())) {
        got += static_cast<std::int64_t>(n);
        // A file that grows past the limit while it is read.
        if (got > limit) {
            throw IngestError(IngestError::Case::tooLarge);
        }
        digest.update(std::span<const std::uint8_t>(bytes.data(), n));
    }
    return {got, digest.hexDigest()};
}

std::vector<std::uint8_t> LocalFile::read(const std::filesystem::path& file, std::int64_t limit,
                                          Links links) {
    std::int64_t size = 0;
    const FileDescriptor descriptor = opened(file, limit, links, size);
    // One byte beyond the size seen: a file that grew shows it at once.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (static_cast<std::int64_t>(got) > limit) {
                throw IngestError(IngestError::Case::tooLarge);
            }
            bytes.resize(
                std::min<std::size_t>(bytes.size() * 2, static_cast<std::size_t>(limit) + 1));
        }
        const std::size_t n = readSome(descriptor.fd, bytes.data() + got, bytes.size() - got);
        if (n == 0) {
            break;
        }
        got += n;
    }
    if (static_cast<std::int64_t>(got) > limit) {
        throw IngestError(IngestError::Case::tooLarge);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace rz
