#pragma once

#include "model/ReviewItem.h"

#include <optional>
#include <string>
#include <vector>

// What the detail header's checks chip lists: the pane's review notes less
// the ones the fields column shows as notices with actions of their own, and
// what choosing one does. Texts are in the interface language.
namespace rz::checks_chip {

// The notes of the item to look at before approving, in their order.
std::vector<ReviewItem::Reason> checks(const ReviewItem& item);

// "3 to check".
std::string countText(long long count);

// What choosing a check does with its field: none for a check without one;
// otherwise the field is marked, and its editor opens when the document may
// be edited and the field has a typed editor.
struct Target {
    std::string field;
    bool edit = false;

    bool operator==(const Target&) const = default;
};
std::optional<Target> target(const std::optional<std::string>& field, bool canEdit);

} // namespace rz::checks_chip
