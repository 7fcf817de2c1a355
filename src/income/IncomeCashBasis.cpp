/*
 * Records payments of invoices and keeps the income documents in step with them, so that under the
 * paid-date basis an invoice paid in several steps is booked payment by payment. An invoice's own
 * document stands for the whole amount; once a part is booked, that document is set aside as
 * rejected with a reason code, and the parts carry the booking. Taking payments back runs the
 * other way: parts are withdrawn or voided, a booked whole is replaced by a fresh copy in review,
 * and a set-aside whole returns when no live part remains. The helpers work on the caller's
 * connection, within the transaction that markPaid and markUnpaid open.
 */
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "income/WideAmount.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerSettings.h"
#include "records/DatabaseTimestamp.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <limits>
#include <map>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

// Builds the decimal text from the last digit forward. For a negative value the remainder is
// negative too, so each digit is negated instead of the whole value, which would overflow for the
// smallest one. For -120 the digits come out as 0, -2, -1 and give "-120".
std::string wideDigits(WideAmount value) {
    if (value == 0) {
        return "0";
    }
    const bool negative = value < 0;
    std::string digits;
    while (value != 0) {
        const auto digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (digit < 0 ? -digit : digit)));
        value /= 10;
    }
    return negative ? "-" + digits : digits;
}

// Gathers the ids into a list before anything acts on them, so takeBackPayment's loops change
// documents after the query has finished, not while its rows are still being read.
std::vector<std::string> documentIds(Connection& connection, std::string_view sql,
                                     const Arguments& arguments) {
    std::vector<std::string> ids;
    connection.forEachRow(sql, arguments,
                          [&](const Row& row) { ids.push_back(row.get<std::string>(0)); });
    return ids;
}

// The columns a whole entry's fresh copy does not take from it: the copy is
// a new document in review, outside every period. ?1 is the copy's id, ?2
// the time of the change.
const std::map<std::string, std::string>& freshCopyColumns() {
    // The values are SQL expressions put into the statement as they stand, not bound data, so a
    // text literal needs its own single quotes inside the C++ string.
    static const std::map<std::string, std::string> columns{
        {"id", "?1"},
        {"status", "'needs_review'"},
        {"review_reasons_json", "'[]'"},
        {"ledger_no", "NULL"},
        {"period_id", "NULL"},
        {"approved_at", "NULL"},
        {"approved_by", "NULL"},
        {"frozen", "0"},
        {"created_at", "?2"},
        {"updated_at", "?2"},
    };
    return columns;
}

// Copies the document's row whole, from the table's own column list, so that
// what the record type does not carry (the searchable copy, the thumbnail,
// the language) stays with the document's copy.
void copyDocumentRow(const std::string& from, const std::string& to, Instant now,
                     Connection& connection) {
    std::string columns;
    std::string values;
    for (const auto& row : connection.fetchAll("SELECT name FROM pragma_table_info('document')")) {
        const auto name = row.get<std::string>(0);
        const auto fresh = freshCopyColumns().find(name);
        // Both lists grow by one entry per column and must stay in the same order, since the
        // INSERT pairs them by position. A column missing from freshCopyColumns selects itself, so
        // a column added to the table later is copied unless it is listed there.
        columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
        values += (values.empty() ? "" : ", ") +
                  (fresh != freshCopyColumns().end() ? fresh->second : "\"" + name + "\"");
    }
    // The argument order follows the numbered placeholders: ?1 the new id, ?2 the time and ?3 the
    // row copied from. The first two come in through the column expressions, so renumbering here
    // means changing that map as well.
    connection.execute("INSERT INTO document (" + columns + ") SELECT " + values +
                           " FROM document WHERE id = ?3",
                       {to, DatabaseTimestamp::recordText(now), from});
}

} // namespace

// Adds up what payouts have paid towards the invoice. The amount stated for the invoice takes
// precedence over the match's own amount where both exist. A sum over no rows is NULL in SQL,
// hence the fallback to 0.
std::int64_t Income::covered(std::string_view invoiceId, Connection& connection) {
    return connection
        .fetchValue<std::int64_t>("SELECT sum(coalesce(invoice_amount_minor, amount_minor)) FROM "
                                  "payout_match WHERE issued_invoice_id = ?",
                                  {std::string(invoiceId)})
        .value_or(0);
}

