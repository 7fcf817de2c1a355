#pragma once

#include "core/Instant.h"
#include "records/Record.h"
#include "records/VATTreatment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A supplier known to one business, found again by its normalized name.
struct VendorRecord {
    std::string id;
    std::string entityId;
    // As read from a document or typed.
    std::string name;
    // `normalize(name)`: the key by which a business's vendors are found.
    std::string normalizedName;
    std::optional<std::string> vatNumber;
    std::optional<std::string> country;
    std::optional<std::string> defaultCategoryId;
    std::optional<VATTreatment> defaultVatTreatment;
    // The owner trusts the vendor: its documents may be approved automatically.
    bool autoApprove = false;
    // Documents seen from the vendor.
    std::int64_t seenCount;
    std::optional<Instant> firstSeen;
    std::optional<Instant> lastSeen;

    // A new vendor with its normalized name, not auto-approved, never seen.
    static VendorRecord create(std::string id, std::string entityId, std::string name,
                               std::optional<std::string> country,
                               std::optional<std::string> defaultCategoryId,
                               std::optional<VATTreatment> defaultVatTreatment);

    // The vendor-name normal form: case and diacritics folded (locale
    // independent), split at every Unicode White_Space character, the non-empty
    // pieces joined by one space. Punctuation, digits, symbols and legal-form
    // words stay as they are. Never fails; ill-formed UTF-8 reads as U+FFFD.
    static std::string normalize(std::string_view name);
    // The same folding of case and diacritics with white space left as it is,
    // for texts that are searched inside rather than matched whole.
    static std::string fold(std::string_view text);

    bool operator==(const VendorRecord&) const = default;

    static constexpr std::string_view databaseTableName = "vendor";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(VendorRecord, id),
                          RZ_COLUMN(VendorRecord, entityId),
                          RZ_COLUMN(VendorRecord, name),
                          RZ_COLUMN(VendorRecord, normalizedName),
                          RZ_COLUMN(VendorRecord, vatNumber),
                          RZ_COLUMN(VendorRecord, country),
                          RZ_COLUMN(VendorRecord, defaultCategoryId),
                          RZ_COLUMN(VendorRecord, defaultVatTreatment),
                          RZ_COLUMN(VendorRecord, autoApprove),
                          RZ_COLUMN(VendorRecord, seenCount),
                          RZ_COLUMN(VendorRecord, firstSeen),
                          RZ_COLUMN(VendorRecord, lastSeen)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(VendorRecord, id)}; }
};

} // namespace rz
