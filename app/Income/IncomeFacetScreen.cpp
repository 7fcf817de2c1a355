/*
 * Finds listed items by id and moves the income screens between filters, selections and sections.
 * The lookups search the facet's current lists, while navigation sets observed values that the
 * presenters follow. The one store write here, a client's language, reloads the model after it
 * succeeds.
 */
#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "model/AppModel.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

// The pointer leads into `invoices_` and is valid only until that list is assigned again; copy the
// item before anything that may reload.
const InvoiceItem* IncomeFacet::invoiceItem(const QString& invoiceID) const {
    const std::string id = invoiceID.toStdString();
    const auto found = std::find_if(invoices_.begin(), invoices_.end(),
                                    [&](const InvoiceItem& item) { return item.invoice.id == id; });
    return found == invoices_.end() ? nullptr : &*found;
}

const PayoutItem* IncomeFacet::payoutItem(const QString& payoutID) const {
    const std::string id = payoutID.toStdString();
    const auto found = std::find_if(payouts_.begin(), payouts_.end(),
                                    [&](const PayoutItem& item) { return item.payout.id == id; });
    return found == payouts_.end() ? nullptr : &*found;
}

void IncomeFacet::chooseInvoiceFilter(InvoiceFilter filter) {
    setInvoiceFilter(filter);
    // The filter has to be set first, because visibleInvoices reads it. With A and C shown and B
    // selected, the selection moves to A; with C selected it stays.
    const auto shown = visibleInvoices();
    const std::string selected = selectedInvoiceID_.toStdString();
    const bool visible = std::any_of(shown.begin(), shown.end(), [&](const InvoiceItem& item) {
        return !selected.empty() && item.invoice.id == selected;
    });
    if (visible)
        return;
    setSelectedInvoiceID(shown.empty() ? QString() : QString::fromStdString(shown.front().id()));
}

void IncomeFacet::openPayout(const QString& payoutID) {
    setSelectedPayoutID(payoutID);
    model().setSection(Section::payouts);
}

void IncomeFacet::showPayoutsInReview() {
    model().documents().setSearch(QString());
    model().setReviewFilter(ReviewFilter::all);
    model().setSection(Section::review);
}

void IncomeFacet::setClientLanguage(const QString& contactID,
                                    const std::optional<QString>& language) {
    if (!model().store())
        return;
    try {
        Business::setLanguage(*model().store(), contactID.toStdString(),
                              language ? std::optional(language->toStdString()) : std::nullopt);
    } catch (const std::exception& error) {
        model().fail(error);
        return;
    }
    // Reached only after a successful write, so a failed one leaves the lists as they were.
    model().reload();
}

} // namespace rz
