#pragma once

#include "core/LocalDate.h"

#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A day as the screens write it: in English `format` (an ICU pattern such as
// "d MMM yyyy") in British English; otherwise the locale's best pattern for
// `skeleton` ("dMMMyyyy"). Empty when the locale cannot format.
std::string screenDate(const LocalDate& day, std::string_view format, std::string_view skeleton,
                       std::string_view code, std::string_view localeIdentifier);

// A day in the long style of the locale ("5 March 2026", "5 mars 2026").
std::string longDate(const LocalDate& day, std::string_view localeIdentifier);

// The twelve abbreviated month names of the locale as they stand alone
// ("Jan" … "Dec"; "juin", "juil." in French), January first.
std::vector<std::string> abbreviatedMonthNames(std::string_view localeIdentifier);

} // namespace rz
