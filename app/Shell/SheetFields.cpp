/*
 * Tells a window which modal to show, words the dialogs from the model's current prompts and
 * carries out their buttons. No text is cached: the getters read the model afresh, and the single
 * changed() signal makes QML read them again. The table from mainModals() gives the stacking
 * order, and holds() decides whether a modal is set and belongs to this window. The button methods
 * do nothing once their prompt is gone.
 */
#include "Shell/SheetFields.h"

#include "Ledger/LedgerFacet.h"
#include "Review/ReviewFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/MainModals.h"
#include "theme/LanguageStore.h"

#include <cstring>

namespace rz {
namespace {

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}

// The sheets the settings window's storage pane may ask for.
bool isStoreCare(const MainModal& field) {
    // The names must match those in mainModals(). A store-care field renamed only there would fail
    // this test and show in the main window alone.
    return std::strcmp(field.name, "restoring") == 0 ||
           std::strcmp(field.name, "verifyReport") == 0;
}

} // namespace

SheetFields::SheetFields(QObject* parent) : QObject(parent) {
    followLanguage();
}

SheetFields::SheetFields(AppModel& model, QObject* parent) : QObject(parent) {
    followLanguage();
    attach(&model);
}

// Called once by each constructor and kept out of following_, so attach() leaves this connection
// in place when the model changes.
void SheetFields::followLanguage() {
    // The sheets' titles, buttons and reports are worded in the interface
    // language and digits: a report still showing reads in the ones switched
    // to.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &SheetFields::changed);
}

QObject* SheetFields::model() const {
    return model_;
}

void SheetFields::setModel(QObject* object) {
    // An object of another type casts to null, which detaches the current model just as passing
    // null does.
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    attach(model);
    Q_EMIT modelChanged();
}

// Drops the old model's connections before storing the new one, so its later changes no longer
// reach this window. The closing changed() is sent for a null model too, since the texts then fall
// back to empty or default wording.
void SheetFields::attach(AppModel* model) {
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    // Connections that start at a facet are not covered by the disconnect above, so their handles
    // are kept. This also runs when the old model has been destroyed and model_ already reads
    // null; disconnecting a dead handle does nothing.
    for (const auto& connection : following_) {
        disconnect(connection);
    }
    following_.clear();
    model_ = model;
    if (model_) {
        for (const MainModal& field : mainModals()) {
            following_.push_back(field.notify.connect(*model_, this, [this] { Q_EMIT changed(); }));
        }
        // A store-care modal can change windows while its own field stays the same, so this flag
        // has to be followed as well.
        following_.push_back(connect(&model_->storeCare(),
                                     &StoreCareFacet::storeCareInSettingsChanged, this,
                                     &SheetFields::changed));
    }
    Q_EMIT changed();
}

void SheetFields::setSettingsWindow(bool settings) {
    if (settings == settingsWindow_) {
        return;
    }
    settingsWindow_ = settings;
    // The flag enters every holds() answer, so any modal may appear or vanish with it.
    Q_EMIT changed();
}

// For a set "restoring" with storeCareInSettings() true, the settings window gets true and the
// main window false; with the flag false it is the other way round. Two windows over one model
// therefore don't both show the same modal. The other fields belong to the main window whatever
// the flag says.
bool SheetFields::holds(const MainModal& field) const {
    if (!model_ || !field.isSet(*model_)) {
        return false;
    }
    if (isStoreCare(field)) {
        return model_->storeCare().storeCareInSettings() == settingsWindow_;
    }
    return !settingsWindow_;
}

QStringList SheetFields::fields() {
    QStringList names;
    for (const MainModal& field : mainModals()) {
        names << QString::fromLatin1(field.name);
    }
    return names;
}

bool SheetFields::shown(const char* name) const {
    // An unknown name finds no field and reads as not shown.
    const MainModal* field = mainModal(name);
    return field && holds(*field);
}

