#pragma once

#include "model/ReviewItem.h"

#include <set>
#include <string>
#include <string_view>

namespace rz {

// Whether a field of the shown document needs the reviewer's eye: a review
// reason names it (a question about the currency names the total, where the
// currency is chosen), or its confidence is below 0.9 (0.9 itself is trusted).
// The field rows and the boxes drawn on the page follow this one rule.
bool fieldNeedsAttention(const ReviewItem& item, std::string_view fieldKey);

// Every field key that needs attention: the fields the reasons name and those
// read with a confidence below 0.9. Reasons without a field add nothing.
std::set<std::string> attentionFields(const ReviewItem& item);

} // namespace rz
