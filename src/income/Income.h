#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "records/CategoryRecord.h"
#include "records/Connection.h"
#include "records/ContactRecord.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutMatchRecord.h"
#include "records/PayoutRecord.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;
struct TextDocument;

// The books' side of the invoices the business issues: marking documents
// issued, recording invoices issued elsewhere, their statuses, and booking
// their payments on the cash basis. Every public operation runs in one
// transaction of the store that it opens itself (a write for changes, a read
// for listings) and either does all it says or nothing; the lookups and
// steps marked as such run inside the caller's transaction and open none.
class Income {
public:
    // Why an income operation refused. `description()` is the sentence shown.
    class Failure : public Error {
    public:
        enum class Case {
            numberTaken,
            numberRecorded,
            matched,
            paid,
            closed,
            notFound,
            periodNotFound,
            businessNotFound,
            alreadyMatched,
            filesNotReplaced,
            numberMissing,
            paymentOutOfRange,
        };

        // The existing invoice's number, its client's name (absent without a
        // client) and its total as an English money text (absent without one).
        static Failure numberTaken(std::string number, std::optional<std::string> client,
                                   std::optional<std::string> amount);
        static Failure numberRecorded(std::string number, std::optional<std::string> client,
                                      std::optional<std::string> amount);
        // The invoice's number and the short name of a payout that pays it.
        static Failure matched(std::string number, std::string payout);
        static Failure paid(std::string number);
        // The label of the closed period ("October 2026", "This period").
        static Failure closed(std::string period);
        // A document or invoice that is not there.
        static Failure notFound();
        static Failure periodNotFound();
        static Failure businessNotFound();
        // The invoice's number and the short name of the payout that already
        // pays it.
        static Failure alreadyMatched(std::string number, std::string payout);
        // The new PDF's files could not be put in place; nothing changed.
        static Failure filesNotReplaced(std::string number);
        // An invoice typed in without a number.
        static Failure numberMissing();
        // A payment marked by hand of nothing, or of more than is left to
        // pay: the invoice's number and what is left as an English money text.
        static Failure paymentOutOfRange(std::string number, std::string left);

        Case errorCase() const { return case_; }
        // The values in the order the factory takes them; an absent client or
        // amount is an empty text.
        const std::vector<std::string>& texts() const { return texts_; }
        std::string description() const;

        bool operator==(const Failure& other) const {
            return case_ == other.case_ && texts_ == other.texts_;
        }
        std::string errorDomain() const override { return "Income.Income.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Failure(Case errorCase, std::vector<std::string> texts);
        Case case_;
        std::vector<std::string> texts_;
    };

    // The review reason that sets an invoice's own document aside while its
    // payments are booked as parts.
    static constexpr std::string_view paidInPartsCode = "PAID_IN_PARTS";
    static constexpr std::string_view paidInPartsText =
        "Paid in parts: each payment is booked on its own row (cash basis).";

    // The review reason of an arriving copy of an invoice already recorded.
    static constexpr std::string_view numberTakenCode = "INVOICE_NUMBER_TAKEN";

    // What a payout statement's rows say, in minor units, none negative.
    struct PayoutAmounts {
        std::optional<std::int64_t> gross;
        std::optional<std::int64_t> fees;
        std::optional<std::int64_t> net;
        // Refunds, chargebacks, disputes and reversals added up.
        std::int64_t refunds = 0;

        bool operator==(const PayoutAmounts&) const = default;
    };

    // A payout that pays an invoice, and how much of the payout it took.
    struct Payment {
        PayoutRecord payout;
        std::int64_t amountMinor;
        bool operator==(const Payment&) const = default;
    };

    // A payment marked by hand: its day and its amount in the invoice's
    // currency.
    struct HandPayment {
        LocalDate day;
        std::int64_t amountMinor;
        bool operator==(const HandPayment&) const = default;
    };

    // An invoice a payout pays, the part of the payout it took and the
    // conversion difference booked as a fee.
    struct PaidInvoice {
        IssuedInvoiceRecord invoice;
        std::int64_t amountMinor;
        std::optional<std::int64_t> conversionMinor;
        bool operator==(const PaidInvoice&) const = default;
    };

