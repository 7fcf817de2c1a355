#include "model/AppModel.h"

#include <algorithm>

namespace rz {

std::vector<Search::Saved> AppModel::savedSearches() const {
    if (!store()) {
        return {};
    }
    return Search(*store()).saved();
}

void AppModel::deleteSaved(const QString& id) {
    if (!store()) {
        return;
    }
    try {
        std::vector<Search::Saved> list = Search(*store()).saved();
        const auto kept = std::remove_if(list.begin(), list.end(), [&](const Search::Saved& s) {
            return s.id == id.toStdString();
        });
        if (kept == list.end()) {
            return;
        }
        list.erase(kept, list.end());
        Search(*store()).setSaved(list, services().clock->now());
    } catch (const std::exception& error) {
        fail(error);
    }
}

} // namespace rz
