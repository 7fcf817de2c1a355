#pragma once

#include "core/Instant.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A file made from a document: a copy changed by a PDF tool ("tool"), or a
// file of a received bundle ("export", op "bundle"). A document's stored file
// is never changed in place; every changed copy has its own row.
struct DerivedFileRecord {
    std::string id;
    std::string documentId;
    // Plain text; the table accepts "searchable", "signed", "tool", "thumb"
    // and "export".
    std::string kind;
    // The operation that made the file ("rotate", "split", "bundle", ...).
    std::string op;
    // Relative to the store folder.
    std::string path;
    // 64 lower-case hexadecimal digits.
    std::string sha256;
    std::int64_t bytes;
    // When the file opens as a PDF.
    std::optional<std::int64_t> pageCount;
    // A document's copies are listed newest first.
    Instant createdAt;
    // The operation's parameters as a compact JSON object, absent for an
    // operation without any.
    std::optional<std::string> paramsJson;

    // A copy made by a PDF tool: `kind` is "tool".
    static DerivedFileRecord create(std::string id, std::string documentId, std::string op,
                                    std::string path, std::string sha256, std::int64_t bytes,
                                    std::optional<std::int64_t> pageCount, Instant createdAt,
                                    std::optional<std::string> paramsJson);

    bool operator==(const DerivedFileRecord&) const = default;

    static constexpr std::string_view databaseTableName = "derived_file";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(DerivedFileRecord, id),        RZ_COLUMN(DerivedFileRecord, documentId),
            RZ_COLUMN(DerivedFileRecord, kind),      RZ_COLUMN(DerivedFileRecord, op),
            RZ_COLUMN(DerivedFileRecord, path),      RZ_COLUMN(DerivedFileRecord, sha256),
            RZ_COLUMN(DerivedFileRecord, bytes),     RZ_COLUMN(DerivedFileRecord, pageCount),
            RZ_COLUMN(DerivedFileRecord, createdAt), RZ_COLUMN(DerivedFileRecord, paramsJson)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(DerivedFileRecord, id)};
    }
};

} // namespace rz
