#pragma once

#include "core/Money.h"

#include <cstdint>
#include <limits>

namespace rz {

// Products of amounts (an amount times a share, a tolerance, a rate) are taken
// in 128 bits, where a product of two 64-bit amounts always fits; only a
// result that must be stored as an amount comes back to 64 bits.
__extension__ typedef __int128 WideAmount;

inline bool fitsAmount(WideAmount value) {
    return value <= std::numeric_limits<std::int64_t>::max() &&
           value >= std::numeric_limits<std::int64_t>::min();
}

// The amount of a wide result, refused when it does not fit.
inline std::int64_t narrowedAmount(WideAmount value) {
    if (!fitsAmount(value)) {
        throw MoneyError::overflow();
    }
    return static_cast<std::int64_t>(value);
}

inline WideAmount wideMagnitude(WideAmount value) {
    return value < 0 ? -value : value;
}

} // namespace rz
