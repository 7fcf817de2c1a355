#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One business, the unit whose books the store keeps.
struct EntityRecord {
    std::string id;
    std::string name;
    std::optional<std::string> legalName;
    // ISO 3166-1 two-letter code.
    std::string country;
    Currency baseCurrency;
    std::optional<std::string> vatNumber;
    // 1 to 12.
    std::int64_t fiscalYearStartMonth;
    // The VAT scheme as JSON text, kept unchanged; absent for a business not
    // registered for VAT.
    std::optional<std::string> vatScheme;
    std::optional<std::string> accountantContactId;
    std::optional<std::string> defaultCertificateId;
    bool archived = false;
    // Whether the accountant may close and reopen periods, or only the owner.
    bool accountantMayClose = false;
    // Set once the business is deleted; lists of businesses leave such rows out.
    std::optional<Instant> deletedAt;
    Instant createdAt;

    // A new business: not archived, the accountant may close periods, no
    // default certificate, not deleted.
    static EntityRecord create(std::string id, std::string name,
                               std::optional<std::string> legalName, std::string country,
                               Currency baseCurrency, std::optional<std::string> vatNumber,
                               std::int64_t fiscalYearStartMonth,
                               std::optional<std::string> vatScheme,
                               std::optional<std::string> accountantContactId, Instant createdAt);

    bool operator==(const EntityRecord&) const = default;

    static constexpr std::string_view databaseTableName = "entity";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(EntityRecord, id),
                          RZ_COLUMN(EntityRecord, name),
                          RZ_COLUMN(EntityRecord, legalName),
                          RZ_COLUMN(EntityRecord, country),
                          RZ_COLUMN(EntityRecord, baseCurrency),
                          RZ_COLUMN(EntityRecord, vatNumber),
                          RZ_COLUMN(EntityRecord, fiscalYearStartMonth),
                          RZ_COLUMN(EntityRecord, vatScheme),
                          RZ_COLUMN(EntityRecord, accountantContactId),
                          RZ_COLUMN(EntityRecord, defaultCertificateId),
                          RZ_COLUMN(EntityRecord, archived),
                          RZ_COLUMN(EntityRecord, accountantMayClose),
                          RZ_COLUMN(EntityRecord, deletedAt),
                          RZ_COLUMN(EntityRecord, createdAt)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(EntityRecord, id)}; }
};

} // namespace rz