    // An invoice a payout may pay.
    struct Proposal {
        IssuedInvoiceRecord invoice;
        // The client's name, "—" without one.
        std::string clientName;
        // 40 or more.
        std::int64_t score;
        // In minor units of the payout's currency.
        std::int64_t amountMinor;
        // The reasons, localized, joined by " · ".
        std::string why;
        // For an invoice in another currency: what a match would book as a
        // conversion fee, in the payout's currency.
        std::optional<std::int64_t> conversionMinor;
        bool operator==(const Proposal&) const = default;
    };

    // What was still owed to the business at the end of a period.
    struct Outstanding {
        Money total;
        std::int64_t invoices = 0;
        // Invoices in another currency without a rate, missing from `total`.
        std::int64_t unconverted = 0;
        bool operator==(const Outstanding&) const = default;
    };

    // Hands the reminders found due to the notifier and gives the ids of
    // those it took; only those are recorded as reminded.
    using ReminderHandOver =
        std::function<std::vector<std::string>(const std::vector<IssuedInvoiceRecord>&)>;

    explicit Income(Store& store) : store_(store) {}

    // Issued invoices: records and marking documents issued.

    // Turns a document into an invoice the business issued and returns its
    // invoice row; a document that already is one returns its row unchanged.
    // Throws notFound, closed (frozen document), numberTaken.
    IssuedInvoiceRecord markIssued(std::string_view documentId, LocalDate today, Instant now);
    // Takes the issued mark back: the invoice row goes, the document gets its
    // arrival kind back and loses an income category. Throws notFound,
    // closed, matched (a payout pays the invoice).
    void markReceived(std::string_view documentId, Instant now);

    // Status: sent, void and overdue.

    // A draft becomes sent on `on`; any other status is left alone.
    void markSent(std::string_view invoiceId, LocalDate on, Instant now);
    // Voids the invoice and rejects its document. Throws notFound, matched,
    // paid, closed (frozen document).
    void voidInvoice(std::string_view invoiceId, std::string_view reason, Instant now);
    // Sent invoices of every business due before today become overdue and
    // are returned; overdue ones no longer due go back to sent. No events.
    std::vector<IssuedInvoiceRecord> refreshOverdue(LocalDate today, Instant now);

    // Invoices recorded by hand and kept in step with their documents.

    // Records an invoice issued elsewhere for the active business: a
    // document without a file standing for it, in review, and its invoice
    // row. `vat` must be in the total's currency (else MoneyError); without
    // it the document holds the total alone, its VAT not given and, for a
    // business registered for VAT, asked for by a review reason. Throws
    // businessNotFound, numberRecorded.
    IssuedInvoiceRecord recordManual(std::string_view number, std::string_view client,
                                     LocalDate issueDate, std::optional<LocalDate> dueDate,
                                     Money total, std::optional<Money> vat, LocalDate today,
                                     Instant now);
    // Copies the document's number (unless another invoice has it), dates,
    // amounts and client onto its invoice; nothing for a document that is no
    // issued invoice. `now` makes the ids of new client contacts.
    void sync(std::string_view documentId, Instant now);

    // Cash-basis booking.

    // Records `amountMinor` of the invoice (none: all that is left to pay)
    // as paid by hand on `on`. Paying what is left makes the invoice paid on
    // that day; less leaves it open, paid in part. Under the paid-date basis
    // a payment that is not the invoice's only one is booked as a part. A
    // paid or void invoice is left alone. Throws notFound, closed,
    // paymentOutOfRange (nothing, or more than is left).
    void markPaid(std::string_view invoiceId, LocalDate on, Instant now,
                  std::optional<std::int64_t> amountMinor = std::nullopt);
    // Takes the payments marked by hand back: their parts, or the entry
    // booked on them, are voided, and a paid invoice is sent again. Throws
    // notFound, matched (payouts pay it), closed.
    void markUnpaid(std::string_view invoiceId, Instant now);
    // The payments marked by hand, by day then as recorded.
    std::vector<HandPayment> handPayments(std::string_view invoiceId);
    // The invoice's total less what payouts and hand payments cover, in its
    // currency; absent without a total.
    std::optional<std::int64_t> leftToPay(std::string_view invoiceId);
    // The invoice's live part documents by payment day, then creation.
    std::vector<DocumentRecord> parts(std::string_view invoiceId);

