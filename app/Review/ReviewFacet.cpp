#include "Review/ReviewFacet.h"

#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/HeldUpdates.h"
#include "model/ReviewQueue.h"
#include "model/UndoStep.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace rz {

ReviewFacet::ReviewFacet(AppModel& model) : ModelFacet(model) {}

ReviewFacet& ReviewFacet::of(const AppModel& model) {
    return model.reviewing();
}

void ReviewFacet::approve(const QString& documentID, std::optional<LateChoice> late) {
    if (!model().store() || !model().writable()) {
        return;
    }
    // The screens draw once from where the approval ends: the next document
    // selected, the queue read again, the toast.
    const HeldUpdates held(model());
    Store& books = *model().store();
    const std::string id = documentID.toStdString();
    Approval approval;
    try {
        approval = Ledger(books).approve(id, DocumentRecord::ApprovedBy::user, late,
                                         model().today(), model().services().clock->now());
    } catch (const LedgerError& error) {
        if (error.errorCase() == LedgerError::Case::lateDocumentNeedsChoice) {
            setLatePrompt(
                LateChoicePrompt{documentID, QString::fromStdString(error.texts().at(0))});
        } else if (error.errorCase() == LedgerError::Case::vatTreatmentUndecided) {
            // Asked in the VAT picker, the business's usual treatment offered;
            // the choice approves.
            model().setPicking(ReviewPicker{ReviewPicker::Kind::vat, documentID, true});
        } else {
            model().fail(error, documentID);
        }
        return;
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }

    const QString next = nextAfter(model().review(), id);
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
    if (!memory && !model().profile().isAccountant()) {
        readTrustOffer(approved);
    }
    const std::int64_t proposals = afterApproval(approvedID);
    // The next document is selected before the queue is read again: the
    // detail pane goes from this document to the next without a moment of
    // none selected between them.
    if (!next.isEmpty()) {
        model().setSelectedReviewID(next);
    }
    model().reload(AppModel::ReloadTelling::changedFields);
    if (next.isEmpty()) {
        model().setSelectedReviewID(firstOf(model().review()));
    }
    if (proposals <= 0) {
        model().setWordedToast(Worded::of([number = approval.ledgerNo] {
            return L("Approved as %@", {Interface::ledgerNumber(number)});
        }));
    } else {
        model().setWordedToast(Worded::of([number = approval.ledgerNo, proposals] {
            return L("Approved as %@ · it may pay %lld of your invoices: see Payouts",
                     {Interface::ledgerNumber(number), static_cast<long long>(proposals)});
        }));
    }
    registerUndoApproval(approvedID, QString::fromStdString(approval.ledgerNo));
    if (model().profile().isAccountant()) {
        recordAccountantApproval(approvedID);
    }
}

void ReviewFacet::readTrustOffer(const std::string& documentID) {
    const JobTicket ticket = model().jobTicket();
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
            if (model().stillOpen(ticket, "trust offer")) {
                setTrustOffer(std::move(offer));
            }
        });
}

std::int64_t ReviewFacet::afterApproval(const QString& documentID) {
    if (!model().store()) {
        return 0;
    }
    Income income(*model().store());
    const std::string id = documentID.toStdString();
    const Instant now = model().services().clock->now();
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

void ReviewFacet::recordAccountantApproval(const QString& documentID) {
    if (!model().store() || !model().profile().isAccountant()) {
        return;
    }
    const std::string id = documentID.toStdString();
    // Stored as written: the history reads the same in every language.
    const std::string summary =
        "Approved by " + model().profile().name().value_or(std::string()) + ", accountant";
    const Instant now = model().services().clock->now();
    try {
        model().store()->writer().write([&](Connection& connection) {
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
        return QString::fromStdString(L("Approval of %@", {Interface::ledgerNumber(number)}));
    };
}

} // namespace

void ReviewFacet::registerUndoApproval(const QString& documentID, const QString& ledgerNo) {
    if (replayingUndo) {
        replayedApproval = std::make_pair(documentID, ledgerNo);
        return;
    }
    if (!model().undoManager) {
        return;
    }
    QPointer<ReviewFacet> facet(this);
    // Approved again, a document may be booked as a fresh copy in another
    // period: the step then follows the copy that holds the number.
    auto approved = std::make_shared<QString>(documentID);
    model().undoManager->push(new UndoStep(
        approvalStepName(ledgerNo),
        [facet, approved](UndoStep& step) {
            if (!facet || !facet->undoApproval(*approved)) {
                return false;
            }
            step.rename([] { return QString::fromStdString(L("Approval")); });
            return true;
        },
        [facet, approved](UndoStep& step) {
            if (!facet) {
                return false;
            }
            facet->replayedApproval.reset();
            facet->replayingUndo = true;
            facet->approve(*approved);
            facet->replayingUndo = false;
            const auto again = std::exchange(facet->replayedApproval, std::nullopt);
            if (!again) {
                return false;
            }
            *approved = again->first;
            step.rename(approvalStepName(again->second));
            return true;
        }));
}

bool ReviewFacet::undoApproval(const QString& documentID) {
    if (!model().store() || !model().writable()) {
        return false;
    }
    const HeldUpdates held(model());
    try {
        Ledger(*model().store())
            .undoApproval(documentID.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return false;
    }
    model().reload(AppModel::ReloadTelling::changedFields);
    if (model().section() != Section::review) {
        model().setSection(Section::review);
    }
    model().setSelectedReviewID(documentID);
    model().setToast(
        QString::fromStdString(L("Approval undone. Its number stays reserved for it.")));
    return true;
}

} // namespace rz
