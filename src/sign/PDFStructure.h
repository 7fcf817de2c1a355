#pragma once

#include "sign/DER.h"
#include "sign/PAdESFailure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The small reader of a PDF that signing needs before it appends an
// incremental update: where the last cross-reference section starts, the
// trailer's object count, the catalog, the leaf pages in order, /Info and
// /ID. It never reads the cross-reference table and never follows /Prev: the
// trailer and every object are found by searching the file, always taking the
// last definition, which is the newest one in a file with incremental
// updates. All searches look for ASCII tokens in the file's bytes.
struct PDFStructure {
    struct Object {
        // The generation is always taken as 0.
        std::int64_t number = 0;
        // The inside of the object's dictionary without "<<" and ">>",
        // trimmed of white space.
        std::string body;

        bool operator==(const Object&) const = default;
    };

    // Where a dictionary stands: the offset of its "<<" and the offset just
    // after its closing ">>".
    struct Range {
        std::size_t begin = 0;
        std::size_t end = 0;

        bool operator==(const Range&) const = default;
    };

    // A page tree is read down to this depth (the root is at depth 0) ...
    static constexpr int deepestPageNode = 31;
    // ... and at most this many of its nodes are read.
    static constexpr std::size_t pageNodeBudget = 250'000;

    // The offset after the last "startxref": where the newest
    // cross-reference section starts.
    std::int64_t startxref = 0;
    // The last trailer's /Size.
    std::int64_t size = 0;
    Object catalog;
    // The leaves of the page tree, depth first; never empty.
    std::vector<Object> pages;
    std::optional<std::int64_t> info;
    // The last trailer's /ID array as written, from "[" through "]".
    std::optional<std::string> id;

    bool operator==(const PDFStructure&) const = default;

    // Reads the file, keeping none of its bytes but the objects above, so
    // that a signer of a large file holds it only once. Throws
    // PAdES::Failure: notAPDF when the bytes do not begin with "%PDF",
    // structure with the detail of what could not be read. A file whose
    // newest revision is a cross-reference stream, and an encrypted file, are
    // refused as well: an update written on them would be broken or would
    // publish decrypted objects.
    static PDFStructure read(DER::ByteView bytes);

    // The body of the last definition of the object, or nothing.
    static std::optional<std::string> object(std::int64_t number, std::string_view text);
    // The inside of the array the last definition of the object holds,
    // without its brackets and trimmed; nothing when that object is no array
    // or the array does not close before the object ends.
    static std::optional<std::string> array(std::int64_t number, std::string_view text);
    // The dictionary's body with the array that `key` names by reference
    // written in its place, " [" and its inside "]", as `text` last defines
    // that array: the body unchanged when the key names no reference, nothing
    // when the reference names no array.
    static std::optional<std::string> inlinedArray(std::string body, std::string_view key,
                                                   std::string_view text);
    // The first complete dictionary that begins at or after `from`.
    static std::optional<Range> dictionaryRange(std::string_view text, std::size_t from);
    // The inside of that dictionary, trimmed.
    static std::optional<std::string> dictionary(std::string_view text, std::size_t from);
    // The whole number written after the key's first occurrence.
    static std::optional<std::int64_t> integer(std::string_view key, std::string_view text);
    // The object number of the indirect reference written after the key.
    static std::optional<std::int64_t> reference(std::string_view key, std::string_view text);
    // The leaf objects below the page-tree node, in order. Each node is read
    // once: a node that a /Kids array names again, or that names an ancestor,
    // adds nothing further.
    static std::vector<Object> pageList(std::int64_t node, std::string_view text, int depth = 0);
};

namespace PAdES {
// Hexadecimal digits to the bytes they spell; other bytes are skipped and a
// last unpaired digit is dropped.
DER::Bytes hexDecode(std::string_view digits);
} // namespace PAdES

} // namespace rz
