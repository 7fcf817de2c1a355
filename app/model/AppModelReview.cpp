#include "model/AppModel.h"

namespace rz {

// The least an item needs: the record and the name shown for its sender.
ReviewItem AppModel::item(const DocumentRecord& document, const EntityRecord&, Connection&) {
    ReviewItem made;
    made.document = document;
    if (document.vendorId) {
        if (const auto found = vendors_.find(*document.vendorId); found != vendors_.end()) {
            made.vendor = found->second.name;
        }
    }
    if (made.vendor.empty() && document.counterpartyName)
        made.vendor = *document.counterpartyName;
    return made;
}

bool AppModel::queueOrder(const ReviewItem& first, const ReviewItem& second) {
    return first.document.createdAt < second.document.createdAt;
}

} // namespace rz
