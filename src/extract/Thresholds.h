#pragma once

#include "extract/Extraction.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The minimum confidence of the required fields that have one of their own.
const std::map<std::string, double, std::less<>>& thresholds();

// The minimum confidence of every other required field.
inline constexpr double defaultThreshold = 0.95;

// The fields a document of `kind` must have, in the order they are reported.
std::vector<std::string_view> requiredFields(std::string_view kind);

// Reports every required field that is missing (a reason, and its name in
// `gaps`) or below its threshold (a reason); changes nothing else.
void thresholds(Extraction& extraction);

} // namespace rz::Extractor
