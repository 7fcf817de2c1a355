/*
 * Gives QML the menu as maps built from the menuEntries() table and carries out what is chosen. A
 * command's id travels in the map and comes back to run(), which tests enabled() again and then
 * calls a hook or acts on the model. enabled() rests on state(), which joins flags set from
 * outside with what the model says at that moment. The maps are cached in commands_, so a change
 * to anything they show must reset the cache before itemsChanged. Undo and redo take a path of
 * their own, to a sheet's history or to the undo stack.
 */
#include "Shell/MenuActions.h"

#include "Income/IncomeFacet.h"
#include "Review/ReviewFacet.h"
#include "Settings/SettingsFacet.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"
#include "model/UndoStep.h"
#include "theme/LanguageStore.h"

#include <QMetaProperty>
#include <QVariantMap>

namespace rz {

MenuActions::MenuActions(AppModel& model, LanguageStore& language, QObject* parent)
    : QObject(parent), model_(&model) {
    // The commands are made anew before the items are said to change: QML's
    // bindings hear a signal before any connection made here does, so a
    // cache dropped on the signal itself would still be read by them.
    const auto itemsAltered = [this] {
        commands_.reset();
        Q_EMIT itemsChanged();
    };
    connect(&model, &AppModel::storeChanged, this, itemsAltered);
    connect(&model, &AppModel::multiSelectionChanged, this, itemsAltered);
    connect(&language, &LanguageStore::languageChanged, this, itemsAltered);
    // The flag setters only emit stateChanged; this connection is what drops the cache for them.
    // Undo is announced as well, because canUndo() and canRedo() depend on the lock.
    connect(this, &MenuActions::stateChanged, this, itemsAltered);
    connect(this, &MenuActions::stateChanged, this, &MenuActions::undoChanged);
    connect(&language, &LanguageStore::languageChanged, this, &MenuActions::undoChanged);
    connect(&model, &AppModel::sheetShownChanged, this, &MenuActions::undoChanged);
}

void MenuActions::setUndoStack(QUndoStack* stack) {
    if (stack == undoStack_) {
        return;
    }
    if (undoStack_) {
        // Without this the former stack would go on raising undoChanged. A null stack is allowed
        // and leaves undo and redo to a sheet, if there is one.
        disconnect(undoStack_, nullptr, this, nullptr);
    }
    undoStack_ = stack;
    if (stack) {
        // The texts change with every step taken, pushed or dropped, and
        // when a step is renamed as it is undone.
        connect(stack, &QUndoStack::undoTextChanged, this, &MenuActions::undoChanged);
        connect(stack, &QUndoStack::redoTextChanged, this, &MenuActions::undoChanged);
        connect(stack, &QUndoStack::canUndoChanged, this, &MenuActions::undoChanged);
        connect(stack, &QUndoStack::canRedoChanged, this, &MenuActions::undoChanged);
    }
    Q_EMIT undoChanged();
}

void MenuActions::setSheetUndo(QObject* sheet) {
    if (sheet == sheetUndo_) {
        return;
    }
    if (sheetUndo_) {
        disconnect(sheetUndo_, nullptr, this, nullptr);
    }
    sheetUndo_ = sheet;
    if (sheet) {
        // The sheet is known only as a QObject and takes part by name: properties canUndo and
        // canRedo, methods undo and redo. A property it lacks has index -1, which gives an invalid
        // QMetaProperty without a notify signal, so the loop passes over it.
        const QMetaObject* meta = sheet->metaObject();
        for (const char* name : {"canUndo", "canRedo"}) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            if (property.hasNotifySignal()) {
                // Both properties may share one notify signal. The unique connection then refuses
                // the second connect, so that one change raises undoChanged once, not twice.
                connect(sheet, property.notifySignal(), this,
                        metaObject()->method(metaObject()->indexOfSignal("undoChanged()")),
                        Qt::UniqueConnection);
            }
        }
        // A sheet that goes without saying so gives the menu back.
        connect(sheet, &QObject::destroyed, this, &MenuActions::undoChanged);
    }
    Q_EMIT undoChanged();
}

bool MenuActions::sheetCan(const char* property) const {
    return sheetUndo_ && sheetUndo_->property(property).toBool();
}

QString MenuActions::undoTitle() const {
    // Named now, so that a step made before a change of language reads in
    // the new one beside "Undo".
    const QString name =
        !sheetUndo_ && canUndo() ? UndoStep::nameOf(undoStack_->command(undoStack_->index() - 1))
                                 : QString();
    return QString::fromStdString(undoMenuTitle(name.toStdString()));
}

QString MenuActions::redoTitle() const {
    const QString name =
        !sheetUndo_ && canRedo() ? UndoStep::nameOf(undoStack_->command(undoStack_->index()))
                                 : QString();
    return QString::fromStdString(redoMenuTitle(name.toStdString()));
}

bool MenuActions::canUndo() const {
    if (state_.locked) {
        return false;
    }
    // A sheet with its own undo decides alone: if it has nothing to undo, the stack is not tried.
    // Any other sheet on show turns the stack off, so that undo cannot change what lies behind it.
    if (sheetUndo_) {
        return sheetCan("canUndo");
    }
    return undoStack_ && !(model_ && model_->sheetShown()) && undoStack_->canUndo();
}

bool MenuActions::canRedo() const {
    if (state_.locked) {
        return false;
    }
    if (sheetUndo_) {
        return sheetCan("canRedo");
    }
    return undoStack_ && !(model_ && model_->sheetShown()) && undoStack_->canRedo();
}

