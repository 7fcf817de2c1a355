/*
 * Reads the saved searches from the store and deletes one by writing the list back without it.
 * After a deletion the model is reloaded and, if there is an undo manager, a step is pushed that
 * restores the earlier list. Without a store the list reads as empty and a deletion does nothing;
 * a failed write is handed to the model and leaves no undo step.
 */
#include "Documents/DocumentsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/UndoStep.h"

#include <algorithm>

namespace rz {

std::vector<Search::Saved> DocumentsFacet::savedSearches() const {
    if (!model().store()) {
        return {};
    }
    return Search(*model().store()).saved();
}

void DocumentsFacet::deleteSaved(const QString& id) {
    if (!model().store()) {
        return;
    }
    // The undo step captures this shared pointer, which keeps the store alive and the target the
    // same even if the model has since moved to another.
    const std::shared_ptr<Store> books = model().store();
    const std::vector<Search::Saved> before = Search(*books).saved();
    std::vector<Search::Saved> after;
    std::copy_if(before.begin(), before.end(), std::back_inserter(after),
                 [&](const Search::Saved& saved) { return saved.id != id.toStdString(); });
    // An id that matches no saved search leaves the size unchanged, so nothing is written,
    // reloaded or offered for undo.
    if (after.size() == before.size()) {
        return;
    }
    try {
        Search(*books).setSaved(after, model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    model().reload();
    if (!model().undoManager) {
        return;
    }
    // The whole list as it was goes back, into the store it was taken from,
    // whatever was saved in between.
    // No redo side: an undone deletion is not repeated from the menu.
    model().undoManager->push(
        new UndoStep([] { return QString::fromStdString(L("Delete Search")); },
                     [owner = QPointer<AppModel>(&model()), books, before](UndoStep&) {
                         // The step can outlive the model; the QPointer then reads as null and the
                         // step reports false.
                         if (!owner) {
                             return false;
                         }
                         try {
                             Search(*books).setSaved(before, owner->services().clock->now());
                         } catch (const std::exception& error) {
                             owner->fail(error);
                             return false;
                         }
                         owner->reload();
                         return true;
                     }));
}

} // namespace rz
