/*
 * Gives a ZIP archive two places to go: a file written through a POSIX descriptor, or a byte
 * vector in memory. The file output tracks its own offset and owns its descriptor until close() or
 * destruction.
 */
#include "export/ZipOutput.h"

#include "store/FileBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace rz {

FileZipOutput::FileZipOutput(const std::filesystem::path& file) : file_(file) {
    descriptor_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        throwFileError(file, "cannot create", errno);
    }
}

FileZipOutput::~FileZipOutput() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void FileZipOutput::write(std::span<const std::uint8_t> bytes) {
    // ::write may take only part of the bytes, so the loop goes on from `done`.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ::ssize_t n = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwFileError(file_, "cannot write", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    offset_ += bytes.size();
}

void FileZipOutput::close() {
    if (descriptor_ < 0) {
        return;
    }
    const int descriptor = descriptor_;
    // Cleared before closing, so neither the destructor nor a second call closes it again, even
    // after a failure.
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        throwFileError(file_, "cannot close", errno);
    }
}

void DataZipOutput::write(std::span<const std::uint8_t> bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

} // namespace rz
