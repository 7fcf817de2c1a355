#pragma once

#include "core/Instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The fixed digit forms of times in certificates, signatures and timestamp
// tokens, always in UTC: "yyMMddHHmmss" or "yyyyMMddHHmmss", with or without a
// final "Z". Nothing here depends on the user's zone or locale.
namespace TimeText {

// The instant to the second, its year in two or four digits.
std::string written(Instant instant, int yearDigits, bool zoneLetter);
// The instant the text names when it matches the form exactly: digits only,
// a real day, hours to 23, minutes and seconds to 59. Two-digit years 00 to 49
// are 20xx, 50 to 99 are 19xx.
std::optional<Instant> read(std::string_view text, int yearDigits, bool zoneLetter);

} // namespace TimeText
} // namespace rz
