#include "Documents/FieldAttention.h"

namespace rz {

namespace {

constexpr double trustedConfidence = 0.9;

} // namespace

bool fieldNeedsAttention(const ReviewItem& item, std::string_view fieldKey) {
    for (const auto& reason : item.reasons) {
        if (reason.field && *reason.field == fieldKey) {
            return true;
        }
    }
    const auto confidence = item.confidence.find(std::string(fieldKey));
    return confidence != item.confidence.end() && confidence->second < trustedConfidence;
}

std::set<std::string> attentionFields(const ReviewItem& item) {
    std::set<std::string> flagged;
    for (const auto& reason : item.reasons) {
        if (reason.field) {
            flagged.insert(*reason.field);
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
