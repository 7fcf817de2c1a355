/*
 * Derives what the income lists show from an invoice's or payout's amounts and status: whether an
 * invoice is open or overdue, how far it is paid, where a payout came from and which invoices pass
 * a filter. Nothing is cached, so the answers follow the item's fields and the day passed in.
 */
#include "model/IncomeItems.h"

#include "core/Localized.h"
#include "income/WideAmount.h"
#include "model/ModelTypes.h"

#include <algorithm>
#include <iterator>

namespace rz {

namespace {

bool isOpenStatus(IssuedInvoiceRecord::Status status) {
    return status == IssuedInvoiceRecord::Status::sent ||
           status == IssuedInvoiceRecord::Status::overdue;
}

} // namespace

bool InvoiceItem::isOpen() const {
    return isOpenStatus(invoice.status);
}

bool InvoiceItem::isOverdue(LocalDate today) const {
    return invoice.isOverdue(today);
}

bool InvoiceItem::paidByPayouts() const {
    if (matchCount <= 0 || !invoice.totalMinor)
        return false;
    // Wide, so that no total can overflow the tolerance or the comparison.
    const WideAmount total = *invoice.totalMinor;
    // The tolerance is taken from the size of the total, so that a negative total does not turn it
    // negative.
    const WideAmount magnitude = total < 0 ? -total : total;
    // The two branches meet at 20,000, where 0.5 % is exactly 100. A total of 50,000 has a
    // tolerance of 250, so 49,750 paid is enough.
    const WideAmount tolerance = magnitude * 5 < 100'000 ? 100 : magnitude * 5 / 1000;
    return WideAmount{paidMinor} >= total - tolerance;
}

std::optional<std::int64_t> InvoiceItem::paidPercent() const {
    const WideAmount paid = WideAmount{paidMinor} + handPaidMinor;
    // A total of zero or less leaves here, which also keeps the division below from dividing by
    // zero.
    if (!isOpen() || paid <= 0 || !invoice.totalMinor || *invoice.totalMinor <= 0)
        return std::nullopt;
    // Whole percent, rounded down: 33,350 of 100,000 gives 33. An overpayment of 120,000 gives 120
    // and is cut to 99 before the cast narrows it.
    const WideAmount percent = paid * 100 / *invoice.totalMinor;
    return static_cast<std::int64_t>(std::min<WideAmount>(percent, 99));
}

std::string PayoutItem::provider() const {
    switch (payout.provider) {
    case PayoutRecord::Provider::stripe:
        return "Stripe";
    case PayoutRecord::Provider::paypal:
        return "PayPal";
    case PayoutRecord::Provider::bank:
        return L("Bank", {}, "Provider of a payout that came from a bank transfer.");
    case PayoutRecord::Provider::other:
        // Leaves the switch rather than returning, so that the vendor's name is tried before the
        // general word.
        break;
    }
    if (vendor)
        return *vendor;
    return L("Payout", {}, "Provider of a payout whose statement names no known vendor.");
}

std::vector<InvoiceItem> visibleInvoices(const std::vector<InvoiceItem>& invoices,
                                         InvoiceFilter filter, LocalDate today) {
    std::vector<InvoiceItem> shown;
    std::copy_if(invoices.begin(), invoices.end(), std::back_inserter(shown),
                 [filter, today](const InvoiceItem& item) {
                     switch (filter) {
                     case InvoiceFilter::all:
                         return true;
                     case InvoiceFilter::open:
                         return item.isOpen();
                     case InvoiceFilter::overdue:
                         return item.isOverdue(today);
                     case InvoiceFilter::paid:
                         return item.invoice.status == IssuedInvoiceRecord::Status::paid;
                     }
                     return false;
                 });
    return shown;
}

} // namespace rz
