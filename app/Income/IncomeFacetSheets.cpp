/*
 * Records an invoice typed by hand and takes overdue notices back. A recording goes through in a
 * fixed order: write, filter, reload, selection, section, toast; an error in the write ends it
 * before the screen changes.
 */
#include "Income/IncomeFacet.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "model/AppModel.h"

namespace rz {

bool IncomeFacet::recordInvoice(const QString& number, const QString& client, LocalDate issued,
                                std::optional<LocalDate> due, Money total,
                                std::optional<Money> vat) {
    if (!model().store() || !model().writable())
        return false;
    std::optional<IssuedInvoiceRecord> recorded;
    try {
        // One write: a refused or failed recording leaves nothing behind.
        recorded = Income(*model().store())
                       .recordManual(number.toStdString(), client.toStdString(), issued, due, total,
                                     vat, model().today(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error);
        return false;
    }
    // Under a narrower filter such as paid, the new invoice could be missing from the very list it
    // is selected in.
    if (invoiceFilter_ != InvoiceFilter::all)
        setInvoiceFilter(InvoiceFilter::all);
    model().reload();
    // `recorded` holds a value here, since the catch above returns. The selection follows the
    // reload because the screen shows a detail only for an id its list holds.
    setSelectedInvoiceID(QString::fromStdString(recorded->id));
    if (model().section() != Section::invoices)
        model().setSection(Section::invoices);
    model().setWordedToast(Worded::of([=] {
        return L("Invoice %@ recorded. Approve it in Needs review to book it.", {recorded->number},
                 "Toast after an invoice issued elsewhere was typed in; %@ is its number.");
    }));
    return true;
}

void IncomeFacet::withdrawOverdueNotice(const QString& invoiceID) {
    model().services().routines->withdrawInvoiceNotices(model(), invoiceID.toStdString());
}

} // namespace rz
