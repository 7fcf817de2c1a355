/*
 * Offers the proposals that may pay an invoice, lists what a payout already paid, and carries out
 * the match. The queries build an Income on the open store for each call and turn a missing store
 * or a thrown error into an empty list, so a caller cannot tell failure from nothing found. A
 * match is written through change and its toast is worded from the invoice list as it stands
 * afterwards. A skip never reaches the store: it only adds to a set that the proposals are
 * filtered through.
 */
#include "Income/IncomeFacet.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "model/AppModel.h"

#include <algorithm>

namespace rz {

namespace {

// How a dismissed proposal is remembered: both ids, so that the invoice
// still shows for any other payout that may pay it.
QString proposalKey(const QString& payoutID, const QString& invoiceID) {
    // Payout "p1" and invoice "i7" give "p1|i7". Storing and looking up a dismissal both go
    // through here, so the two forms cannot drift apart.
    return payoutID + QLatin1Char('|') + invoiceID;
}

} // namespace

std::vector<Income::Proposal> IncomeFacet::proposals(const QString& payoutID) {
    if (!model().store())
        return {};
    std::vector<Income::Proposal> found;
    try {
        found = Income(*model().store()).proposals(payoutID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
    // Filtered on every call, so a skip counts from the next call on and the stored proposals stay
    // as they are.
    std::erase_if(found, [&](const Income::Proposal& proposal) {
        return skippedProposals_.contains(
            proposalKey(payoutID, QString::fromStdString(proposal.invoice.id)));
    });
    return found;
}

std::vector<Income::PaidInvoice> IncomeFacet::matches(const QString& payoutID) {
    if (!model().store())
        return {};
    try {
        return Income(*model().store()).matches(payoutID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<DocumentRecord> IncomeFacet::parts(const QString& invoiceID) {
    if (!model().store())
        return {};
    try {
        return Income(*model().store()).parts(invoiceID.toStdString());
    } catch (const std::exception&) {
        return {};
    }
}

// Compared by id alone: `invoice` may be an older copy, and the name still comes from the current
// list.
QString IncomeFacet::client(const IssuedInvoiceRecord& invoice) const {
    const auto found =
        std::find_if(invoices_.begin(), invoices_.end(),
                     [&](const InvoiceItem& item) { return item.invoice.id == invoice.id; });
    return found == invoices_.end() ? QStringLiteral("\u2014")
                                    : QString::fromStdString(found->client);
}

void IncomeFacet::match(const QString& payoutID, const QString& invoiceID, bool bookConversion) {
    const bool stored = change(invoiceID, [&](Income& ledger, Instant now) {
        (void)ledger.match(payoutID.toStdString(), invoiceID.toStdString(), std::nullopt,
                           bookConversion, now);
    });
    if (!stored)
        return;
    const std::string id = invoiceID.toStdString();
    // Looked up only after change has stored and reloaded, so the status tested below already
    // includes this payment.
    const auto found = std::find_if(invoices_.begin(), invoices_.end(),
                                    [&](const InvoiceItem& item) { return item.invoice.id == id; });
    if (found == invoices_.end())
        return;
    // Copied out of the list because the toast's lambda captures by value and may run after the
    // list has been replaced.
    const std::string number = found->invoice.number;
    if (found->invoice.status == IssuedInvoiceRecord::Status::paid) {
        model().setWordedToast(Worded::of([=] {
            return L("Invoice %@ is paid", {number},
                     "Toast after a payout match paid an invoice in full; %@ is its number.");
        }));
        model().services().routines->withdrawInvoiceNotices(model(), id);
        return;
    }
    model().setWordedToast(Worded::of([=] {
        return L("Matched to invoice %@", {number},
                 "Toast after a payout was matched to part of an invoice; "
                 "%@ is its number.");
    }));
}

void IncomeFacet::skip(const QString& payoutID, const QString& invoiceID) {
    // The set is copied, extended and assigned whole, since the setter is what announces the
    // change to the payout list. Skipping the same pair twice adds nothing.
    IDSet skipped = skippedProposals_;
    skipped.insert(proposalKey(payoutID, invoiceID));
    setSkippedProposals(std::move(skipped));
}

} // namespace rz
