#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/UndoStep.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace rz {

void AppModel::approve(const QString& documentID, std::optional<LateChoice> late) {
    if (!store() || !writable()) {
        return;
    }
    Store& books = *store();
    const std::string id = documentID.toStdString();
    Approval approval;
    try {
        approval = Ledger(books).approve(id, DocumentRecord::ApprovedBy::user, late, today(),
                                         services().clock->now());
    } catch (const LedgerError& error) {
        if (error.errorCase() == LedgerError::Case::lateDocumentNeedsChoice) {
            setLatePrompt(
                LateChoicePrompt{documentID, QString::fromStdString(error.texts().at(0))});
        } else {
            fail(error, documentID);
        }
        return;
    } catch (const std::exception& error) {
        fail(error, documentID);
        return;
    }

    const QString next = nextAfter(review(), id);
    // A document approved again in another period than the one its kept
    // number belongs to is booked as a fresh copy, the old row staying as a
    // void: everything after the approval follows the row that holds the number.
    const std::string approved = approval.documentId.empty() ? id : approval.documentId;
    const QString approvedID = QString::fromStdString(approved);
    std::optional<Edits::MemoryOffer> memory;
    try {
        memory = Edits(books).memoryOffer(approved);
    } catch (const std::exception&) {
        memory.reset();
    }
    setMemoryOffer(memory);
    if (!memory && !profile().isAccountant()) {
        readTrustOffer(approved);
    }
    const std::int64_t proposals = afterApproval(approvedID);
    // The next document is selected before the queue is read again: the
    // detail pane goes from this document to the next without a moment of
    // none selected between them.
    if (!next.isEmpty()) {
        setSelectedReviewID(next);
    }
    reload();
    if (next.isEmpty()) {
        setSelectedReviewID(firstOf(review()));
    }
    if (proposals <= 0) {
        setToast(QString::fromStdString(L("Approved as %@", {approval.ledgerNo})));
    } else {
        setToast(QString::fromStdString(
            L("Approved as %@ · it may pay %lld of your invoices: see Payouts",
              {approval.ledgerNo, static_cast<long long>(proposals)})));
    }
    registerUndoApproval(approvedID, QString::fromStdString(approval.ledgerNo));
    if (profile().isAccountant()) {
        recordAccountantApproval(approvedID);
    }
}

void AppModel::readTrustOffer(const std::string& documentID) {
    const JobTicket ticket = jobTicket();
    readLatestOffMainThread(
        this, trustRead_,
        [ticket, documentID]() -> std::optional<Edits::TrustOffer> {
            try {
                return Edits(*ticket.store).trustOffer(documentID);
            } catch (const std::exception&) {
                // An offer is a hint: without it the approval stands.
                return std::nullopt;
            }
        },
        [this, ticket](std::optional<Edits::TrustOffer> offer) {
            if (stillOpen(ticket, "trust offer")) {
                setTrustOffer(std::move(offer));
            }
        });
}

std::int64_t AppModel::afterApproval(const QString& documentID) {
    if (!store()) {
        return 0;
    }
    Income income(*store());
    const std::string id = documentID.toStdString();
    const Instant now = services().clock->now();
    try {
        income.sync(id, now);
    } catch (const std::exception&) {
        // The invoice row catches up at the next edit of the document.
    }
    std::vector<PayoutRecord> payouts;
    try {
        payouts = income.recordPayouts(id, now);
    } catch (const std::exception&) {
        payouts.clear();
    }
    // Invoices, not proposals: the payouts of one statement may each be
    // proposed the same invoice.
    std::set<std::string> invoices;
    for (const PayoutRecord& payout : payouts) {
        try {
            for (const Income::Proposal& proposal : income.proposals(payout.id)) {
                invoices.insert(proposal.invoice.id);
            }
        } catch (const std::exception&) {
            // A payout whose proposals cannot be read offers none.
        }
    }
    return static_cast<std::int64_t>(invoices.size());
}

