#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// One mailbox as the server lists it.
struct Folder {
    // Decoded from modified UTF-7.
    std::string name;
    // As the server sent them (\HasNoChildren, \Sent, ...), in their order.
    std::vector<std::string> attributes;
    // The hierarchy delimiter; absent when the server sent NIL.
    std::optional<std::string> delimiter;

    // False when an attribute is \Noselect or \NonExistent, in any case.
    bool selectable() const;
    // The first special-use attribute (\All, \Archive, \Drafts, \Flagged,
    // \Junk, \Sent, \Trash) lower-cased; absent when there is none.
    std::optional<std::string> specialUse() const;

    bool operator==(const Folder&) const = default;
};

// A closed range of UIDs.
struct UIDRange {
    std::uint32_t lower = 0;
    std::uint32_t upper = 0;

    bool operator==(const UIDRange&) const = default;
};

// The counters of one folder.
struct FolderInfo {
    std::int64_t exists = 0;
    // 0 when the server gave none.
    std::uint32_t uidValidity = 0;
    std::uint32_t uidNext = 0;
    std::optional<std::uint64_t> highestModseq;
    // UIDs expunged since the resume point, in the order reported.
    std::vector<UIDRange> vanished;

    bool operator==(const FolderInfo&) const = default;
};

} // namespace rz
