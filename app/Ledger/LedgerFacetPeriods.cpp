/*
 * Carries out the ledger's period actions for the model: putting a period's entries in order,
 * closing and reopening it, moving an approved document and picking out the latest approvals. The
 * changes themselves are left to Ledger and Edits, made on the model's store for a single call and
 * given the clock's present time. Each change checks for a writable store, makes its call, turns
 * an exception into a prompt or message, and reloads the model on success. Closing takes two
 * steps: askToClose puts up the prompt, and close does the work with the answer.
 */
#include "Ledger/LedgerFacet.h"
#include "core/Localized.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/DocumentLookups.h"
#include "model/ErrorText.h"
#include "records/Record.h"

#include <algorithm>

namespace rz {

std::vector<DocumentRecord> LedgerFacet::sortedEntries(const QString& periodID) {
    const auto order = ledgerSort() == LedgerSort::date       ? EntryOrder::date
                       : ledgerSort() == LedgerSort::category ? EntryOrder::category
                                                              : EntryOrder::number;
    // The qualified name reaches the free function; a bare sortedEntries would find this method.
    // When entries() has nothing to give, an empty list is what gets sorted.
    return rz::sortedEntries(entries(periodID), order, model().categories());
}

void LedgerFacet::reopen(const ReopenPrompt& prompt, const QString& reason) {
    if (!model().store() || !model().writable())
        return;
    try {
        Ledger(*model().store())
            .reopen(prompt.periodID.toStdString(), reason.toStdString(),
                    model().services().clock->now());
    } catch (const std::exception& error) {
        // The prompt stays, so that the sheet can be used again.
        model().setBlocked(Blocked::make(errorWorded(std::current_exception())));
        return;
    }
    // Reached only once the ledger has accepted the reason. The prompt goes before the reload, so
    // whatever updates on the reload no longer finds it.
    model().setReopenPrompt(std::nullopt);
    model().reload();
    // The lambda copies the prompt, so its sentence can still be worded after this call has
    // returned.
    model().setWordedToast(Worded::of([=] {
        return L("%@ reopened. You can change it now; close it again when you're done.",
                 {prompt.label.toStdString()},
                 "Confirms reopening a closed period; %@ is the period.");
    }));
}

void LedgerFacet::move(const MovePrompt& prompt) {
    if (!model().store())
        return;
    // A model that can't be written to takes the prompt down here, where reopen would leave it up.
    if (!model().writable()) {
        model().setMovePrompt(std::nullopt);
        return;
    }
    Edits::Move moved;
    try {
        moved = Edits(*model().store())
                    .move(prompt.documentID.toStdString(), prompt.date, model().today(),
                          model().services().clock->now());
    } catch (const std::exception& error) {
        // A refused move does not keep its prompt for another try; the failure is reported with
        // the document it concerns.
        model().setMovePrompt(std::nullopt);
        model().fail(error, prompt.documentID);
        return;
    }
    model().setMovePrompt(std::nullopt);
    model().setEditing(false);
    model().reload();
    // The selection follows the booked copy, whose id differs from the prompt's document, and is
    // set after the reload so that the model has read the copy by then.
    model().setSelectedLibraryID(QString::fromStdString(moved.documentID));
    const std::string to = prompt.to.toStdString();
    const std::string oldNo = prompt.ledgerNo.toStdString();
    const std::string newNo = moved.ledgerNo;
    const bool supplement = moved.isSupplement;
    model().setWordedToast(Worded::of([=] {
        // The numbers in the digits of the moment.
        const std::string old = Interface::ledgerNumber(oldNo);
        const std::string number = Interface::ledgerNumber(newNo);
        return supplement ? L("Moved to %@ as %@ (supplement). %@ is void.", {to, number, old},
                              "Confirms moving a document to another period as a supplement; the "
                              "new period, "
                              "the new ledger number, the old ledger number.")
                          : L("Moved to %@ as %@. %@ is void.", {to, number, old},
                              "Confirms moving a document to another period; the new period, the "
                              "new ledger "
                              "number, the old ledger number.");
    }));
}

void LedgerFacet::askToClose(const QString& periodID) {
    const std::string id = periodID.toStdString();
    const auto& periods = model().periods();
    const auto period = std::find_if(periods.begin(), periods.end(),
                                     [&id](const PeriodRecord& each) { return each.id == id; });
    // The list may have changed since the view offered the period, so an unknown id is passed
    // over.
    if (period == periods.end()) {
        return;
    }
    model().setClosePrompt(ClosePrompt{
        periodID,
        QString::fromStdString(
            L("Its entries are frozen: their numbers, amounts and dates can't change any more. "
              "Documents of the period that come later are booked as supplements or in the "
              "current period. A closed period can be reopened, with a reason.",
              {}, "Asked before a ledger period is closed")),
        model().label(*period)});
}

void LedgerFacet::close(const QString& periodID, bool acceptPending) {
    if (!model().store() || !model().writable()) {
        return;
    }
    try {
        Ledger(*model().store())
            .close(periodID.toStdString(), model().today(), acceptPending,
                   model().services().clock->now());
    } catch (const LedgerError& error) {
        // Pending documents are a question rather than a failure: the prompt returns with the
        // ledger's own description, and an answer that accepts them calls close again with
        // acceptPending true.
        if (error.errorCase() == LedgerError::Case::pendingDocuments) {
            model().setClosePrompt(
                ClosePrompt{periodID, QString::fromStdString(error.description())});
        } else {
            model().setWordedErrorMessage(Worded::of([error] { return error.description(); }));
        }
        return;
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
        return;
    }
    model().reload();
}

// Read after every reload, on the main thread: from the ledger's index, the
// count and the three newest rows alone, never the whole month.
LedgerFacet::RecentApproved LedgerFacet::recentApproved() const {
    // The first open period found is taken as the newest, which relies on the model listing its
    // periods newest first.
    const auto open =
        std::find_if(model().periods().begin(), model().periods().end(),
                     [](const PeriodRecord& p) { return p.status == PeriodRecord::Status::open; });
    if (open == model().periods().end() || !model().store()) {
        return {};
    }
    try {
        return model().store()->writer().read([&](Connection& db) {
            const Arguments period{open->id};
            RecentApproved recent;
            recent.count = db.fetchValue<std::int64_t>(
                                 "SELECT count(*) FROM document WHERE period_id = ? AND status = "
                                 "'approved' AND ledger_no IS NOT NULL",
                                 period)
                               .value_or(0);
            // Ordered and cut by the database: with approved numbers 4, 7, 9 and 12 the count is 4
            // and the rows are 12, 9 and 7. Count and rows come from one read, under the same
            // condition.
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
