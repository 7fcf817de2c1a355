/*
 * Looks up invoices and payouts by ID and carries out choices made on the income screen. Filter,
 * selection and section changes go through the model's setters, while a client's language is
 * written to the store first and then picked up by a reload.
 */
#include "model/AppModel.h"
#include "store/Business.h"

#include <algorithm>

namespace rz {

// Null when no ID matches. The pointer leads into invoices_ itself, so don't keep it across a
// change to that list.
const InvoiceItem* AppModel::invoiceItem(const QString& invoiceID) const {
    const std::string id = invoiceID.toStdString();
    const auto found = std::find_if(invoices_.begin(), invoices_.end(),
                                    [&](const InvoiceItem& item) { return item.invoice.id == id; });
    return found == invoices_.end() ? nullptr : &*found;
}

const PayoutItem* AppModel::payoutItem(const QString& payoutID) const {
    const std::string id = payoutID.toStdString();
    const auto found = std::find_if(payouts_.begin(), payouts_.end(),
                                    [&](const PayoutItem& item) { return item.payout.id == id; });
    return found == payouts_.end() ? nullptr : &*found;
}

void AppModel::chooseInvoiceFilter(InvoiceFilter filter) {
    setInvoiceFilter(filter);
    const auto shown = visibleInvoices();
    const std::string selected = selectedInvoiceID_.toStdString();
    // An empty selection never counts as visible, so the first shown invoice gets selected.
    const bool visible = std::any_of(shown.begin(), shown.end(), [&](const InvoiceItem& item) {
        return !selected.empty() && item.invoice.id == selected;
    });
    if (visible)
        return;
    // With A and B shown and C selected, the selection moves to A; with nothing shown it is
    // cleared.
    setSelectedInvoiceID(shown.empty() ? QString() : QString::fromStdString(shown.front().id()));
}

void AppModel::openPayout(const QString& payoutID) {
    setSelectedPayoutID(payoutID);
    setSection(Section::payouts);
}

void AppModel::showPayoutsInReview() {
    // Reset first, so that an earlier search or narrower filter doesn't carry over into the
    // section.
    setSearch(QString());
    setReviewFilter(ReviewFilter::all);
    setSection(Section::review);
}

void AppModel::setClientLanguage(const QString& contactID, const std::optional<QString>& language) {
    if (!store_)
        return;
    try {
        Business::setLanguage(*store_, contactID.toStdString(),
                              language ? std::optional(language->toStdString()) : std::nullopt);
    } catch (const std::exception& error) {
        fail(error);
        // After a failed write there is nothing new to read, so the reload is skipped.
        return;
    }
    reload();
}

} // namespace rz
