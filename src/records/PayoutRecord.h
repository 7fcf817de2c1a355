#pragma once

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One payout of a payment provider or a bank to the business, read from a
// payout statement or export file.
struct PayoutRecord {
    enum class Provider { stripe, paypal, bank, other };

    std::string id;
    std::string entityId;
    // The statement or export file the payout was read from.
    std::optional<std::string> documentId;
    Provider provider;
    // The period the payout covers.
    std::optional<LocalDate> periodFrom;
    std::optional<LocalDate> periodTo;
    // Collected, kept by the provider and paid out, in `currency`.
    std::optional<std::int64_t> grossMinor;
    std::optional<std::int64_t> feesMinor;
    std::optional<std::int64_t> netMinor;
    std::optional<Currency> currency;
    // The payout's own reference as its statement gives it.
    std::optional<std::string> reference;

    // A payout with only its id, business and provider.
    static PayoutRecord create(std::string id, std::string entityId, Provider provider);

    // An amount of this payout (its gross, fees or net) in its currency;
    // absent unless both are there.
    std::optional<Money> money(const std::optional<std::int64_t>& minor) const;

    bool operator==(const PayoutRecord&) const = default;

    static constexpr std::string_view databaseTableName = "payout";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(PayoutRecord, id),         RZ_COLUMN(PayoutRecord, entityId),
                          RZ_COLUMN(PayoutRecord, documentId), RZ_COLUMN(PayoutRecord, provider),
                          RZ_COLUMN(PayoutRecord, periodFrom), RZ_COLUMN(PayoutRecord, periodTo),
                          RZ_COLUMN(PayoutRecord, grossMinor), RZ_COLUMN(PayoutRecord, feesMinor),
                          RZ_COLUMN(PayoutRecord, netMinor),   RZ_COLUMN(PayoutRecord, currency),
                          RZ_COLUMN(PayoutRecord, reference)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(PayoutRecord, id)}; }
};

std::string_view toRaw(PayoutRecord::Provider provider);

template <>
std::optional<PayoutRecord::Provider> fromRaw<PayoutRecord::Provider>(std::string_view raw);

template <>
std::span<const PayoutRecord::Provider> allCases<PayoutRecord::Provider>();

} // namespace rz
