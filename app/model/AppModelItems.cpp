/*
 * Finds a document's item by ID in the lists already loaded, without reading the store.
 */
#include "Documents/DocumentsFacet.h"
#include "model/AppModel.h"

#include <algorithm>

namespace rz {

// The review list is searched first, so its entry wins when the library holds the same ID.
const ReviewItem* AppModel::listedItem(const QString& documentID) const {
    const std::string id = documentID.toStdString();
    for (const ReviewItems* list : {&review_, &documents().library()}) {
        const auto found = std::find_if(list->begin(), list->end(),
                                        [&](const ReviewItem& item) { return item.id() == id; });
        if (found != list->end()) {
            return &*found;
        }
    }
    return nullptr;
}

// Returns a copy, which stays usable after the lists change.
std::optional<ReviewItem> AppModel::item(const QString& documentID) const {
    if (const ReviewItem* listed = listedItem(documentID)) {
        return *listed;
    }
    return std::nullopt;
}

} // namespace rz
