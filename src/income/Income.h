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
    // row. `vat` must be in the total's currency (else MoneyError). Throws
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

    // Marks the invoice paid on `on`. Under the paid-date basis, when
    // payouts already cover part of it, the rest is booked as a part.
    // A paid or void invoice is left alone. Throws notFound, closed.
    void markPaid(std::string_view invoiceId, LocalDate on, Instant now);
    // Takes a payment marked by hand back: its parts, or the entry booked on
    // it, are voided, and the invoice is sent again. Throws notFound, matched
    // (payouts pay it), closed.
    void markUnpaid(std::string_view invoiceId, Instant now);
    // The invoice's live part documents by payment day, then creation.
    std::vector<DocumentRecord> parts(std::string_view invoiceId);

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

    Store& store_;
};

} // namespace rz
