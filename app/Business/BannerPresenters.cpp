/*
 * Feeds three pieces of QML from the app model: the business banner, the open-bundle sheet and the
 * list of other businesses holding a document. The banner and the list keep a snapshot that
 * refresh() rebuilds when the model reports a change, and QML reads that snapshot. User actions go
 * back to the model or its business part, and they do nothing while no model is set. The sheet
 * keeps just the bundle's path and works out its other values when asked.
 */
#include "Business/BannerPresenters.h"

#include "Business/AccountantTexts.h"
#include "Business/BusinessFacet.h"
#include "ledger/PeriodCalendar.h"
#include "model/AppModel.h"

#include <QVariantMap>
#include <filesystem>

namespace rz {

BusinessBannerState::BusinessBannerState(QObject* parent)
    : ModelPresenter({&AppModel::bundleCopyChanged, &AppModel::storeChanged,
                      &AppModel::entityChanged, &AppModel::profileChanged,
                      &AppModel::revisionChanged, &AppModel::periodsChanged},
                     parent) {}

void BusinessBannerState::modelUpdated() {
    refresh();
}

// A bundle copy wins over the read-only reason, and without either all three strings stay empty,
// which hides the banner. The new values are built in locals first so that they can be compared
// with the ones shown.
void BusinessBannerState::refresh() {
    QString kind;
    QString text;
    QString archived;
    if (model_) {
        if (const auto& copy = model_->bundleCopy()) {
            kind = QStringLiteral("bundle");
            // The copy records its period as the ledger labels it; the banner
            // names the copy's own period in the language of the moment.
            std::string period = copy->period;
            // Labels are compared as text, so they must be built with the business's own first
            // fiscal month; January stands in while no business is active.
            const std::int64_t startMonth =
                model_->entity() ? model_->entity()->fiscalYearStartMonth : 1;
            for (const PeriodRecord& each : model_->periods()) {
                if (PeriodCalendar::label(each, startMonth) == copy->period) {
                    period = model_->label(each).toStdString();
                    // When no period matches, the label recorded in the copy is shown as it is.
                    break;
                }
            }
            text = bundleBannerText(*copy, period);
        } else if (model_->store()) {
            if (const auto reason = model_->readOnlyReason()) {
                kind = QStringLiteral("readOnly");
                text = *reason;
                const auto& business = model_->entity();
                // The id is kept only for an archived business seen by its owner; canUnarchive()
                // and unarchive() both rest on it being set.
                if (business && business->archived && !model_->profile().isAccountant()) {
                    archived = QString::fromStdString(business->id);
                }
            }
        }
    }
    // One change in the model can bring several signals; changed() goes out only when something
    // shown differs.
    if (kind == kind_ && text == text_ && archived == archivedID_) {
        return;
    }
    kind_ = kind;
    text_ = text;
    archivedID_ = archived;
    Q_EMIT changed();
}

void BusinessBannerState::saveNotes() {
    if (model_) {
        model_->business().saveNotesForOwner();
    }
}

void BusinessBannerState::closeBundle() {
    if (model_) {
        model_->business().closeBundle();
    }
}

void BusinessBannerState::unarchive() {
    if (model_ && !archivedID_.isEmpty()) {
        model_->business().setArchived(archivedID_, false);
    }
}

// No model signals are listed here: in this class changed() comes from setBundle() alone, and a
// new bundle makes QML read the file name and the starting name again.
OpenBundleChoice::OpenBundleChoice(QObject* parent) : ModelPresenter({}, parent) {}

void OpenBundleChoice::setBundle(const QString& bundle) {
    if (bundle == bundle_) {
        return;
    }
    bundle_ = bundle;
    Q_EMIT changed();
}

QString OpenBundleChoice::fileName() const {
    return QString::fromStdString(std::filesystem::path(bundle_.toStdString()).filename().string());
}

QString OpenBundleChoice::startingName() const {
    if (model_) {
        if (auto name = model_->business().lastAccountantName()) {
            return *name;
        }
    }
    return accountFullName();
}

bool OpenBundleChoice::canOpen(const QString& name) const {
    return nameTyped(name);
}

// The name is checked again here, so opening does not rely on the sheet having asked canOpen()
// first. It is passed on untrimmed.
void OpenBundleChoice::open(const QString& name) {
    if (!model_ || bundle_.isEmpty() || !nameTyped(name)) {
        return;
    }
    model_->business().openBundle(std::filesystem::path(bundle_.toStdString()), name);
}

// Does nothing when no bundle is waiting, so cancelling a second time is harmless.
void OpenBundleChoice::cancel() {
    if (model_ && !model_->business().openingBundle().isEmpty()) {
        model_->business().setOpeningBundle({});
    }
}

AlsoInList::AlsoInList(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged}, parent) {}

// Refreshes at once instead of waiting for a burst to end, so the notes already belong to the new
// document when this returns.
void AlsoInList::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    refresh();
}

void AlsoInList::modelUpdated() {
    // The search is one read: once for a reload's many signals.
    afterBurst([this] { refresh(); });
}

// `hits_` and `notes_` are filled in the same order, and show() relies on it: the note at index 1
// is the one made from hits_[1]. Without a model or a document both end up empty.
void AlsoInList::refresh() {
    burstAnswered();
    hits_ = model_ && !documentID_.isEmpty() ? model_->business().alsoIn(documentID_)
                                             : std::vector<Entities::AlsoIn>{};
    QVariantList notes;
    for (const auto& hit : hits_) {
        notes.append(
            QVariantMap{{QStringLiteral("text"), alsoInText(hit)},
                        {QStringLiteral("link"), alsoInLink(hit)},
                        {QStringLiteral("documentID"), QString::fromStdString(hit.documentID)}});
    }
    notes_ = std::move(notes);
    Q_EMIT changed();
}

// An index from a list that has since become shorter is ignored.
void AlsoInList::show(int index) {
    if (!model_ || index < 0 || static_cast<std::size_t>(index) >= hits_.size()) {
        return;
    }
    // A copy: switching reloads, which refreshes the hits.
    const Entities::AlsoIn hit = hits_[static_cast<std::size_t>(index)];
    // The business is switched first, because the document id that follows belongs to that
    // business.
    model_->switchBusiness(QString::fromStdString(hit.entityID));
    const QString document = QString::fromStdString(hit.documentID);
    if (hit.status == DocumentRecord::Status::needsReview) {
        model_->setSelectedReviewID(document);
    } else {
        model_->openDocument(document);
    }
}

} // namespace rz
