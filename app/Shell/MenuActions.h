#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "Shell/MenuCommands.h"
#endif

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

namespace rz {

class AppModel;
class LanguageStore;

// The menu bar's commands for QML: the items of each menu with their titles,
// shortcuts and whether they can be chosen now, and `run(id)`, which starts
// the command. It follows the model's open store and multi-selection and the
// interface language; the app lock's state and the update checker's
// `canCheck` are written from outside (`locked`, `lockRequired`,
// `canCheckForUpdates`).
//
// Commands that call a service the menus do not own run through a hook; a
// command whose hook is not set stays disabled.
class MenuActions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY stateChanged)
    Q_PROPERTY(bool lockRequired READ lockRequired WRITE setLockRequired NOTIFY stateChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates WRITE setCanCheckForUpdates NOTIFY
                   stateChanged)
    // [{id, title, shortcut, enabled, separatorBefore}] of each menu.
    Q_PROPERTY(QVariantList applicationItems READ applicationItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList fileItems READ fileItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList viewItems READ viewItems NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList helpItems READ helpItems NOTIFY itemsChanged)
    // The same items by id.
    Q_PROPERTY(QVariantMap commands READ commands NOTIFY itemsChanged)
    // The Edit menu: the window's undo stack's next steps back and forward,
    // named after them; neither can be chosen while locked.
    Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY undoChanged)
    Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY undoChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoChanged)
    // The sheet whose own undo the Edit menu takes while it shows: an object
    // with the Boolean properties `canUndo` and `canRedo` and the methods
    // `undo()` and `redo()`. Under any other sheet or alert the window's
    // steps are not taken back: nothing changes out of sight.
    Q_PROPERTY(QObject* sheetUndo READ sheetUndo WRITE setSheetUndo NOTIFY undoChanged)

public:
    // The hooks, by command: the update check, locking, and the model's
    // operations that open panels or gather diagnostics.
    using Hook = std::function<void()>;

    MenuActions(AppModel& model, LanguageStore& language, QObject* parent = nullptr);

    bool locked() const { return state_.locked; }
    bool lockRequired() const { return state_.lockRequired; }
    bool canCheckForUpdates() const { return state_.canCheckForUpdates; }
    void setLocked(bool locked);
    void setLockRequired(bool required);
    void setCanCheckForUpdates(bool canCheck);

    // Sets the hook of a command that runs through one (checkForUpdates,
    // lock, addDocument, emailDocument, watchFolder, openStore,
    // contactSupport); an empty hook disables the command again.
    void setHook(MenuCommand command, Hook hook);

    MenuState state() const;
    // Whether the command can be chosen now: its rule, and its hook where it
    // needs one.
    bool enabled(MenuCommand command) const;
    Q_INVOKABLE bool enabled(const QString& id) const;

    QVariantList applicationItems() const { return items(MenuName::application); }
    QVariantList fileItems() const { return items(MenuName::file); }
    QVariantList viewItems() const { return items(MenuName::view); }
    QVariantList helpItems() const { return items(MenuName::help); }
    QVariantMap commands() const;

    // The stack the Edit menu takes steps back and forward on (none: both
    // items disabled).
    void setUndoStack(QUndoStack* stack);
    QString undoTitle() const;
    QString redoTitle() const;
    bool canUndo() const;
    bool canRedo() const;
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    QObject* sheetUndo() const { return sheetUndo_; }
    void setSheetUndo(QObject* sheet);

    // Starts the command named `id` when it is enabled; otherwise nothing.
    Q_INVOKABLE void run(const QString& id);
    void run(MenuCommand command);

Q_SIGNALS:
    void stateChanged();
    void itemsChanged();
    void undoChanged();

private:
    QVariantList items(MenuName menu) const;
    QVariantMap item(const MenuEntry& entry) const;
    static bool needsHook(MenuCommand command);

    QPointer<AppModel> model_;
    MenuState state_;
    std::map<MenuCommand, Hook> hooks_;
    bool sheetCan(const char* property) const;

    QPointer<QUndoStack> undoStack_;
    QPointer<QObject> sheetUndo_;
    // The commands as last made; none again at each change of the items.
    mutable std::optional<QVariantMap> commands_;
};

} // namespace rz
