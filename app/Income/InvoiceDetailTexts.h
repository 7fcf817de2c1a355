#pragma once

#include "income/Income.h"
#include "model/IncomeItems.h"
#include "records/EmailTemplateRecord.h"

#include <QString>
#include <cstdint>
#include <optional>
#include "model/Format.h"

#include <vector>

// What the issued-invoice detail writes: the preview's caption, the header,
// the value rows, the notes and the payments. The pane's buttons and links
// belong to its actions.
namespace rz::InvoiceDetailTexts {

// The file name behind the invoice and its size apart (Format::fileCaption):
// "SB-2026-014.pdf" and "· 48 KB"; "recorded by hand" without a document or
// a path.
Format::FileCaption caption(const InvoiceItem& item);
// "Issued invoice · SB-2026-014" (the screen sets it as a kicker).
QString kicker(const InvoiceItem& item);
// "Northwind Trading, 21 600,00 MAD", the amount held together by no-break spaces.
QString headline(const InvoiceItem& item);

// An amount of the invoice in its currency; "—" without either.
QString money(const std::optional<std::int64_t>& minor, const std::optional<Currency>& currency);

// "3 Nov 2026" when paid on a known day; "Paid" without one; for an unpaid
// invoice "Partly paid · 40 %" or "Not yet".
QString paidLine(const InvoiceItem& item);

struct LedgerValue {
    QString text;
    // Set in the monospaced font: the document has a ledger number.
    bool mono = false;
    // The document the "Review it" link opens; empty for no link.
    QString reviewDocumentID;
};

// `parts`: the documents the invoice was booked as, in payment order.
LedgerValue ledgerValue(const InvoiceItem& item, const std::vector<DocumentRecord>& parts);

// One label and value line; `key` names the line for the screen.
struct ValueLine {
    QString key;
    QString label;
    QString value;
    bool mono = false;
    bool medium = false;
};

// The lines in order. "writesIn" and "reminder" only for an invoice with a
// client contact (their values are the screen's pickers; the reminder's is
// the chosen template's name as a fallback text).
std::vector<ValueLine> values(const InvoiceItem& item, const LedgerValue& ledger,
                              const std::vector<EmailTemplateRecord>& templates, LocalDate today);

// The name of the reminder template a contact gets: the stored template's
// name and language, or the usual one.
QString reminderTemplate(const std::optional<std::string>& templateID,
                         const std::vector<EmailTemplateRecord>& templates);

struct Note {
    // "", "draft" or "overdue".
    QString kind;
    QString text;
};
Note note(const InvoiceItem& item, LocalDate today);

// The payout's label as the list shows it, or its provider's raw value
// capitalised when the list does not hold it.
QString payoutName(const PayoutRecord& payout, const std::vector<PayoutItem>& payouts);

struct PaymentLine {
    // Empty for a payment marked by hand.
    QString payoutID;
    // "Stripe payout · 31 Oct", "Paid by hand · 12 Nov"
    QString link;
    QString amount;
};
// The payouts that pay the invoice, then the payments marked by hand.
std::vector<PaymentLine> payments(const std::vector<Income::Payment>& payments,
                                  const std::vector<Income::HandPayment>& byHand,
                                  const IssuedInvoiceRecord& invoice,
                                  const std::vector<PayoutItem>& payouts);
// What the payments section says when no payout pays the invoice.
QString noPayments(const InvoiceItem& item);

} // namespace rz::InvoiceDetailTexts
