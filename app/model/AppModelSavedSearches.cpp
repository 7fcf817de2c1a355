#include "model/AppModel.h"
#include "model/Texts.h"

#include <QUndoCommand>
#include <algorithm>

namespace rz {

namespace {

// Puts the saved searches back as they were before a deletion. It offers no
// redo: once undone it leaves the stack.
class SavedSearchesUndo : public QUndoCommand {
public:
    SavedSearchesUndo(const QString& name, std::function<void()> undo)
        : QUndoCommand(name), undo_(std::move(undo)) {}
    void undo() override {
        undo_();
        setObsolete(true);
    }
    // The deletion has happened when the step is pushed.
    void redo() override {}

private:
    std::function<void()> undo_;
};

} // namespace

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
    undoManager->push(new SavedSearchesUndo(
        localized(QStringLiteral("Delete Search")), [model = QPointer<AppModel>(this), books, before] {
            if (!model) {
                return;
            }
            try {
                Search(*books).setSaved(before, model->services().clock->now());
            } catch (const std::exception& error) {
                model->fail(error);
                return;
            }
            model->reload();
        }));
}

} // namespace rz