void AppModel::recordAccountantApproval(const QString& documentID) {
    if (!store() || !profile().isAccountant()) {
        return;
    }
    const std::string id = documentID.toStdString();
    // Stored as written: the history reads the same in every language.
    const std::string summary =
        "Approved by " + profile().name().value_or(std::string()) + ", accountant";
    const Instant now = services().clock->now();
    try {
        store()->writer().write([&](Connection& connection) {
            const auto document = Record::fetchOne<DocumentRecord>(connection, {id});
            if (document) {
                DocumentHistory::appendEvent(connection, document->entityId, id, now,
                                             EventRecord::Kind::approved, summary);
            }
        });
    } catch (const std::exception&) {
        // The approval itself stands; only its note of who approved is missing.
    }
}

namespace {

// Said when the menu shows the step, in the language of that moment.
UndoStep::Name approvalStepName(const QString& ledgerNo) {
    return [number = ledgerNo.toStdString()] {
        return QString::fromStdString(L("Approval of %@", {number}));
    };
}

} // namespace

void AppModel::registerUndoApproval(const QString& documentID, const QString& ledgerNo) {
    if (replayingUndo) {
        replayedApproval = std::make_pair(documentID, ledgerNo);
        return;
    }
    if (!undoManager) {
        return;
    }
    QPointer<AppModel> model(this);
    // Approved again, a document may be booked as a fresh copy in another
    // period: the step then follows the copy that holds the number.
    auto approved = std::make_shared<QString>(documentID);
    undoManager->push(new UndoStep(
        approvalStepName(ledgerNo),
        [model, approved](UndoStep& step) {
            if (!model || !model->undoApproval(*approved)) {
                return false;
            }
            step.rename([] { return QString::fromStdString(L("Approval")); });
            return true;
        },
        [model, approved](UndoStep& step) {
            if (!model) {
                return false;
            }
            model->replayedApproval.reset();
            model->replayingUndo = true;
            model->approve(*approved);
            model->replayingUndo = false;
            const auto again = std::exchange(model->replayedApproval, std::nullopt);
            if (!again) {
                return false;
            }
            *approved = again->first;
            step.rename(approvalStepName(again->second));
            return true;
        }));
}

bool AppModel::undoApproval(const QString& documentID) {
    if (!store() || !writable()) {
        return false;
    }
    try {
        Ledger(*store()).undoApproval(documentID.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        fail(error, documentID);
        return false;
    }
    reload();
    if (section() != Section::review) {
        setSection(Section::review);
    }
    setSelectedReviewID(documentID);
    setToast(QString::fromStdString(L("Approval undone. Its number stays reserved for it.")));
    return true;
}

void AppModel::close(const QString& periodID, bool acceptPending) {
    if (!store() || !writable()) {
        return;
    }
    try {
        Ledger(*store()).close(periodID.toStdString(), today(), acceptPending,
                               services().clock->now());
    } catch (const LedgerError& error) {
        if (error.errorCase() == LedgerError::Case::pendingDocuments) {
            setClosePrompt(ClosePrompt{periodID, QString::fromStdString(error.description())});
        } else {
            setErrorMessage(QString::fromStdString(error.description()));
        }
        return;
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    reload();
}

// Read after every reload, on the main thread: from the ledger's index, the
// count and the three newest rows alone, never the whole month.
AppModel::RecentApproved AppModel::recentApproved() const {
    const auto open = std::find_if(periods().begin(), periods().end(), [](const PeriodRecord& p) {
        return p.status == PeriodRecord::Status::open;
    });
    if (open == periods().end() || !store()) {
        return {};
    }
    try {
        return store()->writer().read([&](Connection& db) {
            const Arguments period{open->id};
            RecentApproved recent;
            recent.count = db.fetchValue<std::int64_t>(
                                 "SELECT count(*) FROM document WHERE period_id = ? AND status = "
                                 "'approved' AND ledger_no IS NOT NULL",
                                 period)
                               .value_or(0);
            recent.latest = Record::fetchAll<DocumentRecord>(
                db, {"period_id = ? AND status = 'approved' AND ledger_no IS NOT NULL", period,
                     "ledger_no DESC", 3});
            return recent;
        });
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace rz
