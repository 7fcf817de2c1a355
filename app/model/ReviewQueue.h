#pragma once

#include "model/ReviewItem.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The review queue as the screens show it: the whole queue, or its possible
// duplicates alone, in queue order.
std::vector<ReviewItem> visibleQueue(const std::vector<ReviewItem>& queue, bool duplicatesOnly);

// Sorts the items into queue order, keeping the read's order among equals.
void sortIntoQueueOrder(std::vector<ReviewItem>& items);

// The document the selection moves to by `offset` (+1 next, -1 previous)
// within `visible`, stopping at either end. A selection outside the list
// counts as none: +1 then selects the first item and -1 the last. Absent only
// for an empty list.
std::optional<std::string> movedSelection(const std::vector<ReviewItem>& visible,
                                          const std::optional<std::string>& selected, int offset);

// The id of the item right after `documentID` in `items` (none when it is
// the last or not there), and the id of the first item.
QString nextAfter(const std::vector<ReviewItem>& items, const std::string& documentID);
QString firstOf(const std::vector<ReviewItem>& items);

} // namespace rz
