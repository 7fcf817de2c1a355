#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/UndoStep.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/VATTreatment.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace rz {

namespace {

// Review reasons that ask for a look but do not stand in the way of a bulk
// approval.
bool bulkCountsAsWarning(std::string_view code) {
    static constexpr std::array<std::string_view, 6> quiet{
        "KIND_UNSURE", "NEEDS_PDF", "PDF_ENCRYPTED", "NO_TEXT", "VENDOR_NEW", "WOULD_AUTO_APPROVE"};
    return std::find(quiet.begin(), quiet.end(), code) == quiet.end();
}

// VAT on a document whose treatment nobody has decided: approving it in a
// batch would book VAT that is neither recoverable nor not.
bool bulkUndecidedVAT(const DocumentRecord& document) {
    const bool undecided =
        !document.vatTreatment || document.vatTreatment == VATTreatment::unknown;
    return undecided && document.vatMinor.value_or(0) != 0;
}

} // namespace

AppModel::ReviewItems AppModel::bulkCandidates() const {
    ReviewItems candidates;
    if (multiSelection().isEmpty()) {
        return candidates;
    }
    for (ReviewItem& item : visibleReview()) {
        if (multiSelection().contains(QString::fromStdString(item.id()))) {
            candidates.push_back(std::move(item));
        }
    }
    return candidates;
}

bool AppModel::hasWarnings(const ReviewItem& item) {
    return bulkUndecidedVAT(item.document) ||
           std::any_of(item.reasons.begin(), item.reasons.end(), [](const ReviewItem::Reason& reason) {
               return bulkCountsAsWarning(reason.code);
           });
}

QString AppModel::firstWarning(const ReviewItem& item) {
    for (const ReviewItem::Reason& reason : item.reasons) {
        if (bulkCountsAsWarning(reason.code)) {
            return QString::fromStdString(reason.text);
        }
    }
    if (bulkUndecidedVAT(item.document)) {
        return QString::fromStdString(
            L("Its VAT treatment is not decided yet.", {},
              "Bulk approval: why a document with VAT but no treatment is listed"));
    }
    return {};
}

void AppModel::approveAll(const QStringList& documentIDs) {
    if (!store() || !writable()) {
        return;
    }
    const std::shared_ptr<Store> books = store();
    std::vector<std::string> approved;
    std::vector<QString> approvedIDs;
    std::int64_t late = 0;
    std::vector<QString> failed;
    for (const QString& documentID : documentIDs) {
        try {
            const Approval approval =
                Ledger(*books).approve(documentID.toStdString(), DocumentRecord::ApprovedBy::user,
                                       std::nullopt, today(), services().clock->now());
            approved.push_back(approval.ledgerNo);
            // A document approved into another period is booked as a fresh
            // copy: that row holds the approval.
            approvedIDs.push_back(approval.documentId.empty()
                                      ? documentID
                                      : QString::fromStdString(approval.documentId));
        } catch (const LedgerError& error) {
            if (error.errorCase() == LedgerError::Case::lateDocumentNeedsChoice) {
                ++late;
            } else {
                failed.push_back(documentID);
            }
        } catch (const std::exception&) {
            failed.push_back(documentID);
        }
    }

    if (!approved.empty() && entity()) {
        const auto [smallest, largest] = std::minmax_element(approved.begin(), approved.end());
        const auto now = services().clock->now();
        const std::string summary = "Approved " + std::to_string(approved.size()) +
                                    " documents together (" + *smallest + "\u2013" + *largest + ")";
        const std::string entityID = entity()->id;
        try {
            books->writer().write([&](Connection& db) {
                Record::insert(db, EventRecord{UUIDv7::make(now), entityID, std::nullopt, now,
                                               EventRecord::Kind::approved, summary, std::nullopt});
            });
        } catch (const std::exception&) {
            // The approvals stand without their line in the history.
        }
    }

    setMultiSelection({});
    setBulkApproving(false);
    reload();
    setSelectedReviewID(!failed.empty() ? failed.front() : firstOf(visibleReview()));

    QStringList parts{
        QString::fromStdString(L("Approved %lld", {static_cast<long long>(approved.size())}))};
    if (late > 0) {
        parts << QString::fromStdString(
            L("%lld late: approve them one by one to choose the month", {static_cast<long long>(late)}));
    }
    if (!failed.empty()) {
        parts << QString::fromStdString(
            L("%lld need a fix first", {static_cast<long long>(failed.size())}));
    }
    setToast(parts.join(QStringLiteral(" · ")));

    // As after every approval, the accountant's name goes in each approved
    // document's history as the very last step, once the undo step is in.
    const auto recordAccountant = qScopeGuard([this, &approvedIDs] {
        for (const QString& documentID : approvedIDs) {
            recordAccountantApproval(documentID);
        }
    });
    if (!undoManager) {
        return;
    }
    QPointer<AppModel> model(this);
    const QStringList batch = documentIDs;
    // No redo side: once undone the batch leaves the stack, so Redo never
    // approves it again behind the reviewer's back.
    undoManager->push(new UndoStep(
        QString::fromStdString(
            L("Approve %lld Documents", {static_cast<long long>(approved.size())})),
        [model, books, batch](UndoStep&) {
            if (!model) {
                return false;
            }
            long long undone = 0;
            for (const QString& documentID : batch) {
                try {
                    Ledger(*books).undoApproval(documentID.toStdString(),
                                                model->services().clock->now());
                    ++undone;
                } catch (const std::exception&) {
                    // Not approved by the batch, or its period closed since:
                    // it stays as it is.
                }
            }
            model->reload();
            model->setToast(QString::fromStdString(
                L("%lld approvals undone. Their numbers stay reserved.", {undone},
                  "Toast after undoing approvals made together; %lld is how many were undone.")));
            return true;
        }));
}

} // namespace rz
