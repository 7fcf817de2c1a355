#pragma once

// Kept to C++17 in its source, which includes qpdf's headers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace rz {

// What a full PDF reader (qpdf) makes of a file's newest revision: a second
// opinion on the text reader's findings before an update is appended.
namespace PDFNewestRevision {

struct Facts {
    // The reader opened the file, repairing it if it had to.
    bool opens = false;
    bool encrypted = false;
    // The newest revision's cross-reference section is a stream.
    bool crossReferenceStream = false;
    // The object number of the newest trailer's /Root.
    std::optional<std::int64_t> root;
};

Facts read(std::string_view bytes);

} // namespace PDFNewestRevision
} // namespace rz
