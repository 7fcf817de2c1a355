#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A note the owner or the accountant wrote about a document. After it is
// written only `resolved` changes; no operation deletes a note.
struct AnnotationRecord {
    enum class Role { owner, accountant };

    std::string id;
    std::string documentId;
    // The display name of the profile that wrote it.
    std::string author;
    Role role;
    // Trimmed and never empty.
    std::string text;
    bool resolved = false;
    // A document's notes are listed oldest first.
    Instant createdAt;

    // A note not yet resolved.
    static AnnotationRecord create(std::string id, std::string documentId, std::string author,
                                   Role role, std::string text, Instant createdAt);

    bool operator==(const AnnotationRecord&) const = default;

    static constexpr std::string_view databaseTableName = "annotation";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(AnnotationRecord, id),       RZ_COLUMN(AnnotationRecord, documentId),
            RZ_COLUMN(AnnotationRecord, author),   RZ_COLUMN(AnnotationRecord, role),
            RZ_COLUMN(AnnotationRecord, text),     RZ_COLUMN(AnnotationRecord, resolved),
            RZ_COLUMN(AnnotationRecord, createdAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(AnnotationRecord, id)};
    }
};

std::string_view toRaw(AnnotationRecord::Role role);

template <>
std::optional<AnnotationRecord::Role> fromRaw<AnnotationRecord::Role>(std::string_view raw);

template <>
std::span<const AnnotationRecord::Role> allCases<AnnotationRecord::Role>();

} // namespace rz