std::int64_t Income::paidByHand(std::string_view invoiceId, Connection& connection) {
    return connection
        .fetchValue<std::int64_t>(
            "SELECT sum(amount_minor) FROM hand_payment WHERE issued_invoice_id = ?",
            {std::string(invoiceId)})
        .value_or(0);
}

// Tells a whole document set aside for its parts from other rejected ones. A voided entry keeps
// its ledger number and so fails the second test; a document rejected for another cause lacks the
// reason code.
bool Income::isInParts(const DocumentRecord& document) noexcept {
    return document.status == DocumentRecord::Status::rejected && !document.ledgerNo &&
           hasReason(document.reviewReasonsJson, paidInPartsCode);
}

// True when a payment of this invoice should get a row of its own: the entity books income by paid
// date, and the whole document is still in review or already set aside for parts. An approved
// whole gives false, because its entry already covers the full amount.
bool Income::rezirByPayment(const IssuedInvoiceRecord& invoice, Connection& connection) {
    if (LedgerSettings::load(invoice.entityId, connection).incomeBasis !=
        LedgerSettings::IncomeBasis::paidDate) {
        return false;
    }
    if (!invoice.documentId) {
        return false;
    }
    const auto document = Record::fetchOne<DocumentRecord>(connection, {*invoice.documentId});
    return document &&
           (document->status == DocumentRecord::Status::needsReview || isInParts(*document));
}

// Turns the ledger's closed-period error into this class's own failure, with the first of its
// texts as the message. Every other ledger error passes through unchanged, and so does one without
// texts, since front() needs at least one.
void Income::requireOpen(const DocumentRecord& document, Connection& connection) {
    try {
        Ledger::requireOpen(document, connection);
    } catch (const LedgerError& error) {
        if (error.errorCase() != LedgerError::Case::periodClosed || error.texts().empty()) {
            throw;
        }
        throw Failure::closed(error.texts().front());
    }
}

