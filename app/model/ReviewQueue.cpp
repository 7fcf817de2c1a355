/*
 * Works out what the review list shows, its order, and where the selection goes from an item.
 * Positions are found by document id in the vector passed in, so a caller has to pass the same
 * filtered and sorted list that is on screen.
 */
#include "model/ReviewQueue.h"

#include <algorithm>
#include <cstdint>

namespace rz {

std::vector<ReviewItem> visibleQueue(const std::vector<ReviewItem>& queue, bool duplicatesOnly) {
    if (!duplicatesOnly) {
        return queue;
    }
    std::vector<ReviewItem> visible;
    std::copy_if(queue.begin(), queue.end(), std::back_inserter(visible),
                 [](const ReviewItem& item) { return item.isPossibleDuplicate(); });
    return visible;
}

void sortIntoQueueOrder(std::vector<ReviewItem>& items) {
    std::stable_sort(items.begin(), items.end(), queueOrder);
}

std::optional<std::string> movedSelection(const std::vector<ReviewItem>& visible,
                                          const std::optional<std::string>& selected, int offset) {
    if (visible.empty()) {
        return std::nullopt;
    }
    const auto count = static_cast<std::int64_t>(visible.size());
    // With no selection this is the end iterator, the same result as an id that is not in the
    // list.
    const auto found = selected
                           ? std::find_if(visible.begin(), visible.end(),
                                          [&](const auto& item) { return item.id() == *selected; })
                           : visible.end();
    // A missing selection starts just outside the list: of 3 items, +1 gives -1 + 1 = 0 and -1
    // gives 3 - 1 = 2. The type is signed so that -1 can be held.
    const std::int64_t position =
        found != visible.end() ? found - visible.begin() : (offset > 0 ? -1 : count);
    const auto target = std::clamp<std::int64_t>(position + offset, 0, count - 1);
    return visible[static_cast<std::size_t>(target)].id();
}

QString nextAfter(const std::vector<ReviewItem>& items, const std::string& documentID) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const ReviewItem& item) {
        return item.id() == documentID;
    });
    // The last item and an unknown id both give a null string, so the caller cannot tell them
    // apart.
    if (found == items.end() || std::next(found) == items.end()) {
        return {};
    }
    return QString::fromStdString(std::next(found)->id());
}

QString firstOf(const std::vector<ReviewItem>& items) {
    return items.empty() ? QString() : QString::fromStdString(items.front().id());
}

} // namespace rz
