#include "extract/Thresholds.h"

#include "extract/Confidence.h"
#include "extract/Extractor.h"
#include "extract/VendorIdentification.h"

#include <algorithm>

namespace rz::Extractor {

ReviewReason missingReason(std::string_view name) {
    const std::string field(name);
    if (name == "vendor") {
        return {.code = "VENDOR_UNKNOWN", .text = "Couldn't tell who sent this.", .field = field};
    }
    if (name == "currency") {
        return {.code = "CURRENCY_UNKNOWN",
                .text = "Couldn't tell which currency this is in.",
                .field = field};
    }
    if (name == "doc_date") {
        return {.code = "DATE_UNPARSED", .text = "Couldn't read the date.", .field = field};
    }
    return {
        .code = "MISSING_FIELD", .text = "Couldn't find " + display(name) + ".", .field = field};
}

ReviewReason lowConfidenceReason(std::string_view name, std::optional<std::int64_t> page) {
    return {.code = "LOW_CONFIDENCE",
            .text = "Not sure about " + display(name) + ".",
            .field = std::string(name),
            .page = page};
}

bool flaggedLowConfidence(const Extraction& extraction, std::string_view name) {
    return std::any_of(extraction.reasons.begin(), extraction.reasons.end(),
                       [&](const ReviewReason& reason) {
                           return reason.code == "LOW_CONFIDENCE" && reason.field == name;
                       });
}

void flagLowConfidence(Extraction& extraction, std::string_view name,
                       std::optional<std::int64_t> page) {
    if (!flaggedLowConfidence(extraction, name)) {
        extraction.reasons.push_back(lowConfidenceReason(name, page));
    }
}

double thresholdOf(std::string_view name) {
    const auto own = thresholds().find(name);
    return own != thresholds().end() ? own->second : defaultThreshold;
}

const std::map<std::string, double, std::less<>>& thresholds() {
    static const std::map<std::string, double, std::less<>> table = {{"vendor", 0.95},
                                                                     {"total", 0.95}};
    return table;
}

std::vector<std::string_view> requiredFields(std::string_view kind) {
    std::vector<std::string_view> required = {"vendor", "doc_date"};
    if (moneyKinds().contains(kind)) {
        required.insert(required.end(), {"currency", "total"});
    }
    if (kind == "invoice" || kind == "credit_note") {
        required.push_back("doc_number");
    }
    return required;
}

void thresholds(Extraction& extraction) {
    for (const std::string_view name : requiredFields(extraction.kind)) {
        const auto found = extraction.fields.find(name);
        if (found != extraction.fields.end()) {
            const double threshold = thresholdOf(name);
            const FieldValue& value = found->second;
            if (!Confidence::isBelow(value.confidence, threshold) ||
                (name == "vendor" && !extraction.vendor) ||
                flaggedLowConfidence(extraction, name)) {
                continue;
            }
            extraction.reasons.push_back(lowConfidenceReason(name, value.page));
            continue;
        }
        if (name != "currency" || extraction.fields.contains("total")) {
            extraction.reasons.push_back(missingReason(name));
        }
        extraction.gaps.emplace_back(name);
    }
}

} // namespace rz::Extractor
