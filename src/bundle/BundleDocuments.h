#pragma once

#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/FieldRecord.h"
#include "records/PeriodRecord.h"
#include "records/VendorRecord.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Connection;
struct Snapshot;

// "documents.json": the machine-readable list of what a bundle hands over,
// enough to rebuild its documents as a store on the accountant's computer.
struct BundleDocuments {
    // One row of the document search index.
    struct Text {
        std::string documentId;
        std::optional<std::string> vendor{};
        std::optional<std::string> counterparty{};
        std::optional<std::string> docNumber{};
        std::optional<std::string> subject{};
        std::optional<std::string> text{};
        std::optional<std::string> notes{};
        bool operator==(const Text&) const = default;
    };
    // Where a document's file lies in the bundle, and its SHA-256.
    struct File {
        std::string path;
        std::string sha256;
        bool operator==(const File&) const = default;
    };
    // What a reader looks at before anything else.
    struct Header {
        std::optional<std::string> format{};
        std::optional<std::int64_t> storeVersion{};
    };

    static constexpr std::string_view formatName = "rizozazez.bundle.documents";
    // The version this program writes; a list of a later version is refused.
    static constexpr std::int64_t currentStoreVersion = 3;

    std::string format{formatName};
    std::int64_t storeVersion = currentStoreVersion;
    std::string bundleId;
    std::string appVersion;
    EntityRecord entity;
    // The handed-over period, or a span's own period record.
    PeriodRecord period;
    std::vector<CategoryRecord> categories{};
    std::vector<VendorRecord> vendors{};
    std::vector<DocumentRecord> documents{};
    std::vector<FieldRecord> fields{};
    std::vector<Text> text{};
    // By document id.
    std::map<std::string, File> files{};
    // A span's periods; absent for a period or a supplement.
    std::optional<std::vector<PeriodRecord>> periods{};

    // The list of a snapshot's scope as JSON, read inside the caller's read on
    // `connection`: the documents' current fields and search text. Throws the
    // database's errors.
    static std::vector<std::uint8_t> make(const Snapshot& snapshot,
                                          const std::map<std::string, File>& files,
                                          std::string_view bundleId, std::string_view appVersion,
                                          Connection& connection);

    // Pretty-printed JSON with every object's members in ascending order.
    std::vector<std::uint8_t> encode() const;

    // The header of bytes that are a JSON object; absent for anything else.
    static std::optional<Header> header(std::span<const std::uint8_t> bytes);
    // The whole list; throws DataCorrupted when it does not read as one.
    static BundleDocuments decode(std::span<const std::uint8_t> bytes);
};

} // namespace rz
