#pragma once

#include "core/LocalDate.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace rz {

// The near-duplicate index entry of one document: the values by which the
// intake recognises a paper it has already seen under another file. Written
// once with its document and never changed.
struct DocumentFingerprintRecord {
    std::string documentId;
    std::optional<std::string> vendorNorm;
    std::optional<std::string> docNumberNorm;
    std::optional<std::int64_t> totalMinor;
    // The document's currency code as plain text.
    std::optional<std::string> currency;
    std::optional<LocalDate> docDate;
    // A document kind's raw text, kept as plain text: any text reads.
    std::string kind;
    // The sketch of the first page's text (see shinglesText).
    std::optional<std::string> shingles;
    // The paper calls itself a copy.
    bool markedCopy = false;

    bool operator==(const DocumentFingerprintRecord&) const = default;

    static constexpr std::string_view databaseTableName = "document_fingerprint";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(DocumentFingerprintRecord, documentId),
                          RZ_COLUMN(DocumentFingerprintRecord, vendorNorm),
                          RZ_COLUMN(DocumentFingerprintRecord, docNumberNorm),
                          RZ_COLUMN(DocumentFingerprintRecord, totalMinor),
                          RZ_COLUMN(DocumentFingerprintRecord, currency),
                          RZ_COLUMN(DocumentFingerprintRecord, docDate),
                          RZ_COLUMN(DocumentFingerprintRecord, kind),
                          RZ_COLUMN(DocumentFingerprintRecord, shingles),
                          RZ_COLUMN(DocumentFingerprintRecord, markedCopy)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(DocumentFingerprintRecord, documentId)};
    }
};

// The stored form of a sketch: the numbers in decimal, in order, joined by
// single spaces; an empty sketch is the empty text.
std::string shinglesText(std::span<const std::uint32_t> sketch);
// The numbers of a stored sketch: pieces between spaces, empty pieces and
// pieces that are not a decimal number within 32 bits skipped; absent text
// reads as no numbers.
std::vector<std::uint32_t> shinglesFromText(const std::optional<std::string>& text);

} // namespace rz
