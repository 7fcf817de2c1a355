#include "model/AppModel.h"
#include "model/UndoStep.h"
#include "core/Localized.h"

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
    const std::shared_ptr<Store> books = store();
    const std::vector<Search::Saved> before = Search(*books).saved();
    std::vector<Search::Saved> after;
    std::copy_if(before.begin(), before.end(), std::back_inserter(after),
                 [&](const Search::Saved& saved) { return saved.id != id.toStdString(); });
    if (after.size() == before.size()) {
        return;
    }
    try {
        Search(*books).setSaved(after, services().clock->now());
    } catch (const std::exception& error) {
        fail(error);
        return;
    }
    reload();
    if (!undoManager) {
        return;
    }
    // The whole list as it was goes back, into the store it was taken from,
    // whatever was saved in between.
    // No redo side: an undone deletion is not repeated from the menu.
    undoManager->push(new UndoStep(
        [] { return QString::fromStdString(L("Delete Search")); },
        [model = QPointer<AppModel>(this), books, before](UndoStep&) {
            if (!model) {
                return false;
            }
            try {
                Search(*books).setSaved(before, model->services().clock->now());
            } catch (const std::exception& error) {
                model->fail(error);
                return false;
            }
            model->reload();
            return true;
        }));
}

} // namespace rz