// Creates the document for one payment as a copy of the whole with its amounts and booking state
// replaced, and sets the whole aside on the first such payment. Returns nothing, and writes
// nothing, when the invoice has no document, currency or total, or a total of zero, which the
// shares below divide by. It does not check the income basis itself; markPaid asks rezirByPayment
// first.
std::optional<DocumentRecord> Income::bookPart(const IssuedInvoiceRecord& invoice,
                                               std::int64_t amountMinor, LocalDate paid,
                                               const std::optional<std::string>& payoutId,
                                               Instant now, Connection& connection) {
    if (!invoice.documentId) {
        return std::nullopt;
    }
    auto whole = Record::fetchOne<DocumentRecord>(connection, {*invoice.documentId});
    if (!whole || !invoice.totalMinor || *invoice.totalMinor == 0 || !invoice.currency) {
        return std::nullopt;
    }
    // Parts withdrawn earlier are counted too, because dropPart leaves their invoice_part rows in
    // place. After payments 1 and 2, with 2 withdrawn, the next one is therefore 3, and no number
    // appears twice in the notes.
    const std::int64_t payment =
        connection
            .fetchValue<std::int64_t>(
                "SELECT count(*) FROM invoice_part WHERE issued_invoice_id = ?", {invoice.id})
            .value_or(0) +
        1;
    // The products below can exceed 64 bits, so they are computed in the wide type and narrowed
    // afterwards. For a total of 11900 with VAT of 1900, a payment of 5000 gets 5000 * 1900 /
    // 11900 = 798 VAT, 4202 net and 42 percent.
    const WideAmount total = *invoice.totalMinor;
    // Each part's share of the VAT is truncated on its own; the net takes up
    // the difference, so net plus VAT is the payment exactly.
    const std::int64_t vatShare =
        narrowedAmount(WideAmount(amountMinor) * invoice.vatMinor.value_or(0) / total);
    const std::string percent = wideDigits(WideAmount(amountMinor) * 100 / total);
    const std::int64_t net = narrowedAmount(WideAmount(amountMinor) - vatShare);

    // Whatever is not reset below is inherited from the whole, so a new field that belongs to one
    // booking or one amount has to be cleared here as well.
    DocumentRecord part = *whole;
    part.id = UUIDv7::make(now);
    part.status = DocumentRecord::Status::needsReview;
    part.reviewReasonsJson = "[]";
    part.ledgerNo.reset();
    part.periodId.reset();
    part.frozen = false;
    part.approvedAt.reset();
    part.approvedBy.reset();
    part.createdAt = now;
    part.updatedAt = now;
    part.currency = invoice.currency;
    part.totalMinor = amountMinor;
    part.vatMinor = vatShare;
    part.netMinor = net;
    // The base-currency amounts were worked out for the full total and would be wrong for a part.
    part.baseCurrency.reset();
    part.netBaseMinor.reset();
    part.vatBaseMinor.reset();
    part.totalBaseMinor.reset();
    // A rate stated on the document itself holds for each of its payments and is kept. A rate from
    // another source is dropped together with its date, as the part has its own payment date.
    if (whole->rateSource != ExchangeRate::Source::document) {
        part.rateToBase.reset();
        part.rateSource.reset();
        part.rateDate.reset();
    }
    part.docNumber = invoice.number;
    part.paymentDate = paid;
    part.paymentStatus = DocumentRecord::PaymentStatus::partial;
    part.notes = "Payment " + std::to_string(payment) + " of invoice " + invoice.number + ": " +
                 percent + " % of it, paid on " + paid.iso() + ".";
    // The row goes in first because the statements after it refer to its id. In the copy helpers
    // of DocumentHistory the new document comes before the source, the reverse of copyDocumentRow.
    Record::insert(connection, part);
    DocumentHistory::copyOriginsAndIndex(connection, part.id, whole->id);
    connection.execute("INSERT INTO invoice_part (document_id, issued_invoice_id, payout_id, "
                       "amount_minor) VALUES (?, ?, ?, ?)",
                       {part.id, invoice.id, payoutId, amountMinor});
    DocumentHistory::appendEvent(
        connection, part.entityId, part.id, now, EventRecord::Kind::ingested,
        "Payment " + std::to_string(payment) + " of invoice " + invoice.number + " \u00B7 " +
            MoneyFormat::english(Money{amountMinor, *invoice.currency}) + " paid on " + paid.iso() +
            ", to book (cash basis)");

    // Runs for the first part; for later ones the whole is already rejected and is left alone. Any
    // earlier copy of the reason is removed before it is added, so it is listed once, and the
    // document's other reasons stay for restoreWhole to bring back.
    if (whole->status == DocumentRecord::Status::needsReview) {
        auto reasons = nlohmann::json::parse(
            withoutReasons(whole->reviewReasonsJson, {paidInPartsCode}), nullptr, false);
        reasons.push_back({{"code", paidInPartsCode}, {"text", paidInPartsText}});
        whole->reviewReasonsJson = json(reasons);
        whole->status = DocumentRecord::Status::rejected;
        whole->updatedAt = now;
        Record::update(connection, *whole, {"review_reasons_json", "status", "updated_at"});
        DocumentHistory::appendEvent(
            connection, whole->entityId, whole->id, now, EventRecord::Kind::edited,
            "Invoice " + invoice.number +
                " is paid in parts: each payment is booked on its own row");
    }
    // Comes after the database statements, so if one of them throws, no text has been copied for
    // this part.
    DocumentHistory::copyTextFile(store_, part.id, whole->id);
    return part;
}

// Takes one payment's document out of use without deleting it. A part that is missing or already
// rejected is passed over, so repeated calls do no harm. An approved part is voided and keeps its
// ledger number; one still in review is just withdrawn.
void Income::dropPart(std::string_view documentId, std::string_view why, Instant now,
                      Connection& connection) {
    auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
    if (!document || document->status == DocumentRecord::Status::rejected) {
        return;
    }
    const bool booked = document->status == DocumentRecord::Status::approved;
    // Checked before anything is written: an approved part in a closed period throws here and
    // stays as it was. A part not yet booked has no such limit.
    if (booked) {
        requireOpen(*document, connection);
    }
    document->status = DocumentRecord::Status::rejected;
    document->updatedAt = now;
    Record::update(connection, *document, {"status", "updated_at"});
    if (booked) {
        DocumentHistory::appendEvent(
            connection, document->entityId, document->id, now, EventRecord::Kind::voided,
            "Voided " + document->ledgerNo.value_or("") + ": " + std::string(why));
    } else {
        DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                     EventRecord::Kind::rejected,
                                     "Withdrawn from review: " + std::string(why));
    }
}

