#pragma once

#include <string>
#include <string_view>

namespace rz {

// What a person typed as a number, with the interface's digits (Arabic-Indic
// included) as ASCII ones, the Arabic decimal separator as "." and its
// thousands separator, direction marks and the true minus sign dropped or
// made plain; everything else stays as typed.
std::string asciiDigits(std::string_view typed);

// The decimal mark numbers are shown with in fields, as the interface's
// amounts write it: the Arabic one where the interface writes Arabic-Indic
// digits, "," in French and in Arabic with Latin digits, "." in English.
std::string interfaceDecimalMark();

} // namespace rz
