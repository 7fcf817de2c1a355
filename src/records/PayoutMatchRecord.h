#pragma once

#include "core/Currency.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// The part of one payout that pays one issued invoice. Inserted when the two
// are matched and deleted when the match is undone, never changed in place.
struct PayoutMatchRecord {
    std::string payoutId;
    std::string issuedInvoiceId;
    // In minor units of the payout's currency.
    std::int64_t amountMinor;
    // How much of the invoice the part settles, in `invoiceCurrency`; readers
    // adding up what an invoice received fall back to `amountMinor` without it.
    std::optional<std::int64_t> invoiceAmountMinor;
    std::optional<Currency> invoiceCurrency;
    // The conversion difference booked as a fee on the payout's document, in
    // the payout's currency; taken back when the match is undone.
    std::optional<std::int64_t> conversionFeeMinor;

    bool operator==(const PayoutMatchRecord&) const = default;

    static constexpr std::string_view databaseTableName = "payout_match";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(PayoutMatchRecord, payoutId),
                          RZ_COLUMN(PayoutMatchRecord, issuedInvoiceId),
                          RZ_COLUMN(PayoutMatchRecord, amountMinor),
                          RZ_COLUMN(PayoutMatchRecord, invoiceAmountMinor),
                          RZ_COLUMN(PayoutMatchRecord, invoiceCurrency),
                          RZ_COLUMN(PayoutMatchRecord, conversionFeeMinor)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(PayoutMatchRecord, payoutId),
                          RZ_COLUMN(PayoutMatchRecord, issuedInvoiceId)};
    }
};

} // namespace rz
