/*
 * Feeds two QML views from the model: the choice between owner and accountant, and the notes of
 * one document. ProfileChoice works out its answers when they are read and keeps only one store
 * answer between model updates. NotesList keeps a finished heading and rows, which refresh()
 * rebuilds after a model update or a change of document. Edits go out through model_->business();
 * the kept rows are not touched by them and change only at the next refresh().
 */
#include "Business/NotesPresenters.h"

#include "Business/AccountantTexts.h"
#include "Business/BusinessFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

ProfileChoice::ProfileChoice(QObject* parent)
    : ModelPresenter({&AppModel::profileChanged, &AppModel::bundleCopyChanged,
                      &AppModel::storeChanged, &AppModel::accountantChanged},
                     parent) {}

void ProfileChoice::modelUpdated() {
    // Set before the signal, because QML reads note() and changeable() again on changed() and both
    // use this value. Without a model it falls back to false.
    madeHere_ = model_ && model_->business().storeMadeHere();
    Q_EMIT changed();
}

bool ProfileChoice::shown() const {
    return model_ && model_->store();
}

QString ProfileChoice::current() const {
    return model_ ? profileText(model_->profile()) : QString();
}

QString ProfileChoice::note() const {
    return model_ ? profileNote(model_->bundleCopy().has_value(), madeHere_) : QString();
}

bool ProfileChoice::changeable() const {
    // shown() is false when there is no model, so the short circuit keeps model_ from being
    // dereferenced while null.
    return shown() && !model_->bundleCopy() && !madeHere_;
}

bool ProfileChoice::startsAsAccountant() const {
    // An owner gives true and an accountant gives false. Without a model the answer is true.
    return !model_ || !model_->profile().isAccountant();
}

QString ProfileChoice::startingName() const {
    if (!model_) {
        return {};
    }
    if (const auto& name = model_->profile().name()) {
        return QString::fromStdString(*name);
    }
    if (const auto& contact = model_->accountant()) {
        return QString::fromStdString(contact->name);
    }
    return {};
}

bool ProfileChoice::canChange(const QString& words, bool asAccountant,
                              const QString& name) const {
    return profileChangeEnabled(words, asAccountant, name);
}

QString ProfileChoice::change(bool asAccountant, const QString& name, const QString& words) {
    if (!model_) {
        return {};
    }
    // The name counts only for an accountant and is trimmed here; for an owner it is dropped,
    // whatever the field held.
    const Profile profile = asAccountant ? Profile::accountant(name.trimmed().toStdString())
                                         : Profile::owner();
    return model_->business().changeProfile(profile, words).value_or(QString());
}

NotesList::NotesList(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged,
                      &AppModel::profileChanged},
                     parent) {}

void NotesList::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    refresh();
}

void NotesList::modelUpdated() {
    // Several of the watched signals can arrive together, so the rebuild goes through afterBurst()
    // instead of running once for each.
    afterBurst([this] { refresh(); });
}

void NotesList::refresh() {
    burstAnswered();
    const auto notes = model_ && !documentID_.isEmpty() ? model_->business().notes(documentID_)
                                                        : std::vector<AnnotationRecord>{};
    // The clock is read once, so the lines of one rebuild are all worded against the same moment.
    const Instant now = model_ ? model_->services().clock->now() : Instant{};
    QVariantList rows;
    for (const auto& note : notes) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(note.id)},
            {QStringLiteral("text"), QString::fromStdString(note.text)},
            {QStringLiteral("resolved"), note.resolved},
            {QStringLiteral("line"), noteLine(note, now)},
            {QStringLiteral("help"),
             QString::fromStdString(note.resolved ? L("Resolved") : L("Mark resolved"))}});
    }
    // Heading and rows are both replaced before the one signal they share, so a reader never sees
    // a new count over old rows.
    heading_ = notesHeading(notes.size());
    notes_ = std::move(rows);
    Q_EMIT changed();
}

QString NotesList::placeholder() const {
    return model_ ? notePlaceholder(model_->profile()) : QString();
}

bool NotesList::canAdd(const QString& draft) const {
    return !draft.trimmed().isEmpty();
}

void NotesList::add(const QString& draft) {
    // A blank draft still goes to the model, which stores nothing and
    // reloads: Return in the field is not held back by the button.
    if (model_ && !documentID_.isEmpty()) {
        model_->business().addNote(documentID_, draft);
    }
}

void NotesList::setResolved(const QString& noteID, bool resolved) {
    if (model_) {
        model_->business().setNoteResolved(noteID, resolved);
    }
}

} // namespace rz
