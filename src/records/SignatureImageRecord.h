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

// A saved drawn signature or initials image of a business, kept as a PNG
// file, with the size at which it is placed on a page.
struct SignatureImageRecord {
    enum class Kind { signature, initials };

    std::string id;
    std::string entityId;
    Kind kind;
    std::string label;
    // "signatures/", the id and ".png", relative to the store folder.
    std::string pngPath;
    // The placed size in PDF points, in the image's proportions.
    double widthPt;
    double heightPt;
    Instant createdAt;

    bool operator==(const SignatureImageRecord&) const = default;

    static constexpr std::string_view databaseTableName = "signature_image";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(SignatureImageRecord, id),       RZ_COLUMN(SignatureImageRecord, entityId),
            RZ_COLUMN(SignatureImageRecord, kind),     RZ_COLUMN(SignatureImageRecord, label),
            RZ_COLUMN(SignatureImageRecord, pngPath),  RZ_COLUMN(SignatureImageRecord, widthPt),
            RZ_COLUMN(SignatureImageRecord, heightPt), RZ_COLUMN(SignatureImageRecord, createdAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(SignatureImageRecord, id)};
    }
};

std::string_view toRaw(SignatureImageRecord::Kind kind);

template <>
std::optional<SignatureImageRecord::Kind> fromRaw<SignatureImageRecord::Kind>(std::string_view raw);

template <>
std::span<const SignatureImageRecord::Kind> allCases<SignatureImageRecord::Kind>();

} // namespace rz
