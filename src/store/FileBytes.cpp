#include "store/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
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
    std::vector<std::uint8_t> piece(1 << 20);
    for (;;) {
        const ssize_t n = ::read(descriptor, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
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

bool somethingAt(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0;
}

} // namespace rz
