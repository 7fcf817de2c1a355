#pragma once

#include "core/Money.h"

#include <string>
#include <string_view>

namespace rz {

// The fixed amount texts, identical on every machine: assembled from the
// exact minor units alone, with no locale or number formatter involved.
namespace MoneyFormat {

// The signed amount with `grouping` between groups of three integer digits
// (none when empty) and `decimal` before exactly minorUnits decimals.
std::string digits(const Money& money, std::string_view grouping, std::string_view decimal);

// 1 234,56 EUR
std::string french(const Money& money);
// 1 234,56
std::string frenchNumber(const Money& money);
// €1,234.56, $1,234.56, £1,234.56; other codes after the digits: 1,234.56 CHF
std::string english(const Money& money);

} // namespace MoneyFormat
} // namespace rz