    // Payout statements: pure readers of their text.

    // The lines of each page joined into visual rows (a label and the amount
    // printed to its right on one line), rows joined by line feeds.
    static std::string rows(const TextDocument& document);
    // Gross, fees, net and refunds read by their keywords (English, French,
    // German); two decimals without a currency.
    static PayoutAmounts parsePayout(std::string_view text,
                                     const std::optional<Currency>& currency);
    // The last amount with one or two decimals on the line, in minor units.
    static std::optional<std::int64_t> lastAmount(std::string_view line, std::int64_t minorUnits);

    // Payout recording.

    // The payouts of a payout document: those recorded before, by their last
    // day, or new ones, one per line of its CSV export or one read from its
    // statement text. Empty for a missing document or one of another kind.
    // `now` makes the new rows' ids.
    std::vector<PayoutRecord> recordPayouts(std::string_view documentId, Instant now);
    std::optional<PayoutRecord> recordPayout(std::string_view documentId, Instant now);
    // The provider a statement's words name.
    static PayoutRecord::Provider provider(std::string_view text);
    // The payout's gross less what its matches took; absent without a gross.
    static std::optional<std::int64_t> unmatchedGross(const PayoutRecord& payout,
                                                      Connection& connection);

    // Payout matching.

    // Records that the payout pays the invoice: `amountMinor` of the payout
    // (none: the rest of its gross, at most what is due), in full or in part,
    // across currencies at the rate book's rate, with a conversion shortfall
    // booked as a fee on the payout's document when `bookConversion` is set.
    // Throws notFound, alreadyMatched, closed, LedgerError (missingDate,
    // rateMissing) and Edits::Failure.
    PayoutMatchRecord match(std::string_view payoutId, std::string_view invoiceId,
                            std::optional<std::int64_t> amountMinor, bool bookConversion,
                            Instant now);
    // Takes a match back with its fee, parts and paid status. Throws
    // notFound, closed and Edits::Failure.
    void unmatch(std::string_view payoutId, std::string_view invoiceId, Instant now);
    std::vector<Payment> payments(std::string_view invoiceId);
    std::vector<PaidInvoice> matches(std::string_view payoutId);

    // The invoices the payout may pay, best first.
    std::vector<Proposal> proposals(std::string_view payoutId);

    // Invoice-number conflicts.

    // Puts the conflict at the head of a document's review reasons; nothing
    // for a missing document or one out of review.
    void noteNumberTaken(std::string_view documentId, std::string_view number,
                         std::string_view client, std::string_view amount, Instant now);
    // Makes the new document's file the invoice's PDF and retires the new
    // document. Throws notFound, closed, or filesNotReplaced when its
    // derived files could not be put in place (then nothing changed).
    void replacePDF(std::string_view invoiceId, std::string_view newDocumentId, Instant now);
    // Drops the conflict: the document stands on its own. Throws notFound.
    void keepBoth(std::string_view documentId, Instant now);

    // Outstanding income and reminders.

    // Throws notFound for a missing period or business.
    Outstanding outstanding(std::string_view periodId);
    // The overdue invoices due a reminder (first ever, or `everyDays` days
    // after the last one, read as a day in `timeZone`), in number order,
    // handed over in the same write transaction; those the hand-over takes
    // are recorded at `now` and returned. What it throws rolls all back.
    std::vector<IssuedInvoiceRecord> dueReminders(LocalDate today, std::int64_t everyDays,
                                                  Instant now, std::string_view timeZone,
                                                  const ReminderHandOver& handOver);
    // The same inside the caller's write transaction.
    static std::vector<IssuedInvoiceRecord> dueReminders(LocalDate today, std::int64_t everyDays,
                                                         Instant now, std::string_view timeZone,
                                                         const ReminderHandOver& handOver,
                                                         Connection& connection);

    // Lookups inside the caller's transaction.

