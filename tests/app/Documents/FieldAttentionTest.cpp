/*
 * Checks which fields of a review item are marked for attention: a field counts when a reason
 * names it or when its confidence is below 0.9.
 */
#include "Documents/FieldAttention.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

ReviewItem itemWith(std::vector<ReviewItem::Reason> reasons, std::map<std::string, double> confidence) {
    ReviewItem item;
    item.reasons = std::move(reasons);
    item.confidence = std::move(confidence);
    return item;
}

TEST(FieldAttention, ReasonsAndLowConfidenceFlagFieldsAndTheBoundaryIsTrusted) {
    // "total" is flagged by its reason despite 0.95, "net" by its 0.89, while "doc_date" at
    // exactly 0.9 passes. "vendor" has no confidence and no reason names it, so it is not flagged.
    const auto item = itemWith({{"TOTAL_MISMATCH", "The total does not add up", "total"},
                                {"NEW_VENDOR", "First document from this vendor", std::nullopt}},
                               {{"doc_date", 0.9}, {"net", 0.89}, {"vat", 0.99}, {"total", 0.95}});
    struct Case {
        const char* key;
        bool attention;
    };
    for (const Case& c : {Case{"total", true}, Case{"net", true}, Case{"doc_date", false}, Case{"vat", false},
                          Case{"vendor", false}}) {
        EXPECT_EQ(fieldNeedsAttention(item, c.key), c.attention) << c.key;
    }
    EXPECT_EQ(attentionFields(item), (std::set<std::string>{"net", "total"}));
}

TEST(FieldAttention, ReasonWithoutFieldFlagsNothing) {
    EXPECT_TRUE(attentionFields(itemWith({{"NEW_VENDOR", "First document", std::nullopt}}, {})).empty());
}

} // namespace
} // namespace rz
