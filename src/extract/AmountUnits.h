#pragma once

#include "core/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz::Extractor {

// An amount as the reader holds it ("1234.56", "-5.95") in minor units of
// `currency`.
struct AmountUnits {
    std::int64_t minor = 0;
    // Printed with more decimals than the currency has: rounded half to even.
    bool rounded = false;
    // The amount as it is now held, "31.00"; differs from the read text only
    // when it was rounded.
    std::string text;
};

// Absent for a text that is no amount or does not fit in minor units.
std::optional<AmountUnits> amountUnits(std::string_view text, const Currency& currency);

} // namespace rz::Extractor