// Voids the booked entry of an invoice paid in one piece and puts a copy of it in review for the
// next payment. It reads paidDate, so it must run before the caller clears that, and it changes
// invoice.documentId in memory only: the caller has to write document_id.
void Income::unbook(IssuedInvoiceRecord& invoice, std::string_view why, Instant now,
                    Connection& connection) {
    if (LedgerSettings::load(invoice.entityId, connection).incomeBasis !=
            LedgerSettings::IncomeBasis::paidDate ||
        !invoice.documentId) {
        return;
    }
    auto document = Record::fetchOne<DocumentRecord>(connection, {*invoice.documentId});
    if (!document || document->status != DocumentRecord::Status::approved || !invoice.paidDate ||
        !document->periodId) {
        return;
    }
    const auto period = Record::fetchOne<PeriodRecord>(connection, {*document->periodId});
    if (!period || !period->contains(*invoice.paidDate)) {
        return; // booked otherwise (before the basis changed): its entry stays
    }
    requireOpen(*document, connection);

    // The voided entry keeps its id, number and period as the record of what was booked, while the
    // invoice moves on to the copy. The copy is filled before the invoice is pointed at it.
    const std::string copyId = UUIDv7::make(now);
    copyDocumentRow(document->id, copyId, now, connection);
    DocumentHistory::copyCurrentRows(connection, copyId, document->id);

    document->status = DocumentRecord::Status::rejected;
    document->updatedAt = now;
    Record::update(connection, *document, {"status", "updated_at"});
    invoice.documentId = copyId;

    const std::string number = document->ledgerNo.value_or("");
    DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                 EventRecord::Kind::voided,
                                 "Voided " + number + ": " + std::string(why));
    DocumentHistory::appendEvent(connection, document->entityId, copyId, now,
                                 EventRecord::Kind::edited,
                                 "Back in review from " + number + ": booked again when it's paid");
    DocumentHistory::copyTextFile(store_, copyId, document->id);
}

// Withdraws the parts of one payout or, without a payout, the payments marked by hand. Call it
// while the invoice still has its old status and paid date, since both decide what is undone.
// Afterwards save document_id, which unbook may have changed, and then call restoreWhole.
void Income::takeBackPayment(IssuedInvoiceRecord& invoice,
                             const std::optional<std::string>& payoutId, Instant now,
                             Connection& connection) {
    const std::string why = payoutId ? "invoice " + invoice.number + " unmatched from a payout"
                                     : "invoice " + invoice.number + " marked unpaid";
    if (payoutId) {
        for (const auto& part : documentIds(connection,
                                            "SELECT document_id FROM invoice_part WHERE "
                                            "issued_invoice_id = ? AND payout_id = ?",
                                            {invoice.id, *payoutId})) {
            dropPart(part, why, now, connection);
        }
    }
    // Payments marked by hand on an invoice still open are taken back when
    // asked for; a paid invoice's go with whatever stops it being paid.
    const bool paid = invoice.status == IssuedInvoiceRecord::Status::paid;
    // An open invoice that loses a payout keeps its hand payments, and one without hand payments
    // has nothing left to undo. Past this point the invoice is either paid, or open with hand
    // payments to take back.
    if (!paid && (payoutId || paidByHand(invoice.id, connection) == 0)) {
        return;
    }
    // Parts without a payout are those made from hand payments. Parts of other payouts are not
    // touched, even on a paid invoice, and can keep the whole document set aside.
    for (const auto& part : documentIds(connection,
                                        "SELECT document_id FROM invoice_part WHERE "
                                        "issued_invoice_id = ? AND payout_id IS NULL",
                                        {invoice.id})) {
        dropPart(part, why, now, connection);
    }
    connection.execute("DELETE FROM hand_payment WHERE issued_invoice_id = ?", {invoice.id});
    if (paid) {
        unbook(invoice, why, now, connection);
    }
}

