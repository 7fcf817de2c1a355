/*
 * Names dropped data and writes it as files into a fresh inbox folder. One table of MIME types
 * decides both which data is taken and which extension a bare name receives. Writing creates each
 * file exclusively and numbers a name that is already there. Any failure discards the folder and
 * is thrown on, so a caller gets all the files or none.
 */
#include "Shell/DropInbox.h"

#include "sources/DroppedFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace rz {
namespace {

namespace fs = std::filesystem;

struct DropTypeExtension {
    std::string_view type;
    std::string_view extension;
};

// A type added here is also taken as a document at once, since documentTypes() is built from this
// table.
constexpr DropTypeExtension dropTypeExtensions[] = {
    {"application/pdf", ".pdf"}, {"image/jpeg", ".jpg"},      {"image/png", ".png"},
    {"image/heic", ".heic"},     {"image/tiff", ".tiff"},     {"text/csv", ".csv"},
    {"message/rfc822", ".eml"},  {"application/zip", ".zip"}, {"application/xml", ".xml"},
    {"text/xml", ".xml"},
};

// The error is passed in rather than read from errno, which a close() on the way may have changed.
[[noreturn]] void throwDropWriteError(const fs::path& path, int error) {
    throw fs::filesystem_error("cannot write the dropped data", path,
                               std::error_code(error, std::generic_category()));
}

// "name 2.pdf" for the second file called "name.pdf".
std::string dropNumberedName(const std::string& name, int number) {
    // The last dot counts, so "a.tar.gz" becomes "a.tar 2.gz". A dot in first place starts no
    // extension.
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    // Cut again, because the number makes the name longer.
    return DirectSavePromise::safeFileName(stem + " " + std::to_string(number) + extension);
}

// A write may take fewer bytes than offered: if 4,096 of 10,000 go through, the next one starts at
// offset 4,096. An interrupted call is repeated. The caller keeps the descriptor and closes it on
// failure.
void dropWriteAll(int file, const std::vector<std::uint8_t>& bytes, const fs::path& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t more = ::write(file, bytes.data() + written, bytes.size() - written);
        if (more < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwDropWriteError(path, errno);
        }
        written += static_cast<std::size_t>(more);
    }
}

} // namespace

const std::vector<std::string_view>& DropInbox::documentTypes() {
    static const std::vector<std::string_view> types = [] {
        std::vector<std::string_view> all;
        for (const auto& entry : dropTypeExtensions) {
            all.push_back(entry.type);
        }
        return all;
    }();
    return types;
}

// The comparison is exact: "image/PNG" or "text/csv;charset=utf-8" does not match.
bool DropInbox::takesType(std::string_view mimeType) {
    const auto& types = documentTypes();
    return std::find(types.begin(), types.end(), mimeType) != types.end();
}

std::string DropInbox::fileName(std::string_view proposed, std::string_view mimeType) {
    std::string name = DirectSavePromise::safeFileName(proposed);
    // "scan" sent as image/png becomes "scan.png", while "scan.jpg" keeps its name whatever the
    // type says.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        return name;
    }
    for (const auto& entry : dropTypeExtensions) {
        if (entry.type == mimeType) {
            return DirectSavePromise::safeFileName(name + std::string(entry.extension));
        }
    }
    return name;
}

DropDelivery DropInbox::write(const std::vector<DroppedData>& items, const fs::path& root) {
    DropDelivery delivery;
    // Stands outside the try block: if no folder could be made, there is none to discard.
    delivery.folder = DroppedFiles::makeInbox(root);
    try {
        // Files are created relative to this descriptor, so they land in this very folder even if
        // its path comes to mean another one.
        const int folder =
            ::open(delivery.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) {
            throwDropWriteError(delivery.folder, errno);
        }
        for (const DroppedData& item : items) {
            // Numbers are added to this first name, giving "a 2.pdf" and then "a 3.pdf", not "a 2
            // 3.pdf".
            const std::string first = fileName(item.proposedName, item.mimeType);
            std::string name = first;
            int file = -1;
            // The name never holds a "/" and is never "." or "..": openat
            // creates it inside the folder, and never through a link.
            for (int number = 2; file < 0; ++number) {
                // O_EXCL makes the check for an existing name and the creation one step, so no
                // existing file is overwritten.
                file = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                // Only a taken name is worth another try. The first try runs with number 2, so the
                // last name tried ends in " 10000".
                if (file < 0 && (errno != EEXIST || number > 10'000)) {
                    const int error = errno;
                    ::close(folder);
                    throwDropWriteError(delivery.folder / name, error);
                }
                if (file < 0) {
                    name = dropNumberedName(first, number);
                }
            }
            const fs::path path = delivery.folder / name;
            try {
                dropWriteAll(file, item.bytes, path);
            } catch (...) {
                ::close(file);
                ::close(folder);
                throw;
            }
            // Some file systems report a failed write only on closing, so this counts as a write
            // error too.
            if (::close(file) != 0) {
                const int error = errno;
                ::close(folder);
                throwDropWriteError(path, error);
            }
            delivery.files.push_back(path);
        }
        ::close(folder);
    } catch (...) {
        // Both descriptors are closed by now on the paths that throw write errors; the files
        // already finished go with the folder.
        DroppedFiles::discard(delivery.folder, root);
        throw;
    }
    return delivery;
}

} // namespace rz