// Writing false depends on holds(), so a dialog reporting itself closed in one window can't empty
// a field shown in the other. Writing true has no such test: it raises the field whichever window
// this is.
void SheetFields::write(const char* name, bool value) {
    const MainModal* field = mainModal(name);
    if (!model_ || !field) {
        return;
    }
    if (!value) {
        // Only the window showing a modal closes it.
        if (holds(*field)) {
            field->empty(*model_);
        }
    } else if (field->raise) {
        field->raise(*model_);
    }
}

// With an error message and a payment sheet both set in the main window, this names the error
// while sheet() still names the payment, so the sheet is kept underneath.
QString SheetFields::current() const {
    if (!model_) {
        return {};
    }
    // A refusal goes in front of the sheet that raised it.
    for (const MainModal& field : mainModals()) {
        if (field.refusal && holds(field)) {
            return QString::fromLatin1(field.name);
        }
    }
    return sheet();
}

QString SheetFields::sheet() const {
    if (model_) {
        // The first match in table order wins; a later field that is also set waits until this one
        // is emptied.
        for (const MainModal& field : mainModals()) {
            if (!field.refusal && holds(field)) {
                return QString::fromLatin1(field.name);
            }
        }
    }
    return {};
}

QString SheetFields::errorText() const {
    return model_ ? model_->shownErrorMessage() : QString();
}

QString SheetFields::blockedMessage() const {
    return model_ && model_->blocked() ? model_->blocked()->shownMessage() : QString();
}

QStringList SheetFields::blockedActions() const {
    return model_ && model_->blocked() ? model_->blocked()->actionTitles() : QStringList();
}

QString SheetFields::blockedCancel() const {
    if (model_ && model_->blocked()) {
        return model_->blocked()->cancelTitle();
    }
    // Without a report the button still gets a label.
    return sheetText(L("OK"));
}

// Without a prompt this still reads as a sentence, "This period is closed." With the label
// "October 2026" it becomes "October 2026 is closed."
QString SheetFields::lateTitle() const {
    const QString label =
        model_ && model_->reviewing().latePrompt()
            ? model_->reviewing().latePrompt()->periodLabel
            : sheetText(L("This period", {}, "Stands for a closed period's name in a title."));
    return sheetText(L("%@ is closed.", {label.toStdString()},
                       "Title of the question where to book a document dated in a closed "
                       "period; %@ is the period."));
}

QString SheetFields::lateMessage() const {
    return sheetText(L("A supplement keeps the document in the month it belongs to, with its own "
                       "number, and goes to your accountant as a small extra bundle.",
                       {}, "Explains booking a late document as a supplement."));
}

QString SheetFields::lateSupplement() const {
    const QString label = model_ && model_->reviewing().latePrompt()
                              ? model_->reviewing().latePrompt()->periodLabel
                              : QString();
    return sheetText(L("Book as supplement to %@", {label.toStdString()},
                       "Button: books a late document in its closed period; %@ is the period."));
}

QString SheetFields::lateCurrent() const {
    return sheetText(
        L("Book in current period", {}, "Button: books a late document in the period open now."));
}

QString SheetFields::moveTitle() const {
    const QString to = model_ && model_->movePrompt() ? model_->movePrompt()->to : QString();
    return sheetText(L("Move to %@?", {to.toStdString()},
                       "Title of the question whether to move a document to another period; "
                       "%@ is that period."));
}

QString SheetFields::moveMessage() const {
    if (!model_ || !model_->movePrompt()) {
        return {};
    }
    const MovePrompt& prompt = *model_->movePrompt();
    // The values fill the placeholders in order, so the list must follow the wording: the number,
    // the period left, the period entered.
    return sheetText(L("%@ becomes void in %@; the number isn't reused, so the numbering stays "
                       "complete. The document is booked in %@ with the next number. Your "
                       "accountant sees both.",
                       {Interface::ledgerNumber(prompt.ledgerNo.toStdString()),
                        prompt.from.toStdString(), prompt.to.toStdString()},
                       "Explains moving a document; the ledger number, the period it leaves, "
                       "the period it goes to."));
}

