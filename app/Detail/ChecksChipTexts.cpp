/*
 * Picks the review notes that count as checks and decides what choosing one leads to, with no
 * state of its own.
 */
#include "Detail/ChecksChipTexts.h"

#include "Detail/DetailFieldsTexts.h"
#include "core/Localized.h"

#include <algorithm>

namespace rz::checks_chip {

std::vector<ReviewItem::Reason> checks(const ReviewItem& item) {
    std::vector<ReviewItem::Reason> kept;
    for (auto& note : detail_fields::notes(item)) {
        // Actionable notes are left out; the rest are moved over in their order.
        if (!detail_fields::isActionable(note.code)) {
            kept.push_back(std::move(note));
        }
    }
    return kept;
}

std::string countText(long long count) {
    return L("%lld to check", {count}, "Detail pane: the chip with the review reasons' number");
}

std::optional<Target> target(const std::optional<std::string>& field, bool canEdit) {
    if (!field || field->empty()) {
        return std::nullopt;
    }
    const bool typed = std::find(detail_fields::typedKeys.begin(), detail_fields::typedKeys.end(),
                                 *field) != detail_fields::typedKeys.end();
    // The field is returned even when edit is false: a typed key with canEdit false gives {field,
    // false}, so it can still be marked.
    return Target{*field, canEdit && typed};
}

} // namespace rz::checks_chip
