#pragma once

#include "core/LocalDate.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Days written in the interface language's own way, for the ledger's
// sentences and the duplicate comparison.
namespace Duplicates {

// Writes a day; absent when the day cannot be built in the formatter's
// calendar.
using DayFormatter = std::function<std::optional<std::string>(const LocalDate&)>;

// A formatter for the interface locale's own pattern of `skeleton` (such as
// "dMMM"), Gregorian, in the time zone with that identifier ("UTC"). Absent
// when the interface language is English, or when the locale has no such
// pattern.
std::optional<DayFormatter> localFormat(std::string_view skeleton, std::string_view timeZone);

} // namespace Duplicates

} // namespace rz
