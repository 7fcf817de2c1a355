#pragma once

#include <string>
#include <string_view>

namespace rz {

// What a person typed as a number, with the interface's digits (Arabic-Indic
// included) as ASCII ones, the Arabic decimal separator as "." and its
// thousands separator, direction marks and the true minus sign dropped or
// made plain; everything else stays as typed.
std::string asciiDigits(std::string_view typed);

// The decimal mark numbers are shown with in fields: the Arabic one where the
// interface writes Arabic-Indic digits, the interface locale's Latin one
// otherwise ("," in French, "." in English).
std::string interfaceDecimalMark();

} // namespace rz