void MenuActions::undo() {
    // This also ensures that undoStack_ is set in the last branch, since canUndo() is false with
    // neither a sheet nor a stack.
    if (!canUndo()) {
        return;
    }
    if (sheetUndo_) {
        QMetaObject::invokeMethod(sheetUndo_, "undo");
    } else {
        undoStack_->undo();
    }
}

void MenuActions::redo() {
    if (!canRedo()) {
        return;
    }
    if (sheetUndo_) {
        QMetaObject::invokeMethod(sheetUndo_, "redo");
    } else {
        undoStack_->redo();
    }
}

void MenuActions::setLocked(bool locked) {
    if (state_.locked != locked) {
        state_.locked = locked;
        Q_EMIT stateChanged();
    }
}

void MenuActions::setLockRequired(bool required) {
    if (state_.lockRequired != required) {
        state_.lockRequired = required;
        Q_EMIT stateChanged();
    }
}

void MenuActions::setCanCheckForUpdates(bool canCheck) {
    if (state_.canCheckForUpdates != canCheck) {
        state_.canCheckForUpdates = canCheck;
        Q_EMIT stateChanged();
    }
}

void MenuActions::setHook(MenuCommand command, Hook hook) {
    // An empty hook takes the command away again, and enabled() then turns false if the command
    // needs one. The cache is reset directly, since no stateChanged is emitted here.
    if (hook) {
        hooks_[command] = std::move(hook);
    } else {
        hooks_.erase(command);
    }
    commands_.reset();
    Q_EMIT itemsChanged();
}

bool MenuActions::needsHook(MenuCommand command) {
    // These commands are carried out by their hook alone; a hook set for another command is never
    // called. A new command that relies on a hook has to be listed here, or run() sends it to the
    // switch.
    switch (command) {
    case MenuCommand::checkForUpdates:
    case MenuCommand::lock:
    case MenuCommand::addDocument:
    case MenuCommand::emailDocument:
    case MenuCommand::watchFolder:
    case MenuCommand::openStore:
    case MenuCommand::contactSupport:
        return true;
    default:
        return false;
    }
}

MenuState MenuActions::state() const {
    MenuState state = state_;
    // Read from the model on each call, so these two need no setter; the constructor listens to
    // the model for their changes.
    state.storeOpen = model_ && model_->store() != nullptr;
    state.selectedTogether = model_ ? static_cast<int>(model_->multiSelection().size()) : 0;
    return state;
}

bool MenuActions::enabled(MenuCommand command) const {
    if (needsHook(command) && !hooks_.contains(command)) {
        return false;
    }
    return menuCommandEnabled(command, state());
}

bool MenuActions::enabled(const QString& id) const {
    const auto command = menuCommandNamed(id.toStdString());
    return command && enabled(*command);
}

QVariantMap MenuActions::item(const MenuEntry& entry) const {
    return QVariantMap{{QStringLiteral("id"), QString::fromStdString(entry.id)},
                       {QStringLiteral("title"), QString::fromStdString(entry.title)},
                       {QStringLiteral("shortcut"), QString::fromStdString(entry.shortcut)},
                       {QStringLiteral("enabled"), enabled(entry.command)},
                       {QStringLiteral("separatorBefore"), entry.separatorBefore}};
}

QVariantList MenuActions::items(MenuName menu) const {
    QVariantList list;
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.menu == menu) {
            list.append(item(entry));
        }
    }
    return list;
}

// Every menu item of the window reads its command from here: made once
// until something they show changes, not once for each of them.
QVariantMap MenuActions::commands() const {
    if (!commands_) {
        QVariantMap map;
        for (const MenuEntry& entry : menuEntries()) {
            map.insert(QString::fromStdString(entry.id), item(entry));
        }
        commands_ = std::move(map);
    }
    return *commands_;
}

void MenuActions::run(const QString& id) {
    if (const auto command = menuCommandNamed(id.toStdString())) {
        run(*command);
    }
}

void MenuActions::run(MenuCommand command) {
    // Tested again because a caller can name a command whose item is disabled. It also makes sure
    // that at() below finds the hook, as enabled() is false without it.
    if (!model_ || !enabled(command)) {
        return;
    }
    AppModel& model = *model_;
    if (needsHook(command)) {
        hooks_.at(command)();
        return;
    }
    switch (command) {
    case MenuCommand::pictures: {
        ToolSheet sheet;
        sheet.kind = ToolSheet::Kind::pictures;
        model.signing().setToolSheet(sheet);
    } break;
    case MenuCommand::approveSelected:
        model.reviewing().setBulkApproving(true);
        break;
    case MenuCommand::recordInvoice:
        model.income().setRecordingInvoice(true);
        break;
    case MenuCommand::restoreBackup:
        model.storeCare().setStoreCareInSettings(false);
        model.storeCare().setRestoring(true);
        break;
    case MenuCommand::setUpBusiness:
        model.setLaunch(Launch::setup());
        break;
    case MenuCommand::openSample:
        model.openSample(false);
        break;
    case MenuCommand::resetSample:
        model.openSample(true);
        break;
    case MenuCommand::keyboardShortcuts:
        model.setShowingShortcuts(true);
        break;
    case MenuCommand::sendFeedback:
        model.settingsPane().openFeedback(FeedbackMoment::menu);
        break;
    default:
        // A command without a case of its own goes to the section its entry names; one that has
        // neither does nothing.
        for (const MenuEntry& entry : menuEntries()) {
            if (entry.command == command && entry.section) {
                model.go(*entry.section);
            }
        }
        break;
    }
}

} // namespace rz
