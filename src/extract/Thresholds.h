#pragma once

#include "extract/Extraction.h"

#include <functional>
#include <cstdint>
#include <map>
#include <optional>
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

// The minimum confidence of the required field `name`.
double thresholdOf(std::string_view name);

// The reason of a required field that was not found: "MISSING_FIELD", or the
// field's own code for the vendor, the currency and the date.
ReviewReason missingReason(std::string_view name);

// The reason of a field read with less confidence than its threshold.
ReviewReason lowConfidenceReason(std::string_view name, std::optional<std::int64_t> page);

// Whether the field already carries its "LOW_CONFIDENCE" reason.
bool flaggedLowConfidence(const Extraction& extraction, std::string_view name);

// Gives the field its "LOW_CONFIDENCE" reason unless it has one.
void flagLowConfidence(Extraction& extraction, std::string_view name,
                       std::optional<std::int64_t> page);

// Reports every required field that is missing (a reason, and its name in
// `gaps`) or below its threshold (a reason); changes nothing else.
void thresholds(Extraction& extraction);

} // namespace rz::Extractor
