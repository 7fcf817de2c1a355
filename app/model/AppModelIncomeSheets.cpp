/*
 * Records an invoice typed in by hand and brings it on screen, and hands the withdrawal of an
 * invoice's notices to the routines.
 */
#include "core/Localized.h"
#include "income/Income.h"
#include "model/AppModel.h"

namespace rz {

bool AppModel::recordInvoice(const QString& number, const QString& client, LocalDate issued,
                             std::optional<LocalDate> due, Money total, std::optional<Money> vat) {
    // This refusal returns false without a message; a failed recording below reports its error
    // first.
    if (!store_ || !writable())
        return false;
    std::optional<IssuedInvoiceRecord> recorded;
    try {
        // One write: a refused or failed recording leaves nothing behind.
        recorded = Income(*store_).recordManual(number.toStdString(), client.toStdString(), issued,
                                                due, total, vat, today(), services_.clock->now());
    } catch (const std::exception& error) {
        fail(error);
        return false;
    }
    // A narrower filter could leave the new invoice out of the list.
    if (invoiceFilter_ != InvoiceFilter::all)
        setInvoiceFilter(InvoiceFilter::all);
    reload();
    // Selected only after the reload, when the lists have been read again with the new invoice in
    // the store.
    setSelectedInvoiceID(QString::fromStdString(recorded->id));
    if (section_ != Section::invoices)
        setSection(Section::invoices);
    setToast(QString::fromStdString(
        L("Invoice %@ recorded. Approve it in Needs review to book it.", {recorded->number},
          "Toast after an invoice issued elsewhere was typed in; %@ is its number.")));
    return true;
}

void AppModel::withdrawOverdueNotice(const QString& invoiceID) {
    services_.routines->withdrawInvoiceNotices(*this, invoiceID.toStdString());
}

} // namespace rz
