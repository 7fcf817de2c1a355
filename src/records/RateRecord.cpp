/*
 * Hands a stored row's fields to ExchangeRate, which reads the text.
 */
#include "records/RateRecord.h"

namespace rz {

std::optional<ExchangeRate> RateRecord::exchangeRate() const {
    return ExchangeRate::fromText(base, quote, rate, date, source);
}

} // namespace rz
