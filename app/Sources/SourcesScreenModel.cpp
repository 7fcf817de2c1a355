/*
 * Builds the rows of the sources list from the model whenever a property is read, keeping no copy
 * of the sources itself. The mailbox and folder lists settle the selection through selectedID()
 * and pass it with each record to row(), which joins the record with its numbers, running sync and
 * error. Clicks and buttons go straight to the model or its intake facet, and the rows follow
 * through the signals named in the constructor. Without a model the lists are empty and the
 * actions do nothing.
 */
#include "Sources/SourcesScreenModel.h"

#include "Intake/IntakeFacet.h"
#include "Sources/SourcesTexts.h"
#include "model/AppModel.h"
#include "model/Format.h"

namespace rz {

SourcesScreenModel::SourcesScreenModel(QObject* parent)
    : ModelPresenter({&AppModel::profileChanged, &AppModel::revisionChanged,
                      &IntakeFacet::mailboxesChanged, &IntakeFacet::sourcesChanged,
                      &AppModel::selectedSourceIDChanged, &AppModel::busyChanged,
                      &IntakeFacet::mailProgressChanged, &IntakeFacet::mailErrorsChanged,
                      &IntakeFacet::sourceStatsChanged},
                     parent) {
    minute_.setInterval(std::chrono::minutes(1));
    // Nothing in the model changes as time passes, so an age such as "5 min ago" would stand still
    // without this signal.
    connect(&minute_, &QTimer::timeout, this, [this] { Q_EMIT changed(); });
    minute_.start();
}

bool SourcesScreenModel::accountant() const {
    return model_ && model_->profile().isAccountant();
}

QString SourcesScreenModel::selectedID() const {
    if (!model_) {
        return {};
    }
    // The chosen id counts only while a source still carries it. After that source is removed, the
    // first one listed takes its place here, while the model's own selection is not written.
    const QString chosen = model_->selectedSourceID();
    for (const auto* list : {&model_->intake().mailboxes(), &model_->intake().sources()}) {
        for (const SourceRecord& source : *list) {
            if (QString::fromStdString(source.id) == chosen) {
                return chosen;
            }
        }
    }
    if (!model_->intake().mailboxes().empty()) {
        return QString::fromStdString(model_->intake().mailboxes().front().id);
    }
    if (!model_->intake().sources().empty()) {
        return QString::fromStdString(model_->intake().sources().front().id);
    }
    return {};
}

QVariantMap SourcesScreenModel::row(const SourceRecord& source, const QString& selected) const {
    AppModel& model = *model_;
    const QString id = QString::fromStdString(source.id);
    const bool mailbox = source.kind == SourceRecord::Kind::imap;
    const bool syncing = model.intake().mailProgress().contains(id);
    const bool failed = model.intake().mailErrors().contains(id);
    // Other work is looked up by the source's display name, a sync by its id. A running sync
    // counts as busy too, which gives the row the busy role unless it has failed.
    const bool busy =
        model.busy().contains(QString::fromStdString(source.displayName)) || syncing;
    const SourceState state =
        sourceState(source, syncing, failed, busy, model.services().clock->now());
    const SourceNumbers numbers = model.intake().numbers(source);
    QString summary;
    // Only folders carry their last summary in the row; it is worded again from the stored text. A
    // mailbox shows its scanned count instead, which is left empty for a folder.
    if (!mailbox && source.lastSyncSummary) {
        summary = shownSyncLine(*source.lastSyncSummary);
    }
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), QString::fromStdString(
                                         mailbox ? source.displayName
                                                 : Format::folderFirst(source.displayName))},
            {QStringLiteral("state"), state.text},
            {QStringLiteral("stateRole"), state.role},
            {QStringLiteral("subtitle"), sourceSubtitle(source)},
            {QStringLiteral("scanned"), mailbox ? sourceScannedText(numbers.scanned) : QString()},
            {QStringLiteral("documents"), sourceDocumentsText(numbers.documents)},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("selected"), id == selected},
            {QStringLiteral("mailbox"), mailbox}};
}

QVariantList SourcesScreenModel::mailboxRows() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    // Settled once for the whole list, as each call to selectedID() searches both lists. The
    // folder rows ask the same function, so at most one source's id is marked across the two.
    const QString selected = selectedID();
    for (const SourceRecord& source : model_->intake().mailboxes()) {
        rows << row(source, selected);
    }
    return rows;
}

QVariantList SourcesScreenModel::folderRows() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    const QString selected = selectedID();
    for (const SourceRecord& source : model_->intake().sources()) {
        rows << row(source, selected);
    }
    return rows;
}

QString SourcesScreenModel::byHandCount() const {
    // Without a model the card shows the text for zero documents, not an empty string.
    return sourceDocumentsText(model_ ? model_->intake().sourceStats().byHand : 0);
}

void SourcesScreenModel::select(const QString& id) {
    if (model_) {
        model_->setSelectedSourceID(id);
    }
}

void SourcesScreenModel::addMailbox() {
    if (model_) {
        model_->intake().setAddingMailbox(true);
    }
}

void SourcesScreenModel::watchFolder() {
    if (model_) {
        model_->intake().chooseFolderToWatch();
    }
}

void SourcesScreenModel::addDocument() {
    if (model_) {
        model_->intake().chooseDocuments();
    }
}

} // namespace rz
