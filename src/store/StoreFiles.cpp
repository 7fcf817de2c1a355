#include "store/FileBytes.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace rz {

namespace {

// Sealed files up to this size are read whole before they are opened.
constexpr std::int64_t wholeReadBytes = 1 << 20;

bool validExtension(std::string_view extension) {
    if (extension.empty() || extension.size() > 10) {
        return false;
    }
    for (char c : extension) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Opened first and asked about only when that fails: a file that is there,
// the usual case, costs no look of its own.
void openReading(std::optional<FileReading>& reading, const std::filesystem::path& file,
                 std::string_view path) {
    try {
        reading.emplace(file);
    } catch (const std::filesystem::filesystem_error&) {
        if (!somethingAt(file)) {
            throw OriginalsError::missing(std::string(path));
        }
        throw;
    }
}

} // namespace

void Store::checkStorePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos ||
        path.find('\\') != std::string_view::npos) {
        throw OriginalsError::invalidPath(std::string(path));
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            throw OriginalsError::invalidPath(std::string(path));
        }
        start = end + 1;
    }
}

std::filesystem::path Store::checkedURL(std::string_view path) const {
    if (!folder_) {
        throw OriginalsError::noStoreFolder();
    }
    checkStorePath(path);
    return *folder_ / std::filesystem::path(std::string(path));
}

std::filesystem::path Store::url(std::string_view path) const {
    return checkedURL(path);
}

bool Store::fileExists(std::string_view path) const {
    if (!folder_) {
        return false;
    }
    return somethingAt(checkedURL(path));
}

void Store::writeFile(std::span<const std::uint8_t> content, std::string_view path) {
    const std::filesystem::path file = checkedURL(path);
    std::filesystem::create_directories(file.parent_path());
    // A link inside the store must not carry a write out of it.
    const auto root = std::filesystem::canonical(*folder_);
    const auto parent = std::filesystem::canonical(file.parent_path());
    const auto relative = parent.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        throw OriginalsError::invalidPath(std::string(path));
    }
    if (somethingAt(file)) {
        throw OriginalsError::alreadyExists(std::string(path));
    }
    const auto fileCipher = cipher();
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        if (errno == EEXIST) {
            throw OriginalsError::alreadyExists(std::string(path));
        }
        throwFileError(file, "cannot create", errno);
    }
    const auto writeAll = [&](std::span<const std::uint8_t> bytes) {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throwFileError(file, "cannot write", n == 0 ? EIO : errno);
            }
            written += static_cast<std::size_t>(n);
        }
    };
    try {
        if (fileCipher) {
            // Sealed chunk by chunk into the file: no sealed copy of the
            // whole content is ever held.
            std::size_t read = 0;
            fileCipher->seal(
                static_cast<std::int64_t>(content.size()),
                [&](std::span<std::uint8_t> buffer) {
                    std::copy_n(content.data() + read, buffer.size(), buffer.data());
                    read += buffer.size();
                },
                writeAll);
        } else {
            writeAll(content);
        }
    } catch (...) {
        // A write refused part way (a full disk, most often) takes its file
        // with it: a cut original at its final name would read as one no
        // record names, and a retry would find the name taken.
        ::close(descriptor);
        ::unlink(file.c_str());
        throw;
    }
    if (::fchmod(descriptor, 0444) != 0) {
        const int saved = errno;
        ::close(descriptor);
        ::unlink(file.c_str());
        throwFileError(file, "cannot make read-only", saved);
    }
    if (::close(descriptor) != 0) {
        const int saved = errno;
        ::unlink(file.c_str());
        throwFileError(file, "cannot write", saved);
    }
}

std::vector<std::uint8_t> Store::readFile(std::string_view path) const {
    const std::filesystem::path file = checkedURL(path);
    const auto fileCipher = cipher();
    if (!fileCipher) {
        if (!somethingAt(file)) {
            throw OriginalsError::missing(std::string(path));
        }
        return readFileBytes(file);
    }
    std::optional<FileReading> reading;
    openReading(reading, file, path);
    const std::int64_t size = reading->size();
    if (size <= wholeReadBytes) {
        // A small file is read in one go and opened in memory: its cost is
        // mostly in the calls that reach it, not in its bytes.
        const std::unique_ptr<std::uint8_t[]> sealed(
            new std::uint8_t[std::max<std::int64_t>(1, size)]);
        reading->fill({sealed.get(), static_cast<std::size_t>(size)});
        return fileCipher->open(
            std::span<const std::uint8_t>(sealed.get(), static_cast<std::size_t>(size)));
    }
    // Opened while it is read: only the plain content is held whole.
    return fileCipher->open(size, [&](std::span<std::uint8_t> buffer) { reading->fill(buffer); });
}

std::optional<std::vector<std::uint8_t>> Store::readFileInto(std::string_view path,
                                                             std::span<std::uint8_t> into) const {
    const std::filesystem::path file = checkedURL(path);
    const auto fileCipher = cipher();
    std::optional<FileReading> reading;
    openReading(reading, file, path);
    const std::int64_t size = reading->size();
    if (!fileCipher) {
        if (size == static_cast<std::int64_t>(into.size())) {
            reading->fill(into);
            return std::nullopt;
        }
        reading.reset();
        return readFileBytes(file);
    }
    if (size > wholeReadBytes) {
        // Opened while it is read, as readFile() does, and then put in place.
        std::vector<std::uint8_t> content =
            fileCipher->open(size, [&](std::span<std::uint8_t> buffer) { reading->fill(buffer); });
        if (content.size() != into.size()) {
            return content;
        }
        std::copy(content.begin(), content.end(), into.begin());
        return std::nullopt;
    }
    // Read in one go and opened in memory, straight into its place.
    const std::unique_ptr<std::uint8_t[]> sealed(new std::uint8_t[std::max<std::int64_t>(1, size)]);
    reading->fill({sealed.get(), static_cast<std::size_t>(size)});
    return fileCipher->openInto(
        std::span<const std::uint8_t>(sealed.get(), static_cast<std::size_t>(size)), into);
}

StoredOriginal Store::saveOriginal(std::span<const std::uint8_t> content,
                                   std::string_view fileExtension, int receivedYear,
                                   std::string_view id) {
    std::string extension;
    for (char c : fileExtension) {
        extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const auto first = extension.find_first_not_of('.');
    extension = first == std::string::npos
                    ? std::string()
                    : extension.substr(first, extension.find_last_not_of('.') - first + 1);
    if (!validExtension(extension)) {
        extension = "bin";
    }
    const std::string path =
        "originals/" + std::to_string(receivedYear) + "/" + std::string(id) + "." + extension;
    writeFile(content, path);
    return {path, Hashing::sha256Hex(content), static_cast<std::int64_t>(content.size())};
}

std::string Store::sha256(std::string_view path) const {
    const std::filesystem::path file = checkedURL(path);
    if (!somethingAt(file)) {
        throw OriginalsError::missing(std::string(path));
    }
    const auto fileCipher = cipher();
    if (!fileCipher) {
        return Hashing::sha256Hex(file);
    }
    Hashing::Sha256 digest;
    FileReading reading(file);
    fileCipher->open(
        reading.size(), [&](std::span<std::uint8_t> buffer) { reading.fill(buffer); },
        [&](std::span<const std::uint8_t> chunk) { digest.update(chunk); });
    return digest.hexDigest();
}

} // namespace rz
