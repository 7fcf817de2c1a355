/*
 * Settles queued documents that look like duplicates, and takes merges and rejections back. The
 * methods that write check for an open, writable store, run one operation on it inside a try, and
 * on success reload the model; the selection is set last, against the reloaded lists. A single
 * merge leaves an id in undoMergeID, which undoMerge later uses up, while a rejection pushes an
 * undo step that calls undoReject. The successor of a document is worked out before the store
 * call, while the document still has a place in the visible queue.
 */
#include "Documents/DocumentsFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Duplicates.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/ReviewQueue.h"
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

// A missing key or a value that is not a string counts as not strong. The type test has to come
// first, because get<std::string> throws on other JSON types.
bool isStrongMatch(const nlohmann::json& reason) {
    const auto match = reason.find("match");
    return match != reason.end() && match->is_string() && match->get<std::string>() == "strong";
}

// The pointer goes into the list passed in, so it must not be used once that list may have
// changed, as after a reload. Null means the id is not in the list.
const ReviewItem* queuedItem(const AppModel::ReviewItems& items, const std::string& id) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ReviewItem& item) { return item.id() == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

// A failure leaves the comparison that was set before in place and shows an error message instead.
void ReviewFacet::compare(const QString& documentID) {
    if (!model().store()) {
        return;
    }
    try {
        setComparing(Duplicates(*model().store()).comparison(documentID.toStdString()));
    } catch (const std::exception& error) {
        // std::current_exception gives the exception being handled, so this has to be called
        // inside the catch block.
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
    }
}

// No store, a failed read and a pair without offers look alike to the caller: an empty list and no
// message.
std::vector<Duplicates::Offer> ReviewFacet::offers(const QString& survivor, const QString& merged) {
    if (!model().store()) {
        return {};
    }
    try {
        return Duplicates(*model().store()).offers(survivor.toStdString(), merged.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

// Carries out the answer given to a comparison. The comparison closes only after the store call
// succeeded; on an error it stays set, so the answer can be given again.
void ReviewFacet::resolve(const Duplicates::Comparison& comparison, Duplicates::Action action,
                          const std::optional<QString>& survivor,
                          const std::vector<std::string>& useValues) {
    if (!model().store() || !model().writable()) {
        return;
    }
    // Copies, because the comparison passed in may be the one setComparing clears below, and
    // thisID is still needed after that.
    const std::string thisID = comparison.thisDocument.id;
    const std::string thatID = comparison.thatDocument.id;
    const Instant now = model().services().clock->now();
    Duplicates duplicates(*model().store());
    try {
        switch (action) {
        case Duplicates::Action::keepBoth:
            duplicates.keepBoth(thisID, thatID, now);
            model().setToast(duplicateModelText(L("Kept as two documents")));
            break;
        // For the reviewer this ends like keepBoth, with the same toast; the difference lies in
        // the call made on the store.
        case Duplicates::Action::different:
            duplicates.markDifferent(thisID, thatID, now);
            model().setToast(duplicateModelText(L("Kept as two documents")));
            break;
        case Duplicates::Action::merge: {
            // Stays empty when no survivor was named, which leaves that choice to merge.
            std::optional<std::string> survivorID;
            if (survivor) {
                survivorID = survivor->toStdString();
            }
            const Duplicates::MergeResult result =
                duplicates.merge(thisID, thatID, survivorID, useValues, now);
            model().setToast(duplicateModelText(result.message));
            // Only a merge sets this, so keeping a later pair apart leaves the earlier merge open
            // to undoMerge.
            setUndoMergeID(duplicateModelText(result.merged));
            break;
        }
        }
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    setComparing(std::nullopt);
    model().reload();
    // The selection moves only when this document has left the queue. If it still waits for
    // review, the reviewer stays where they were.
    if (!queuedItem(model().review(), thisID)) {
        model().setSelectedReviewID(firstOf(model().visibleReview()));
    }
}

QStringList ReviewFacet::duplicateNotes(const QString& documentID) const {
    if (!model().store()) {
        return {};
    }
    QStringList notes;
    try {
        for (const std::string& note :
             Duplicates(*model().store()).notes(documentID.toStdString())) {
            notes.append(duplicateModelText(note));
        }
    } catch (const std::exception&) {
        return {};
    }
    return notes;
}

// Brings back a document that was merged or rejected earlier. mergedInto decides which of the two
// is undone: a merge through Duplicates, a rejection through Ledger.
void ReviewFacet::reviewRejectedAgain(const Duplicates::RejectedMatch& match) {
    if (!model().store()) {
        return;
    }
    // Cleared before the writable test, so the match goes away on a read-only store and after a
    // failed undo as well.
    setRejectedMatch(std::nullopt);
    if (!model().writable()) {
        return;
    }
    const Instant now = model().services().clock->now();
    QString confirmation;
    try {
        if (match.mergedInto) {
            Duplicates(*model().store()).undoMerge(match.documentID, now);
            confirmation = duplicateModelText(L("Merge undone"));
        } else {
            Ledger(*model().store()).undoReject(match.documentID, now);
            confirmation = duplicateModelText(L("Back in Needs review"));
        }
    } catch (const std::exception& error) {
        model().fail(error, duplicateModelText(match.documentID));
        return;
    }
    model().setToast(confirmation);
    model().reload();
    // Search, section and then selection: the document is picked last, once the review section is
    // the one shown.
    model().documents().setSearch(QString());
    if (model().section() != Section::review) {
        model().setSection(Section::review);
    }
    // An undone document need not land in the queue. In that case the first queued one is selected
    // instead of an id the list does not hold.
    model().setSelectedReviewID(queuedItem(model().review(), match.documentID)
                                    ? duplicateModelText(match.documentID)
                                    : firstOf(model().review()));
}

// Looks for the document in the library first and turns to review if it is not there. Search, kind
// and filter are opened wide before the reload, so that none of them can narrow the library list
// the lookup reads.
void ReviewFacet::showDocument(const QString& documentID) {
    model().documents().setSearch(QString());
    model().documents().setLibraryKind(std::nullopt);
    model().documents().setLibraryFilter(LibraryFilter::all);
    if (model().section() != Section::library) {
        model().setSection(Section::library);
    }
    model().reload();
    // queuedItem searches whatever list it is given, here the library and not the review queue.
    if (queuedItem(model().documents().library(), documentID.toStdString())) {
        model().setSelectedLibraryID(documentID);
        return;
    }
    if (model().section() != Section::review) {
        model().setSection(Section::review);
    }
    // A document missing from the library is taken to be in review, without a second lookup.
    model().setSelectedReviewID(documentID);
}

// The id is cleared only after the store call succeeded, so a failed undo can be tried again. An
// empty id means there is no merge to take back.
void ReviewFacet::undoMerge() {
    if (!model().store() || undoMergeID().isEmpty() || !model().writable()) {
        return;
    }
    // Held by value, since undoMergeID is emptied before the last line selects this document.
    const QString restored = undoMergeID();
    try {
        Duplicates(*model().store())
            .undoMerge(restored.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, restored);
        return;
    }
    setUndoMergeID(QString());
    model().setToast(duplicateModelText(L("Merge undone")));
    model().reload();
    model().setSelectedReviewID(restored);
}

// The exact ones are counted within all. Five queued documents, of which two have no reason, two
// match strongly and one matches less strongly, give all = 3 and exact = 2.
ReviewFacet::DuplicateCounts ReviewFacet::duplicateCounts() const {
    DuplicateCounts counts;
    for (const ReviewItem& item : model().review()) {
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

bool ReviewFacet::isExactCopy(const QString& documentID) const {
    const ReviewItem* item = queuedItem(model().review(), documentID.toStdString());
    if (!item) {
        return false;
    }
    const auto reason = queuedDuplicateReason(*item);
    return reason && isStrongMatch(*reason);
}

// Merges a queued document with the one its duplicate reason names, without a comparison first.
// Nothing happens if the document is not queued, has no reason, or the reason holds no document_id
// string. The strength of the match is not tested here; isExactCopy answers that.
void ReviewFacet::mergeExactCopy(const QString& documentID) {
    if (!model().store() || !model().writable()) {
        return;
    }
    const std::string id = documentID.toStdString();
    const ReviewItem* item = queuedItem(model().review(), id);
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
    const QString next = nextAfter(model().visibleReview(), id);
    Duplicates::MergeResult result;
    try {
        // With no survivor and no chosen values, merge settles both on its own.
        result = Duplicates(*model().store())
                     .merge(id, otherID, std::nullopt, {}, model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    model().setToast(duplicateModelText(result.message));
    setUndoMergeID(duplicateModelText(result.merged));
    model().reload();
    // The successor may be the very document this one was merged with, so it is looked up again
    // after the reload. In a queue A, B, C where A merges with B, next is B; if B is gone, the
    // first visible item is selected.
    if (!next.isEmpty() && queuedItem(model().review(), next.toStdString())) {
        model().setSelectedReviewID(next);
    } else {
        model().setSelectedReviewID(firstOf(model().visibleReview()));
    }
}

// A batch does not touch undoMergeID, so undoMerge still refers to an earlier single merge, if
// there was one.
void ReviewFacet::mergeAllStrong() {
    if (!model().store() || !model().writable()) {
        return;
    }
    Duplicates::MergeAllResult result;
    try {
        result = Duplicates(*model().store()).mergeAllStrong(model().services().clock->now());
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
    model().setSelectedReviewID(firstOf(model().visibleReview()));
    if (result.leftForReview == 0) {
        // The toast takes a function that builds the text, not the text itself. The result is
        // captured by value because the local one is gone once this method returns.
        model().setWordedToast(Worded::of(
            [=] { return L("Merged %lld pairs", {static_cast<long long>(result.merged)}); }));
    } else {
        model().setWordedToast(Worded::of([=] {
            return L("Merged %lld pairs · %lld need a look",
                     {static_cast<long long>(result.merged),
                      static_cast<long long>(result.leftForReview)});
        }));
    }
}

void ReviewFacet::reject(const QString& documentID, bool notADocument, const QString& reason) {
    if (!model().store() || !model().writable()) {
        return;
    }
    const std::string id = documentID.toStdString();
    const QString next = nextAfter(model().visibleReview(), id);
    // The view handed over points into a temporary string that lives until the end of this
    // statement; what comes back is a string of its own.
    const std::string stored = rejectionReason(notADocument, reason.toStdString());
    try {
        Ledger(*model().store()).reject(id, stored, model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    // Pushed only after the ledger accepted the rejection, so the undo stack gets no step for one
    // that failed.
    registerUndoReject(documentID);
    model().reload();
    // Without a successor in the visible list, the first item of the whole queue is taken.
    model().setSelectedReviewID(next.isEmpty() ? firstOf(model().review()) : next);
}

// The flag wins over typed text. Otherwise " blurred scan " is stored as "blurred scan", and
// blanks alone become "Rejected in review". The fixed phrases do not pass through L, so the stored
// words do not depend on the interface language.
std::string ReviewFacet::rejectionReason(bool notADocument, std::string_view typed) {
    if (notADocument) {
        return "Not a document";
    }
    const std::string_view trimmed = DocumentHistory::trimmedOfWhitespace(typed);
    return trimmed.empty() ? std::string("Rejected in review") : std::string(trimmed);
}

void ReviewFacet::registerUndoReject(const QString& documentID) {
    if (!model().undoManager) {
        return;
    }
    // The undo step may outlive the facet. QPointer turns null when the facet is destroyed, and
    // the step then returns false instead of calling a dead object.
    QPointer<ReviewFacet> facet(this);
    // No redo side: an undone rejection is not repeated from the menu.
    model().undoManager->push(new UndoStep(
        [] { return duplicateModelText(L("Reject")); },
        [facet, documentID](UndoStep&) { return facet && facet->undoReject(documentID); }));
}

// The result goes back through the undo step: false means nothing was undone, because no writable
// store was open or the ledger refused.
bool ReviewFacet::undoReject(const QString& documentID) {
    if (!model().store() || !model().writable()) {
        return false;
    }
    try {
        Ledger(*model().store())
            .undoReject(documentID.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return false;
    }
    model().reload();
    // A void goes back into the ledger, not into review: the section and
    // the selection then stay where they are.
    if (queuedItem(model().review(), documentID.toStdString())) {
        if (model().section() != Section::review) {
            model().setSection(Section::review);
        }
        model().setSelectedReviewID(documentID);
    }
    model().setToast(duplicateModelText(L("Rejection undone.")));
    return true;
}

} // namespace rz
