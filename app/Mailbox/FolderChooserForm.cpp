/*
 * Loads one mailbox's folder list, keeps ticks in memory and writes the ticked names back as
 * escaped JSON. The setters may run in whichever order, since a change made through them ends in
 * load(), which sends the single request once a model and a mailbox row are at hand. The answer
 * fills folders_ or error_, and rows(), canSave() and save() work from that state. The changed()
 * signal makes bound properties read it again.
 */
#include "Mailbox/FolderChooserForm.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "mail/IMAPError.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

// A name such as Work/2024 is written as Work\/2024, which a JSON reader turns back into the same
// name.
std::string chosenFoldersJson(const std::vector<std::string>& names) {
    // Outside its strings a JSON array of strings holds no slash, so every
    // slash of the compact text lies inside a name.
    const std::string compact = SourceRecord::folderListJson(names);
    std::string escaped;
    escaped.reserve(compact.size());
    for (const char c : compact) {
        if (c == '/') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

FolderChooserForm::FolderChooserForm(QObject* parent) : QObject(parent) {
    // The kicker and the advice are worded in the interface language: a
    // change of it while the chooser is open is a change of what it shows.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &FolderChooserForm::changed);
}

QObject* FolderChooserForm::model() const {
    return model_;
}

void FolderChooserForm::setModel(QObject* model) {
    // The cast gives null for an object that is not an AppModel, and load() then waits for a
    // usable one.
    auto* appModel = qobject_cast<AppModel*>(model);
    if (appModel == model_) {
        return;
    }
    model_ = appModel;
    Q_EMIT changed();
    load();
}

void FolderChooserForm::setSourceID(const QString& id) {
    if (id == sourceID_) {
        return;
    }
    sourceID_ = id;
    Q_EMIT changed();
    load();
}

void FolderChooserForm::setSource(const SourceRecord& source) {
    source_ = source;
    sourceID_ = QString::fromStdString(source.id);
    Q_EMIT changed();
    load();
}

void FolderChooserForm::load() {
    // Whichever setter supplies the last missing piece gets past this check; the earlier calls end
    // here.
    if (requested_ || !model_ || sourceID_.isEmpty()) {
        return;
    }
    // A row handed over through setSource() is used as it is, without a search by id.
    if (!source_) {
        const std::string id = sourceID_.toStdString();
        for (const auto* list : {&model_->intake().mailboxes(), &model_->allMailboxes()}) {
            for (const SourceRecord& row : *list) {
                if (row.id == id) {
                    source_ = row;
                    break;
                }
            }
            if (source_) {
                break;
            }
        }
    }
    // An unknown id leaves requested_ false, so a later setter call can search again.
    if (!source_) {
        return;
    }
    // The sheet loads once; it does not reload while open.
    requested_ = true;
    // The answer may come after the form is deleted; the QPointer is null by then, where a
    // captured this would dangle.
    QPointer<FolderChooserForm> form(this);
    model_->intake().loadFolders(*source_, [form](IntakeFacet::FolderListing listing) {
        if (!form) {
            return;
        }
        if (auto* folders = std::get_if<IntakeFacet::FolderChoices>(&listing)) {
            form->folders_ = std::move(*folders);
        } else {
            form->error_ = std::get<QString>(listing);
        }
        // Cleared before the signal, so that bindings reading canSave() in response already see
        // the finished state.
        form->loading_ = false;
        Q_EMIT form->changed();
    });
}

QString FolderChooserForm::kicker() const {
    return QString::fromStdString(L("Folders · %@", {source_ ? source_->displayName : std::string()},
                                    "%@ is the mailbox's name."));
}

QString FolderChooserForm::hint() const {
    // A row without a provider compares unequal too and gets no advice.
    if (!source_ || source_->provider != std::optional<std::string>("gmail"))
        return {};
    return QString::fromStdString(L("Gmail tabs like Promotions aren't folders over IMAP. To skip "
                                    "them, add a sender to “Never pick up from”."));
}

QVariantList FolderChooserForm::rows() const {
    QVariantList rows;
    for (const auto& choice : folders_) {
        QString use;
        if (const auto special = choice.folder.specialUse()) {
            // Drops the leading backslash: \Sent becomes Sent.
            use = QString::fromStdString(*special).mid(1);
        }
        rows.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(choice.folder.name)},
                                {QStringLiteral("use"), use},
                                {QStringLiteral("selected"), choice.selected}});
    }
    return rows;
}

bool FolderChooserForm::canSave() const {
    if (loading_ || !error_.isEmpty()) {
        return false;
    }
    // An empty list has nothing ticked, so it cannot be saved either.
    return std::ranges::any_of(folders_, [](const auto& choice) { return choice.selected; });
}

void FolderChooserForm::setSelected(int index, bool selected) {
    // The index is a position in rows(), which follows the order of folders_. The range is tested
    // before the element is read, and an unchanged tick sends no signal.
    if (index < 0 || static_cast<std::size_t>(index) >= folders_.size() ||
        folders_[static_cast<std::size_t>(index)].selected == selected) {
        return;
    }
    folders_[static_cast<std::size_t>(index)].selected = selected;
    Q_EMIT changed();
}

void FolderChooserForm::save() {
    // QML can call this whatever the button shows, so the conditions are tested again.
    if (!canSave() || !source_ || !model_) {
        return;
    }
    std::vector<std::string> names;
    for (const auto& choice : folders_) {
        if (choice.selected) {
            names.push_back(choice.folder.name);
        }
    }
    // Working on a copy carries the row's other values over and leaves source_ as loaded.
    SourceRecord changedSource = *source_;
    changedSource.foldersJson = chosenFoldersJson(names);
    model_->intake().saveMailbox(changedSource);
    Q_EMIT closeRequested();
}

} // namespace rz
