/*
 * Turns an invoice item, with its booked parts, payouts and templates, into the strings and rows
 * of the detail pane. Everything is computed from the arguments and nothing is kept between calls.
 * The ledger value is made first by `ledgerValue` and handed to `values`, which places its text
 * among the other rows; its review link is for the caller to use. Missing amounts, dates and
 * documents are ordinary input here and end as a dash, a fixed phrase or an empty result.
 */
#include "Income/InvoiceDetailTexts.h"

#include "Income/IncomeTexts.h"
#include "core/Localized.h"
#include "model/Format.h"

#include <QLocale>
#include <filesystem>

namespace rz::InvoiceDetailTexts {

namespace {

QString invoiceDetailText(const std::string& text) {
    return QString::fromStdString(text);
}

const QString detailDash = QStringLiteral("—");

} // namespace

Format::FileCaption caption(const InvoiceItem& item) {
    const std::string byHand =
        L("recorded by hand", {}, "Caption of an issued invoice's preview when it has no file");
    if (!item.document)
        return {byHand, {}};
    const DocumentRecord& document = *item.document;
    // The origin path wins over the other one when both are set. The size below comes from the
    // same field whichever path names the file.
    const std::optional<std::string>& path =
        document.originPath ? document.originPath : document.originalPath;
    if (!path)
        return {byHand, {}};
    // Only the last part of the path is shown: "/books/2026/SB-2026-014.pdf" gives
    // "SB-2026-014.pdf".
    return Format::fileCaption(std::filesystem::path(*path).filename().string(),
                               document.originalBytes);
}

QString kicker(const InvoiceItem& item) {
    return invoiceDetailText(L("Issued invoice · %@", {item.invoice.number},
                               "Issued-invoice detail, above the client: the invoice's number"));
}

QString headline(const InvoiceItem& item) {
    // Two values side by side, like the separators of other composed lines.
    // The amount never breaks over two lines of the headline.
    QString amount = IncomeTexts::original(item.invoice.total());
    amount.replace(QLatin1Char(' '), QChar(0x00A0));
    return invoiceDetailText(L("%@, %@", {Format::shortVendor(item.client), amount.toStdString()},
                               "Joins two parts of a list."));
}

QString money(const std::optional<std::int64_t>& minor, const std::optional<Currency>& currency) {
    // Tests whether the values are present, not whether they are zero: an amount of 0 with a
    // currency is written as an amount.
    if (!minor || !currency)
        return detailDash;
    return IncomeTexts::original(Money{*minor, *currency});
}

QString paidLine(const InvoiceItem& item) {
    const IssuedInvoiceRecord& invoice = item.invoice;
    // The paid status is settled before the percentage is asked for, so a paid invoice never reads
    // "Partly paid", even when its day is unknown.
    if (invoice.status == IssuedInvoiceRecord::Status::paid) {
        if (invoice.paidDate)
            return invoiceDetailText(Format::longDate(*invoice.paidDate));
        return invoiceDetailText(L("Paid"));
    }
    if (const auto percent = item.paidPercent())
        return invoiceDetailText(L("Partly paid · %lld %", {static_cast<long long>(*percent)},
                                   "Issued-invoice detail: the share of it payouts paid"));
    return invoiceDetailText(L("Not yet"));
}

// Answers two separate questions: which document the review link opens, and what the row says. The
// link is settled first because the branches that write the text return early, and each of them
// has to carry it.
LedgerValue ledgerValue(const InvoiceItem& item, const std::vector<DocumentRecord>& parts) {
    LedgerValue value;
    if (!item.document) {
        value.text = detailDash;
        return value;
    }
    const DocumentRecord& document = *item.document;
    const auto inReview = [](const DocumentRecord& each) {
        return each.status == DocumentRecord::Status::needsReview;
    };
    // The first waiting part in payment order gets the link. The invoice's own document is
    // considered only when no part waits, so there is never more than one link.
    for (const DocumentRecord& part : parts) {
        if (inReview(part)) {
            value.reviewDocumentID = invoiceDetailText(part.id);
            break;
        }
    }
    if (value.reviewDocumentID.isEmpty() && inReview(document))
        value.reviewDocumentID = invoiceDetailText(document.id);
    value.mono = document.ledgerNo.has_value();
    // Parts take precedence over the invoice's own number. For two parts of which only the first
    // has a number, the text is that number, the separator, "in review", and then the "booked as
    // it was paid" ending.
    if (!parts.empty()) {
        std::string numbers;
        for (const DocumentRecord& part : parts) {
            if (!numbers.empty())
                numbers += Interface::separator();
            numbers += part.ledgerNo ? Interface::ledgerNumber(*part.ledgerNo)
                                     : L("in review", {},
                                         "An issued invoice's document that still waits in "
                                         "the review queue");
        }
        value.text =
            invoiceDetailText(L("%@ · booked as it was paid", {numbers},
                                "Ledger numbers of an invoice paid in parts, or “in review”"));
        return value;
    }
    // A rejected document that has a number still shows it, marked as void, rather than falling
    // through to the dash.
    if (document.ledgerNo) {
        value.text =
            document.status == DocumentRecord::Status::rejected
                ? invoiceDetailText(L("%@ · void", {Interface::ledgerNumber(*document.ledgerNo)},
                                      "Ledger value of a voided invoice's document"))
                : invoiceDetailText(Interface::ledgerNumber(*document.ledgerNo));
        return value;
    }
    // Reached only without parts and without a number: the document either waits for review or has
    // nothing to show.
    value.text = inReview(document) ? invoiceDetailText(L("Waiting in Needs review")) : detailDash;
    return value;
}

QString reminderTemplate(const std::optional<std::string>& templateID,
                         const std::vector<EmailTemplateRecord>& templates) {
    // An id that matches no template in the list falls through to the same sentence as no id at
    // all, so a contact whose template is not there still gets a readable value.
    if (templateID) {
        for (const EmailTemplateRecord& each : templates) {
            if (each.id == *templateID)
                return invoiceDetailText(each.name) +
                       QString::fromStdString(Interface::separator()) +
                       invoiceDetailText(each.language).toUpper();
        }
    }
    return invoiceDetailText(L("The usual one, in the language they read"));
}

// The order of the `add` calls is the order of the rows. The keys are fixed strings while the
// labels go through `L`, so the screen should recognise a row by its key and not by its label.
std::vector<ValueLine> values(const InvoiceItem& item, const LedgerValue& ledger,
                              const std::vector<EmailTemplateRecord>& templates, LocalDate) {
    const IssuedInvoiceRecord& invoice = item.invoice;
    std::vector<ValueLine> lines;
    const auto add = [&](const char* key, const std::string& label, const QString& value,
                         bool mono = false, bool medium = false) {
        lines.push_back({QString::fromLatin1(key), invoiceDetailText(label), value, mono, medium});
    };
    QString client = invoiceDetailText(item.client);
    if (item.clientEmail && !item.clientEmail->empty())
        client +=
            QString::fromStdString(Interface::separator()) + invoiceDetailText(*item.clientEmail);
    add("client", L("Client"), client);
    if (invoice.clientContactId) {
        add("writesIn", L("Writes in"), {});
        add("reminder", L("Reminder"), reminderTemplate(item.clientTemplateID, templates));
    }
    add("number", L("Invoice no."), invoiceDetailText(invoice.number), true);
    // Each date stays whole on a line: only the separator between them breaks.
    QStringList days;
    if (invoice.issueDate)
        days << invoiceDetailText(Format::longDate(*invoice.issueDate));
    if (invoice.dueDate)
        days << invoiceDetailText(Format::longDate(*invoice.dueDate));
    // A single known date stands alone without a separator; the dash appears only when both are
    // missing.
    add("dates", L("Issued · Due"),
        days.isEmpty() ? detailDash : days.join(QString::fromStdString(Interface::separator())));
    add("net", L("Net"), money(invoice.netMinor, invoice.currency), true);
    add("vat", L("VAT"), money(invoice.vatMinor, invoice.currency), true);
    add("total", L("Total"), money(invoice.totalMinor, invoice.currency), true, true);
    QString sent = detailDash;
    // A stored date wins over the status. Without one, only a draft reads "Not yet"; any other
    // status gets the dash, because the invoice may have gone out on a day nobody recorded.
    if (invoice.sentDate)
        sent = invoiceDetailText(Format::longDate(*invoice.sentDate));
    else if (invoice.status == IssuedInvoiceRecord::Status::draft)
        sent = invoiceDetailText(L("Not yet"));
    add("sent", L("Sent"), sent);
    add("paid", L("Paid"), paidLine(item));
    add("ledger", L("Ledger"), ledger.text, ledger.mono);
    return lines;
}

// The first case that applies wins, so there is at most one note. A draft returns before the
// overdue test and therefore never gets the overdue sentence, even with a due date in the past. A
// voided invoice without a reason goes on to the later tests.
Note note(const InvoiceItem& item, LocalDate today) {
    const IssuedInvoiceRecord& invoice = item.invoice;
    if (invoice.status == IssuedInvoiceRecord::Status::void_ && item.voidReason)
        return {QStringLiteral("void"),
                invoiceDetailText(L("Voided: %@", {*item.voidReason},
                                    "Issued-invoice detail: why the invoice was voided, as typed "
                                    "when voiding it"))};
    if (invoice.status == IssuedInvoiceRecord::Status::draft)
        return {QStringLiteral("draft"),
                invoiceDetailText(L("Not sent yet. Its date is in the future; mark it sent when it "
                                    "goes out, and Rizozazez Zudur starts counting to its due "
                                    "date."))};
    // Overdue means a due date that has passed, whether or not the overdue
    // check has stored it yet.
    if (item.isOverdue(today)) {
        // Whole calendar days: due on 3 November and read on 10 November gives 7. Reading the due
        // date without a test relies on `isOverdue` being true only for an invoice that has one.
        const std::int64_t days = today.dayNumber() - invoice.dueDate->dayNumber();
        const std::string due = Format::longDate(*invoice.dueDate);
        return {QStringLiteral("overdue"),
                invoiceDetailText(L("Overdue by %lld days. It was due on %@ and no payout shows it "
                                    "yet.",
                                    {static_cast<long long>(days), due}))};
    }
    return {};
}

QString payoutName(const PayoutRecord& payout, const std::vector<PayoutItem>& payouts) {
    // Matched by id, so the name is the listed item's own label and agrees with the payout list.
    for (const PayoutItem& item : payouts) {
        if (item.payout.id == payout.id)
            return invoiceDetailText(item.provider());
    }
    QString raw = invoiceDetailText(std::string(toRaw(payout.provider)));
    // The first letter may be touched only when there is one. A raw value "stripe" would become
    // "Stripe".
    if (!raw.isEmpty())
        raw[0] = raw[0].toUpper();
    return raw;
}

// Builds the payout lines and then the hand lines, keeping the given order within each group; the
// two are not merged by date. A payout line carries an id that can be opened, a hand line an empty
// one.
std::vector<PaymentLine> payments(const std::vector<Income::Payment>& payments,
                                  const std::vector<Income::HandPayment>& byHand,
                                  const IssuedInvoiceRecord& invoice,
                                  const std::vector<PayoutItem>& payouts) {
    std::vector<PaymentLine> lines;
    for (const Income::Payment& payment : payments) {
        lines.push_back(
            {invoiceDetailText(payment.payout.id),
             invoiceDetailText(L("%@ payout · %@",
                                 {payoutName(payment.payout, payouts).toStdString(),
                                  Format::shortDate(payment.payout.periodTo)},
                                 "Issued-invoice detail: a payout that paid it, and its last day")),
             IncomeTexts::original(payment.payout.money(payment.amountMinor))});
    }
    for (const Income::HandPayment& payment : byHand) {
        lines.push_back(
            {QString(),
             invoiceDetailText(L("Paid by hand · %@", {Format::shortDate(payment.day)},
                                 "Issued-invoice detail: a payment marked by hand, and its day")),
             IncomeTexts::original(
                 invoice.currency ? std::optional(Money{payment.amountMinor, *invoice.currency})
                                  : std::nullopt)});
    }
    return lines;
}

// Looks at the status alone and does not check for payments itself. "Marked paid by hand." is true
// only if the caller has already found that no payout pays the invoice.
QString noPayments(const InvoiceItem& item) {
    if (item.invoice.status == IssuedInvoiceRecord::Status::paid)
        return invoiceDetailText(L("Marked paid by hand."));
    if (item.invoice.status == IssuedInvoiceRecord::Status::void_)
        return invoiceDetailText(L("Void, so no payment is expected."));
    return invoiceDetailText(L("No payout shows it yet. When a Stripe or PayPal payout arrives, "
                               "Rizozazez Zudur suggests the match; or mark it paid by hand."));
}

} // namespace rz::InvoiceDetailTexts