// Must run after the parts have been dropped, as it counts those still live. With two parts of
// which one is withdrawn, the whole stays aside; when the second goes too, it returns to review
// without the parts reason but with its other reasons. After unbook it does nothing, because the
// copy is already in review.
void Income::restoreWhole(const IssuedInvoiceRecord& invoice, Instant now, Connection& connection) {
    if (invoice.status == IssuedInvoiceRecord::Status::void_ || !invoice.documentId) {
        return;
    }
    auto document = Record::fetchOne<DocumentRecord>(connection, {*invoice.documentId});
    if (!document || !isInParts(*document)) {
        return;
    }
    const auto live = connection.fetchValue<std::int64_t>(
        "SELECT count(*) FROM invoice_part p JOIN document d ON d.id = p.document_id\n"
        "WHERE p.issued_invoice_id = ? AND d.status <> 'rejected'",
        {invoice.id});
    if (live.value_or(0) > 0) {
        return;
    }
    document->status = DocumentRecord::Status::needsReview;
    document->reviewReasonsJson = withoutReasons(document->reviewReasonsJson, {paidInPartsCode});
    document->updatedAt = now;
    Record::update(connection, *document, {"status", "review_reasons_json", "updated_at"});
    DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                 EventRecord::Kind::edited,
                                 "Back in review: no payment of invoice " + invoice.number +
                                     " is booked on its own any more");
}

// Without an amount, pays whatever is left and closes the invoice; with one, records just that
// payment unless it equals the rest. Invoices already paid or void are left as they are, without
// an error. The checks and writes share one transaction, so the remainder cannot change between
// them.
void Income::markPaid(std::string_view invoiceId, LocalDate on, Instant now,
                      std::optional<std::int64_t> amountMinor) {
    store_.writer().write([&](Connection& connection) {
        auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!invoice) {
            throw Failure::notFound();
        }
        if (invoice->status == IssuedInvoiceRecord::Status::paid ||
            invoice->status == IssuedInvoiceRecord::Status::void_) {
            return;
        }
        // Payouts and hand payments both count as paid. With a total of 11900 and 5000 from a
        // payout, 6900 is left: 3000 by hand leaves the invoice open with 3900 to pay, while 6900
        // closes it.
        const std::int64_t earlier = narrowedAmount(WideAmount(covered(invoice->id, connection)) +
                                                    paidByHand(invoice->id, connection));
        const std::optional<std::int64_t> left =
            invoice->totalMinor
                ? std::optional(narrowedAmount(WideAmount(*invoice->totalMinor) - earlier))
                : std::nullopt;
        const auto written = [&](std::int64_t minor) {
            return invoice->currency ? MoneyFormat::english(Money{minor, *invoice->currency})
                                     : std::to_string(minor);
        };
        // An explicit amount must lie between 1 and what is left, and an invoice without a total
        // accepts none. This check is also what makes reading *left below valid whenever an amount
        // was given.
        if (amountMinor && (!left || *amountMinor <= 0 || *amountMinor > *left)) {
            throw Failure::paymentOutOfRange(invoice->number, written(left.value_or(0)));
        }
        const bool whole = !amountMinor || *amountMinor == *left;
        // Without a total, or with nothing left, this is zero or less: no hand payment is written,
        // but the invoice is still marked paid.
        const std::int64_t amount = amountMinor ? *amountMinor : left.value_or(0);
        if (amount > 0) {
            connection.execute("INSERT INTO hand_payment (id, issued_invoice_id, paid_date, "
                               "amount_minor, created_at) VALUES (?, ?, ?, ?, ?)",
                               {UUIDv7::make(now), invoice->id, on.iso(), amount,
                                DatabaseTimestamp::recordText(now)});
            // A single payment leaves the booking to the whole document;
            // beside others, each is a part of its own.
            if ((!whole || earlier != 0) && rezirByPayment(*invoice, connection)) {
                bookPart(*invoice, amount, on, std::nullopt, now, connection);
            }
        }
        // A partial payment leaves the invoice's status and paid date alone; the hand payment row
        // and this event are its trace, along with a part where one was booked.
        if (!whole) {
            DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                         EventRecord::Kind::edited,
                                         "Invoice " + invoice->number + ": " + written(amount) +
                                             " paid by hand on " + on.iso());
            return;
        }
        invoice->status = IssuedInvoiceRecord::Status::paid;
        invoice->paidDate = on;
        Record::update(connection, *invoice, {"status", "paid_date"});
        DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                     EventRecord::Kind::edited,
                                     "Invoice " + invoice->number + " marked paid on " + on.iso());
    });
}

