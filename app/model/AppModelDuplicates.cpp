#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Duplicates.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/UndoStep.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

QString duplicateModelText(const std::string& text) {
    return QString::fromStdString(text);
}

// The duplicate reason of a queued document, read afresh from its record.
std::optional<nlohmann::json> queuedDuplicateReason(const ReviewItem& item) {
    return Duplicates::duplicateReason(item.document);
}

bool isStrongMatch(const nlohmann::json& reason) {
    const auto match = reason.find("match");
    return match != reason.end() && match->is_string() && match->get<std::string>() == "strong";
}

const ReviewItem* queuedItem(const AppModel::ReviewItems& items, const std::string& id) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ReviewItem& item) { return item.id() == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

QString AppModel::nextAfter(const ReviewItems& items, const std::string& documentID) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const ReviewItem& item) {
        return item.id() == documentID;
    });
    if (found == items.end() || std::next(found) == items.end()) {
        return {};
    }
    return duplicateModelText(std::next(found)->id());
}

QString AppModel::firstOf(const ReviewItems& items) {
    return items.empty() ? QString() : duplicateModelText(items.front().id());
}

void AppModel::compare(const QString& documentID) {
    if (!store()) {
        return;
    }
    try {
        setComparing(Duplicates(*store()).comparison(documentID.toStdString()));
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
    }
}

