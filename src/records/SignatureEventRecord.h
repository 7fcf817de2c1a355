#pragma once

#include "core/Instant.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One signature made on a document, written as a new signed copy. A signature
// that is only drawn has no certificate, level, certification or timestamp.
struct SignatureEventRecord {
    std::string id;
    std::string documentId;
    // The signed copy, relative to the store folder.
    std::string signedPath;
    // Absent for a drawn signature, and once the certificate is deleted.
    std::optional<std::string> certificateId;
    bool visible = false;
    // Where a visible signature stands: its page from 1, and its rectangle as
    // a JSON object with "x", "y", "w" and "h".
    std::optional<std::int64_t> page;
    std::optional<std::string> bboxJson;
    // The timestamp authority and the SHA-256 of its token, when there is one.
    std::optional<std::string> tsaUrl;
    std::optional<std::string> tsaTokenSha256;
    Instant signedAt;
    std::optional<std::string> reason;
    std::optional<std::string> location;
    // "B-B" or "B-T".
    std::optional<std::string> level;
    // The certification's permission level, 1 to 3.
    std::optional<std::int64_t> docmdp;

    // A signature with every optional absent.
    static SignatureEventRecord create(std::string id, std::string documentId,
                                       std::string signedPath, bool visible, Instant signedAt);

    bool operator==(const SignatureEventRecord&) const = default;

    static constexpr std::string_view databaseTableName = "signature_event";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(SignatureEventRecord, id),
                          RZ_COLUMN(SignatureEventRecord, documentId),
                          RZ_COLUMN(SignatureEventRecord, signedPath),
                          RZ_COLUMN(SignatureEventRecord, certificateId),
                          RZ_COLUMN(SignatureEventRecord, visible),
                          RZ_COLUMN(SignatureEventRecord, page),
                          RZ_COLUMN(SignatureEventRecord, bboxJson),
                          RZ_COLUMN(SignatureEventRecord, tsaUrl),
                          RZ_COLUMN(SignatureEventRecord, tsaTokenSha256),
                          RZ_COLUMN(SignatureEventRecord, signedAt),
                          RZ_COLUMN(SignatureEventRecord, reason),
                          RZ_COLUMN(SignatureEventRecord, location),
                          RZ_COLUMN(SignatureEventRecord, level),
                          RZ_COLUMN(SignatureEventRecord, docmdp)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(SignatureEventRecord, id)};
    }
};

} // namespace rz