    // The business's client contact of that name (letters compared without
    // regard to case, nothing trimmed), created when there is none.
    static ContactRecord client(std::string_view name, std::string_view entityId,
                                Connection& connection, Instant now);
    // Whether the name is the business's own: its normalized name or legal
    // name, when not blank, equals or lies within the normalized name. False
    // when the business is missing or cannot be read.
    static bool isEntity(std::string_view name, std::string_view entityId,
                         Connection& connection) noexcept;
    // The label of the document's period, or "This period" without one.
    static std::string periodLabel(const DocumentRecord& document, Connection& connection);
    // JSON with keys sorted, slashes as they are and no white space; "[]"
    // when the value cannot be written (text that is not UTF-8).
    static std::string json(const nlohmann::json& value);
    // The business's income category: "Sales" when it has one, else its
    // first, else a new "Sales".
    static CategoryRecord incomeCategory(std::string_view entityId, Connection& connection,
                                         Instant now);
    // "the Stripe payout of 2026-10-31" for a payout matched to the invoice.
    static std::optional<std::string> payoutLabel(std::string_view invoiceId,
                                                  Connection& connection);
    // "the Stripe payout of 2026-10-31", localized.
    static std::string payoutName(const PayoutRecord& payout);

    // Review reasons: a text that is not a JSON array of objects reads as none.
    static bool hasReason(std::string_view reasonsJson, std::string_view code);
    // The reasons without those of the codes, others kept in order.
    static std::string withoutReasons(std::string_view reasonsJson,
                                      std::initializer_list<std::string_view> codes);

    // Steps of cash-basis booking inside the caller's write transaction,
    // shared with payout matching. They throw the database's errors and
    // closed; the caller's transaction then rolls back. A document they copy
    // gets its source's stored text too (find in document and the index
    // rebuild read it); should the transaction then roll back, that file is
    // left unused.

    // What payouts cover of the invoice, in its currency.
    static std::int64_t covered(std::string_view invoiceId, Connection& connection);
    // What payments marked by hand cover of it, in its currency.
    static std::int64_t paidByHand(std::string_view invoiceId, Connection& connection);
    // A whole document set aside while its payments are booked as parts.
    static bool isInParts(const DocumentRecord& document) noexcept;
    // Whether the invoice's payments are booked as they come: the paid-date
    // basis, and its document still in review or set aside in parts.
    static bool rezirByPayment(const IssuedInvoiceRecord& invoice, Connection& connection);
    // Throws closed with the period's label when the document's period is
    // closed or the document is frozen.
    static void requireOpen(const DocumentRecord& document, Connection& connection);
    // Books a payment of `amountMinor` (invoice currency) as a part document
    // paid on `paid`, and sets the whole document aside when it is in review.
    // Absent, and nothing written, without a document, total or currency.
    std::optional<DocumentRecord> bookPart(const IssuedInvoiceRecord& invoice,
                                           std::int64_t amountMinor, LocalDate paid,
                                           const std::optional<std::string>& payoutId, Instant now,
                                           Connection& connection);
    // Withdraws a part: rejected, a void when it was booked.
    static void dropPart(std::string_view documentId, std::string_view why, Instant now,
                         Connection& connection);
    // Voids a whole entry booked on the invoice's payment and puts a fresh
    // copy in review as the invoice's document (the caller saves the invoice).
    void unbook(IssuedInvoiceRecord& invoice, std::string_view why, Instant now,
                Connection& connection);
    // Takes the payments of one payout, or those marked by hand, back.
    void takeBackPayment(IssuedInvoiceRecord& invoice, const std::optional<std::string>& payoutId,
                         Instant now, Connection& connection);
    // Brings a whole document set aside back to review once no part is live.
    static void restoreWhole(const IssuedInvoiceRecord& invoice, Instant now,
                             Connection& connection);

private:
    using Change = std::function<std::optional<std::string>(IssuedInvoiceRecord&)>;
    // Applies the change to the invoice and, when it returns a summary,
    // saves it with an "edited" event.
    static void transition(std::string_view invoiceId, Instant now, const Change& change,
                           Connection& connection);
    // numberTaken or numberRecorded for the invoice that has the number.
    static Failure numberConflict(bool recorded, const IssuedInvoiceRecord& existing,
                                  Connection& connection);
    std::vector<PayoutRecord> recordIn(std::string_view documentId, Instant now,
                                       Connection& connection);
    // Changes the payout document's fees (net and total) by `change`, as
    // typed by the reviewer.
    static void adjustFee(DocumentRecord& document, std::int64_t change, std::string_view invoice,
                          Instant now, Connection& connection);

    Store& store_;
};

} // namespace rz