std::vector<Duplicates::Offer> AppModel::offers(const QString& survivor, const QString& merged) {
    if (!store()) {
        return {};
    }
    try {
        return Duplicates(*store()).offers(survivor.toStdString(), merged.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

void AppModel::resolve(const Duplicates::Comparison& comparison, Duplicates::Action action,
                       const std::optional<QString>& survivor,
                       const std::vector<std::string>& useValues) {
    if (!store() || !writable()) {
        return;
    }
    const std::string thisID = comparison.thisDocument.id;
    const std::string thatID = comparison.thatDocument.id;
    const Instant now = services().clock->now();
    Duplicates duplicates(*store());
    try {
        switch (action) {
        case Duplicates::Action::keepBoth:
            duplicates.keepBoth(thisID, thatID, now);
            setToast(duplicateModelText(L("Kept as two documents")));
            break;
        case Duplicates::Action::different:
            duplicates.markDifferent(thisID, thatID, now);
            setToast(duplicateModelText(L("Kept as two documents")));
            break;
        case Duplicates::Action::merge: {
            std::optional<std::string> survivorID;
            if (survivor) {
                survivorID = survivor->toStdString();
            }
            const Duplicates::MergeResult result =
                duplicates.merge(thisID, thatID, survivorID, useValues, now);
            setToast(duplicateModelText(result.message));
            setUndoMergeID(duplicateModelText(result.merged));
            break;
        }
        }
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    setComparing(std::nullopt);
    reload();
    if (!queuedItem(review(), thisID)) {
        setSelectedReviewID(firstOf(visibleReview()));
    }
}

QStringList AppModel::duplicateNotes(const QString& documentID) const {
    if (!store()) {
        return {};
    }
    QStringList notes;
    try {
        for (const std::string& note : Duplicates(*store()).notes(documentID.toStdString())) {
            notes.append(duplicateModelText(note));
        }
    } catch (const std::exception&) {
        return {};
    }
    return notes;
}

void AppModel::reviewRejectedAgain(const Duplicates::RejectedMatch& match) {
    if (!store()) {
        return;
    }
    setRejectedMatch(std::nullopt);
    if (!writable()) {
        return;
    }
    const Instant now = services().clock->now();
    QString confirmation;
    try {
        if (match.mergedInto) {
            Duplicates(*store()).undoMerge(match.documentID, now);
            confirmation = duplicateModelText(L("Merge undone"));
        } else {
            Ledger(*store()).undoReject(match.documentID, now);
            confirmation = duplicateModelText(L("Back in Needs review"));
        }
    } catch (const std::exception& error) {
        fail(error, duplicateModelText(match.documentID));
        return;
    }
    setToast(confirmation);
    reload();
    setSearch(QString());
    if (section() != Section::review) {
        setSection(Section::review);
    }
    setSelectedReviewID(queuedItem(review(), match.documentID)
                            ? duplicateModelText(match.documentID)
                            : firstOf(review()));
}

void AppModel::showDocument(const QString& documentID) {
    setSearch(QString());
    setLibraryKind(std::nullopt);
    setLibraryFilter(LibraryFilter::all);
    if (section() != Section::library) {
        setSection(Section::library);
    }
    reload();
    if (queuedItem(library(), documentID.toStdString())) {
        setSelectedLibraryID(documentID);
        return;
    }
    if (section() != Section::review) {
        setSection(Section::review);
    }
    setSelectedReviewID(documentID);
}

void AppModel::undoMerge() {
    if (!store() || undoMergeID().isEmpty() || !writable()) {
        return;
    }
    const QString restored = undoMergeID();
    try {
        Duplicates(*store()).undoMerge(restored.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        fail(error, restored);
        return;
    }
    setUndoMergeID(QString());
    setToast(duplicateModelText(L("Merge undone")));
    reload();
    setSelectedReviewID(restored);
}

AppModel::DuplicateCounts AppModel::duplicateCounts() const {
    DuplicateCounts counts;
    for (const ReviewItem& item : review()) {
        const auto reason = queuedDuplicateReason(item);
        if (!reason) {
            continue;
        }
        ++counts.all;
        if (isStrongMatch(*reason)) {
            ++counts.exact;
        }
    }
    return counts;
}

bool AppModel::isExactCopy(const QString& documentID) const {
    const ReviewItem* item = queuedItem(review(), documentID.toStdString());
    if (!item) {
        return false;
    }
    const auto reason = queuedDuplicateReason(*item);
    return reason && isStrongMatch(*reason);
}

void AppModel::mergeExactCopy(const QString& documentID) {
    if (!store() || !writable()) {
        return;
    }
    const std::string id = documentID.toStdString();
    const ReviewItem* item = queuedItem(review(), id);
    if (!item) {
        return;
    }
    const auto reason = queuedDuplicateReason(*item);
    if (!reason) {
        return;
    }
    const auto other = reason->find("document_id");
    if (other == reason->end() || !other->is_string()) {
        return;
    }
    const std::string otherID = other->get<std::string>();
    const QString next = nextAfter(visibleReview(), id);
    Duplicates::MergeResult result;
    try {
        result = Duplicates(*store()).merge(id, otherID, std::nullopt, {}, services().clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    setToast(duplicateModelText(result.message));
    setUndoMergeID(duplicateModelText(result.merged));
    reload();
    if (!next.isEmpty() && queuedItem(review(), next.toStdString())) {
        setSelectedReviewID(next);
    } else {
        setSelectedReviewID(firstOf(visibleReview()));
    }
}

void AppModel::mergeAllStrong() {
    if (!store() || !writable()) {
        return;
    }
    Duplicates::MergeAllResult result;
    try {
        result = Duplicates(*store()).mergeAllStrong(services().clock->now());
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    reload();
    setSelectedReviewID(firstOf(visibleReview()));
    if (result.leftForReview == 0) {
        setToast(
            duplicateModelText(L("Merged %lld pairs", {static_cast<long long>(result.merged)})));
    } else {
        setToast(duplicateModelText(L("Merged %lld pairs · %lld need a look",
                                      {static_cast<long long>(result.merged),
                                       static_cast<long long>(result.leftForReview)})));
    }
}

void AppModel::reject(const QString& documentID, bool notADocument, const QString& reason) {
    if (!store() || !writable()) {
        return;
    }
    const std::string id = documentID.toStdString();
    const QString next = nextAfter(visibleReview(), id);
    const std::string stored = rejectionReason(notADocument, reason.toStdString());
    try {
        Ledger(*store()).reject(id, stored, services().clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }
    registerUndoReject(documentID);
    reload();
    setSelectedReviewID(next.isEmpty() ? firstOf(review()) : next);
}

std::string AppModel::rejectionReason(bool notADocument, std::string_view typed) {
    if (notADocument) {
        return "Not a document";
    }
    const std::string_view trimmed = DocumentHistory::trimmedOfWhitespace(typed);
    return trimmed.empty() ? std::string("Rejected in review") : std::string(trimmed);
}

void AppModel::registerUndoReject(const QString& documentID) {
    if (!undoManager) {
        return;
    }
    QPointer<AppModel> model(this);
    // No redo side: an undone rejection is not repeated from the menu.
    undoManager->push(new UndoStep([] { return duplicateModelText(L("Reject")); },
                                         [model, documentID](UndoStep&) {
                                             return model && model->undoReject(documentID);
                                         }));
}

bool AppModel::undoReject(const QString& documentID) {
    if (!store() || !writable()) {
        return false;
    }
    try {
        Ledger(*store()).undoReject(documentID.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return false;
    }
    reload();
    // A void goes back into the ledger, not into review: the section and
    // the selection then stay where they are.
    if (queuedItem(review(), documentID.toStdString())) {
        if (section() != Section::review) {
            setSection(Section::review);
        }
        setSelectedReviewID(documentID);
    }
    setToast(duplicateModelText(L("Rejection undone.")));
    return true;
}

} // namespace rz
