#pragma once

#include "records/DocumentRecord.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rz {

// One document as the screens show it: the stored record and what the lists,
// the detail pane and the review flow need beyond it.
struct ReviewItem {
    struct Reason {
        std::string code;
        std::string text;
        std::optional<std::string> field;
        bool operator==(const Reason&) const = default;
    };

    DocumentRecord document;
    std::string vendor;
    std::vector<Reason> reasons;
    std::map<std::string, double> confidence;
    std::set<std::string> fromEInvoice;
    std::optional<std::string> converted;
    std::optional<std::string> convertedAmount;
    std::int64_t originCount = 1;
    std::string originShort;
    std::optional<std::string> sender;

    const std::string& id() const { return document.id; }
    // Items are the same document at the same update; derived texts do not count.
    bool operator==(const ReviewItem& other) const {
        return document.id == other.document.id && document.updatedAt == other.document.updatedAt;
    }
};

} // namespace rz
