/*
 * Connects the main window to the model: passes on the undo stack, turns the model's request for a
 * window into a signal, and closes the store on quit.
 */
#include "Shell/OverlayHooks.h"

#include "model/AppModel.h"

#include <QCoreApplication>

namespace rz {

OverlayHooks::OverlayHooks(QObject* parent) : QObject(parent) {}

OverlayHooks& OverlayHooks::shared() {
    static OverlayHooks hooks;
    return hooks;
}

void OverlayHooks::setUndoStack(QUndoStack* stack) {
    if (stack == undoStack_) {
        return;
    }
    undoStack_ = stack;
    if (model_) {
        model_->undoManager = undoStack_;
    }
    Q_EMIT undoStackChanged();
}

void OverlayHooks::contentShown(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    if (!model) {
        return;
    }
    model->undoManager = undoStack_;
    QPointer<OverlayHooks> hooks(this);
    // The model may outlive this object, so the callback checks a guarded pointer.
    model->openMainWindow = [hooks] {
        if (hooks) {
            Q_EMIT hooks->openMainWindowRequested();
        }
    };
    // Showing the same model again must not add a second quit connection.
    if (model == model_ && closeOnQuit_) {
        return;
    }
    disconnect(closeOnQuit_);
    model_ = model;
    if (auto* application = QCoreApplication::instance()) {
        closeOnQuit_ = connect(application, &QCoreApplication::aboutToQuit, model,
                               [model] { model->closeStore(); });
    }
}

} // namespace rz
