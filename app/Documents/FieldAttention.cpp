/*
 * Decides which fields of a review item need attention: those a reason names and those read with
 * too little confidence. One function answers for a single key, the other collects all the keys;
 * both must apply the same rules.
 */
#include "Documents/FieldAttention.h"

namespace rz {

namespace {

// The comparisons are strict: 0.9 itself passes, 0.89 is flagged.
constexpr double trustedConfidence = 0.9;

// The currency is chosen on the total's row: a question about it marks the
// total, whose amount waits for it.
bool reasonNames(const ReviewItem::Reason& reason, std::string_view fieldKey) {
    return reason.field &&
           (*reason.field == fieldKey || (fieldKey == "total" && *reason.field == "currency"));
}

} // namespace

bool fieldNeedsAttention(const ReviewItem& item, std::string_view fieldKey) {
    for (const auto& reason : item.reasons) {
        if (reasonNames(reason, fieldKey)) {
            return true;
        }
    }
    const auto confidence = item.confidence.find(std::string(fieldKey));
    // A field with no recorded confidence is not flagged on that account.
    return confidence != item.confidence.end() && confidence->second < trustedConfidence;
}

std::set<std::string> attentionFields(const ReviewItem& item) {
    std::set<std::string> flagged;
    for (const auto& reason : item.reasons) {
        if (reason.field) {
            flagged.insert(*reason.field);
            // A reason about "currency" flags both "currency" and "total", as fieldNeedsAttention
            // would for either key.
            if (reasonNames(reason, "total")) {
                flagged.insert("total");
            }
        }
    }
    for (const auto& [key, confidence] : item.confidence) {
        if (confidence < trustedConfidence) {
            flagged.insert(key);
        }
    }
    return flagged;
}

} // namespace rz
