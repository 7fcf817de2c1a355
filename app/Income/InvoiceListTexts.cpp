/*
 * Builds the texts of the issued-invoice list: the count above it and, through `row`, what each
 * line shows. `row` gathers the subtitle, ledger text, amount and status pill from one item and
 * the given day. Nothing is kept between calls, so a changed invoice or a new day needs its row
 * built again.
 */
#include "Income/InvoiceListTexts.h"

#include "Income/IncomeTexts.h"
#include "core/Localized.h"
#include "model/Format.h"

#include <algorithm>

namespace rz::InvoiceListTexts {

namespace {

QString invoiceListText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString countLine(const std::vector<InvoiceItem>& invoices) {
    const auto all = static_cast<long long>(invoices.size());
    const auto open = static_cast<long long>(std::count_if(
        invoices.begin(), invoices.end(), [](const InvoiceItem& item) { return item.isOpen(); }));
    // The first number counts every invoice, void and paid ones included: five invoices with two
    // open give "5 · 2 open", and with none open just the total.
    if (open > 0)
        return invoiceListText(L("%lld · %lld open", {all, open},
                                 "Issued-invoice list: all invoices, then how many are unpaid"));
    return invoiceListText(Format::count(all));
}

QString subtitle(const InvoiceItem& item) {
    using Status = IssuedInvoiceRecord::Status;
    const IssuedInvoiceRecord& invoice = item.invoice;
    std::string second;
    // The status is tested before the due date, so a voided or paid invoice never shows "due". A
    // paid one without a known day shows its number alone.
    if (invoice.status == Status::void_) {
        second = L("voided", {}, "Issued-invoice row: after the number of a voided invoice");
    } else if (invoice.status == Status::paid) {
        if (invoice.paidDate)
            second = L("paid %@", {Format::shortDate(invoice.paidDate)},
                       "Issued-invoice row: after the number, the day it was paid");
    } else if (invoice.dueDate) {
        second = L("due %@", {Format::shortDate(invoice.dueDate)});
    }
    QString text = invoiceListText(invoice.number);
    if (!second.empty())
        text += QString::fromStdString(Interface::separator()) + invoiceListText(second);
    return text;
}

QString ledgerLine(const InvoiceItem& item) {
    if (!item.document)
        return {};
    // A number wins over the review state. A document with neither leaves the text empty, as does
    // no document.
    if (item.document->ledgerNo)
        return invoiceListText(Interface::ledgerNumber(*item.document->ledgerNo));
    if (item.document->status == DocumentRecord::Status::needsReview)
        return invoiceListText(L(
            "in review", {}, "An issued invoice's document that still waits in the review queue"));
    return {};
}

Row row(const InvoiceItem& item, LocalDate today) {
    Row made;
    made.id = invoiceListText(item.invoice.id);
    made.client = invoiceListText(item.client);
    made.subtitle = subtitle(item);
    made.amount = IncomeTexts::original(item.invoice.total());
    made.isVoid = item.invoice.status == IssuedInvoiceRecord::Status::void_;
    made.issued = invoiceListText(Format::shortDate(item.invoice.issueDate));
    made.ledger = ledgerLine(item);
    // The pill is the only part of the row that depends on `today`.
    made.pill = InvoiceStatusPill::describe(item.invoice, today, item.paidPercent());
    return made;
}

} // namespace rz::InvoiceListTexts