QString SheetFields::moveConfirm() const {
    const QString to = model_ && model_->movePrompt() ? model_->movePrompt()->to : QString();
    return sheetText(L("Move to %@", {to.toStdString()},
                       "Button: moves a document to another period; %@ is that period."));
}

QString SheetFields::moveKeep() const {
    const QString from = model_ && model_->movePrompt() ? model_->movePrompt()->from : QString();
    return sheetText(L("Keep it in %@", {from.toStdString()},
                       "Button: leaves a document in its period; %@ is that period."));
}

QString SheetFields::reopenPeriodID() const {
    return model_ && model_->reopenPrompt() ? model_->reopenPrompt()->periodID : QString();
}

QString SheetFields::reopenLabel() const {
    return model_ && model_->reopenPrompt() ? model_->reopenPrompt()->label : QString();
}

// An empty label marks the question about documents still in review. closeConfirm() and
// closeAnyway() test the label the same way, and the three must agree or the button would do
// something other than what the dialog says.
QString SheetFields::closeTitle() const {
    if (model_ && model_->closePrompt() && !model_->closePrompt()->label.isEmpty()) {
        return sheetText(L("Close %@?", {model_->closePrompt()->label.toStdString()},
                           "Title of the question asked before a ledger period is closed; %@ "
                           "is the period, such as October 2026."));
    }
    return sheetText(L("Close anyway?", {},
                       "Title of the question whether to close a period with documents "
                       "still in review."));
}

QString SheetFields::closeMessage() const {
    return model_ && model_->closePrompt() ? model_->closePrompt()->message : QString();
}

QString SheetFields::closeConfirm() const {
    if (model_ && model_->closePrompt() && !model_->closePrompt()->label.isEmpty()) {
        return sheetText(L("Close %@", {model_->closePrompt()->label.toStdString()},
                           "Button: closes a ledger period; %@ is the period, such as October "
                           "2026."));
    }
    return sheetText(
        L("Close anyway", {}, "Button: closes a period although documents still need review."));
}

void SheetFields::runBlockedAction(int index) {
    if (!model_ || !model_->blocked()) {
        return;
    }
    const auto& actions = model_->blocked()->actions;
    // The index counts in the order of blockedActions(): with two actions, 0 and 1 run and -1 or 2
    // does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= actions.size()) {
        return;
    }
    // The model empties the report before the action runs.
    model_->runBlockedAction(actions[static_cast<std::size_t>(index)].id);
}

void SheetFields::bookLate(bool asSupplement) {
    if (!model_ || !model_->reviewing().latePrompt()) {
        return;
    }
    // Copied because emptying the prompt destroys the value a reference would point to. It is
    // emptied before approving, so a prompt set during approve() isn't wiped.
    const LateChoicePrompt prompt = *model_->reviewing().latePrompt();
    model_->reviewing().setLatePrompt(std::nullopt);
    model_->reviewing().approve(prompt.documentID,
                                asSupplement ? LateChoice::supplement : LateChoice::currentPeriod);
}

void SheetFields::moveDocument() {
    if (!model_ || !model_->movePrompt()) {
        return;
    }
    // A copy keeps the values steady should the prompt change while the move runs.
    const MovePrompt prompt = *model_->movePrompt();
    model_->ledger().move(prompt);
    // The dialog closes with its answer, whatever the move came to (the model
    // leaves the prompt alone when it has no store to move in).
    model_->setMovePrompt(std::nullopt);
}

void SheetFields::closeAnyway() {
    if (!model_ || !model_->closePrompt()) {
        return;
    }
    const ClosePrompt prompt = *model_->closePrompt();
    // Emptied before close(), which may ask again by setting a new prompt; emptying it afterwards
    // would wipe out that second question.
    model_->setClosePrompt(std::nullopt);
    // Asked before closing, the ledger may still find documents in review
    // and ask again; the second answer closes in spite of them.
    model_->ledger().close(prompt.periodID, prompt.label.isEmpty());
}

} // namespace rz
