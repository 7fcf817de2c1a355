/*
 * Builds the record of a new business from the caller's values and fixes the starting state of the
 * rest.
 */
#include "records/EntityRecord.h"

#include <utility>

namespace rz {

EntityRecord EntityRecord::create(std::string id, std::string name,
                                  std::optional<std::string> legalName, std::string country,
                                  Currency baseCurrency, std::optional<std::string> vatNumber,
                                  std::int64_t fiscalYearStartMonth,
                                  std::optional<std::string> vatScheme,
                                  std::optional<std::string> accountantContactId,
                                  Instant createdAt) {
    // Designated initializers must follow the declaration order of the members, so a field moved
    // in the struct has to move here too. The month is stored as given, so the caller keeps it
    // within 1 to 12.
    return EntityRecord{.id = std::move(id),
                        .name = std::move(name),
                        .legalName = std::move(legalName),
                        .country = std::move(country),
                        .baseCurrency = baseCurrency,
                        .vatNumber = std::move(vatNumber),
                        .fiscalYearStartMonth = fiscalYearStartMonth,
                        .vatScheme = std::move(vatScheme),
                        .accountantContactId = std::move(accountantContactId),
                        .defaultCertificateId = std::nullopt,
                        .archived = false,
                        .accountantMayClose = true,
                        .deletedAt = std::nullopt,
                        .createdAt = createdAt};
}

} // namespace rz
