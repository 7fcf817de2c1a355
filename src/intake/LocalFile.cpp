#include "intake/LocalFile.h"

#include "intake/IngestItem.h"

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
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

std::vector<std::uint8_t> LocalFile::read(const std::filesystem::path& file, std::int64_t limit,
                                          Links links) {
    // Not blocking on open: a pipe swapped in for the file must not wait for
    // a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (links == Links::refuse) {
        flags |= O_NOFOLLOW;
    }
    const FileDescriptor descriptor{::open(file.c_str(), flags)};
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
    // One byte beyond the size seen: a file that grew shows it at once.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (static_cast<std::int64_t>(got) > limit) {
                throw IngestError(IngestError::Case::tooLarge);
            }
            bytes.resize(
                std::min<std::size_t>(bytes.size() * 2, static_cast<std::size_t>(limit) + 1));
        }
        const ssize_t n = ::read(descriptor.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw std::system_error(errno, std::generic_category(), "read");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (static_cast<std::int64_t>(got) > limit) {
        throw IngestError(IngestError::Case::tooLarge);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace rz
