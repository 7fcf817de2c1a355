/*
 * Reads files through POSIX descriptors, either whole in one call or piece by piece through an
 * object that keeps the file open. Reads interrupted by a signal are retried, and failures leave
 * through throwFileError, which needs errno's value before another call can change it.
 */
#include "store/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {

void throwFileError(const std::filesystem::path& file, const char* what, int error) {
    throw std::filesystem::filesystem_error(what, file,
                                            std::error_code(error, std::generic_category()));
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throwFileError(file, "cannot open", errno);
    }
    std::vector<std::uint8_t> bytes;
    // Room for the whole file at once: growing by doubling would copy it
    // again and again, each time into fresh memory.
    struct stat status {};
    // The size is only a hint for the reservation: the loop below reads until end of file, so a
    // file that grows, or reports size 0, is still read to its end.
    if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        adviseLargeBuffer(bytes.data(), bytes.capacity());
    }
    std::vector<std::uint8_t> piece(1 << 20);
    for (;;) {
        const ssize_t n = ::read(descriptor, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // close may overwrite errno, so the read's error is kept first.
            const int saved = errno;
            ::close(descriptor);
            throwFileError(file, "cannot read", saved);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + n);
    }
    ::close(descriptor);
    return bytes;
}

// lstat does not follow a symbolic link, so the link itself counts. Any failure, a forbidden
// folder included, reads as nothing there.
bool somethingAt(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0;
}

void adviseLargeBuffer(std::uint8_t* data, std::size_t size) {
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    if (size < 4 * hugePage) {
        return;
    }
    // Start rounds up and end rounds down, so only 2 MiB pages lying wholly inside the buffer are
    // advised. A 10 MiB buffer at address 3 MiB ends at 13 MiB, and the range from 4 to 12 MiB is
    // advised.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(hugePage - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

// file_ is declared before descriptor_ and so is initialised first; open reads its path from
// there, not from the moved parameter.
FileReading::FileReading(std::filesystem::path file)
    : file_(std::move(file)), descriptor_(::open(file_.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) {
        throwFileError(file_, "cannot open", errno);
    }
}

FileReading::~FileReading() {
    ::close(descriptor_);
}

std::int64_t FileReading::size() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
        throwFileError(file_, "cannot read", errno);
    }
    return static_cast<std::int64_t>(status.st_size);
}

void FileReading::fill(std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(descriptor_, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throwFileError(file_, "cannot read", errno);
        }
        // End of file sets no errno, so EIO is given explicitly.
        if (n == 0) {
            throwFileError(file_, "ended while it was read", EIO);
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace rz