// Takes back payments marked by hand and reopens the invoice. An invoice that payouts cover has to
// be unmatched from them instead, so it is refused with the payout's label.
void Income::markUnpaid(std::string_view invoiceId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!invoice) {
            throw Failure::notFound();
        }
        const auto payout = payoutLabel(invoice->id, connection);
        // On an open invoice, hand payments are handled before the payout check, so they can be
        // taken back even when a payout is matched as well. With no hand payments, a matched
        // invoice is refused and an unmatched one needs no change.
        if (invoice->status != IssuedInvoiceRecord::Status::paid) {
            // Paid in part by hand: those payments are taken back alone.
            if (paidByHand(invoice->id, connection) > 0) {
                takeBackPayment(*invoice, std::nullopt, now, connection);
                Record::update(connection, *invoice, {"document_id"});
                restoreWhole(*invoice, now, connection);
                DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId,
                                             now, EventRecord::Kind::edited,
                                             "Invoice " + invoice->number +
                                                 ": payments marked by hand taken back");
                return;
            }
            if (payout) {
                throw Failure::matched(invoice->number, *payout);
            }
            return;
        }
        if (invoice->totalMinor && payout) {
            // Payouts that pay the total within half a percent (at least one
            // currency unit of 100 minor units) must be unmatched first.
            const WideAmount total = *invoice->totalMinor;
            const WideAmount magnitude = total < 0 ? -total : total;
            // Both branches meet at a total of 20000, where half a percent is exactly 100. A total
            // of 11900 has a tolerance of 100 and is refused once payouts cover 11800; a total of
            // 100000 has 500 and is refused from 99500.
            const WideAmount tolerance = magnitude * 5 < 100'000 ? 100 : magnitude * 5 / 1000;
            if (WideAmount(covered(invoice->id, connection)) >= total - tolerance) {
                throw Failure::matched(invoice->number, *payout);
            }
        }
        // The order matters: takeBackPayment tests for the paid status and unbook needs the paid
        // date, so both are reset afterwards. The update includes document_id in case unbook
        // replaced the document.
        takeBackPayment(*invoice, std::nullopt, now, connection);
        invoice->status = IssuedInvoiceRecord::Status::sent;
        invoice->paidDate.reset();
        Record::update(connection, *invoice, {"status", "paid_date", "document_id"});
        restoreWhole(*invoice, now, connection);
        DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                     EventRecord::Kind::edited,
                                     "Invoice " + invoice->number + " marked unpaid");
    });
}

// Lists the payments by day, with those of the same day in the order they were entered. A row
// whose date cannot be parsed is left out, so the list can add up to less than paidByHand.
std::vector<Income::HandPayment> Income::handPayments(std::string_view invoiceId) {
    return store_.writer().read([&](Connection& connection) {
        std::vector<HandPayment> payments;
        connection.forEachRow(
            "SELECT paid_date, amount_minor FROM hand_payment WHERE issued_invoice_id = ? "
            "ORDER BY paid_date, created_at, rowid",
            {std::string(invoiceId)}, [&](const Row& row) {
                if (const auto day = LocalDate::fromIso(row.get<std::string>(0))) {
                    payments.push_back({*day, row.get<std::int64_t>(1)});
                }
            });
        return payments;
    });
}

// Uses the same sum as markPaid, so the result is the largest amount that it accepts. No value
// means the invoice or its total is missing. The result is negative when more than the total has
// been paid.
std::optional<std::int64_t> Income::leftToPay(std::string_view invoiceId) {
    return store_.writer().read([&](Connection& connection) -> std::optional<std::int64_t> {
        const auto invoice =
            Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!invoice || !invoice->totalMinor) {
            return std::nullopt;
        }
        return narrowedAmount(WideAmount(*invoice->totalMinor) - covered(invoice->id, connection) -
                              paidByHand(invoice->id, connection));
    });
}

// Withdrawn and voided parts keep their invoice_part rows, so the status filter is what leaves
// them out. This is the same test for a live part that restoreWhole uses.
std::vector<DocumentRecord> Income::parts(std::string_view invoiceId) {
    return store_.writer().read([&](Connection& connection) {
        return Record::fetchAllFromSql<DocumentRecord>(
            connection,
            "SELECT d.* FROM invoice_part p JOIN document d ON d.id = p.document_id\n"
            "WHERE p.issued_invoice_id = ? AND d.status <> 'rejected' "
            "ORDER BY d.payment_date, d.created_at, d.rowid",
            {std::string(invoiceId)});
    });
}

} // namespace rz
