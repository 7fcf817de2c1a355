/*
 * Ties payout providers to their stored text and builds bare payouts, whose integer amounts become
 * money only together with the payout's currency.
 */
#include "records/PayoutRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto payoutProviders = rawTextCases<PayoutRecord::Provider>({
    {PayoutRecord::Provider::stripe, "stripe"},
    {PayoutRecord::Provider::paypal, "paypal"},
    {PayoutRecord::Provider::bank, "bank"},
    {PayoutRecord::Provider::other, "other"},
});

} // namespace

PayoutRecord PayoutRecord::create(std::string id, std::string entityId, Provider provider) {
    // Designated initialisers must keep the order in which the fields are declared.
    return PayoutRecord{.id = std::move(id),
                        .entityId = std::move(entityId),
                        .documentId = std::nullopt,
                        .provider = provider,
                        .periodFrom = std::nullopt,
                        .periodTo = std::nullopt,
                        .grossMinor = std::nullopt,
                        .feesMinor = std::nullopt,
                        .netMinor = std::nullopt,
                        .currency = std::nullopt,
                        .reference = std::nullopt};
}

std::optional<Money> PayoutRecord::money(const std::optional<std::int64_t>& minor) const {
    // Presence is tested, not value: an amount of 0 with a currency gives zero money. The currency
    // is this record's, so `minor` must be one of its own amounts.
    if (!minor || !currency) {
        return std::nullopt;
    }
    return Money{*minor, *currency};
}

RZ_RAW_TEXT_CASES(PayoutRecord::Provider, payoutProviders);

} // namespace rz
