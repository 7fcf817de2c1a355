#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

namespace rz {

class AppModel;

// What the main window's overlays hand to the model when its content comes
// on screen: the window's undo stack, and a way to open the main window
// again (the window with the id "main"); and, once the content has shown,
// the store is closed when the application quits. One per process: the
// program connects `openMainWindowRequested` to whatever opens or raises the
// main window, and sets the undo stack its Edit menu uses.
class OverlayHooks : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUndoStack* undoStack READ undoStack WRITE setUndoStack NOTIFY undoStackChanged)

public:
    explicit OverlayHooks(QObject* parent = nullptr);

    static OverlayHooks& shared();

    QUndoStack* undoStack() const { return undoStack_; }
    // A change after the content has shown reaches the model at once.
    void setUndoStack(QUndoStack* stack);

    // The main content came on screen over `model` (an AppModel; anything
    // else is ignored).
    Q_INVOKABLE void contentShown(QObject* model);

    // The window id the model's reopening asks for.
    static constexpr const char* mainWindowID = "main";

Q_SIGNALS:
    void undoStackChanged();
    // The model asks for the main window (id "main") to be opened or raised.
    void openMainWindowRequested();

private:
    QPointer<QUndoStack> undoStack_;
    QPointer<AppModel> model_;
    QMetaObject::Connection closeOnQuit_;
};

} // namespace rz
