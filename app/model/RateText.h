#pragma once

#include "core/Decimal.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz::RateText {

// An exchange rate's value as the interface writes numbers: the decimal mark
// of the interface locale (a comma in French) and its digits ("0,0917").
std::string shown(const Decimal& value);

// A rate typed in any of the forms `shown` writes, or with a point: the plain
// decimal text an ExchangeRate reads ("0.0917"). Spaces and grouping marks
// are dropped and a comma is the decimal mark; none when nothing is left.
std::optional<std::string> plain(std::string_view typed);

} // namespace rz::RateText
