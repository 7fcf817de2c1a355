/*
 * Pairs payouts with issued invoices, undoes such pairs, and lists them from either side. Matching
 * works out what the invoice still owes in the payout's currency, decides between full and partial
 * payment, and stores the pair's row before it touches the fee, the invoice and the history.
 * Undoing relies on that row: the conversion fee kept there is booked back with the opposite sign
 * before the row is deleted. Matching and unmatching each run inside one write call, and the
 * helpers work on the connection it hands out.
 */
#include "core/Conversion.h"
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "income/RateBook.h"
#include "income/WideAmount.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"
#include "ledger/LedgerError.h"
#include "records/FieldRecord.h"
#include "records/Record.h"
#include "store/Store.h"

namespace rz {
namespace {

// "Stripe payout of 2026-10-31", the plain English label of event texts;
// it ends with "of " for a payout without a last day.
std::string matchEventLabel(const PayoutRecord& payout) {
    std::string provider(toRaw(payout.provider));
    // The provider's raw text is taken to begin with a lowercase ASCII letter, which the fixed
    // distance between the two cases turns into a capital: "stripe" gives "Stripe".
    if (!provider.empty()) {
        provider.front() = static_cast<char>(provider.front() - 'a' + 'A');
    }
    return provider + " payout of " + (payout.periodTo ? payout.periodTo->iso() : "");
}

} // namespace

// Adds a signed change to the document's net and total. match passes the fee it has just stored
// and unmatch passes the same fee negated, so the two cancel out: a total of 1,000 becomes 1,250
// with 250 and is 1,000 again with -250. A frozen document makes it throw, which ends the caller's
// operation too; a document without a currency is left as it is.
void Income::adjustFee(DocumentRecord& document, std::int64_t change, std::string_view invoice,
                       Instant now, Connection& connection) {
    if (document.frozen) {
        throw Failure::closed(periodLabel(document, connection));
    }
    if (!document.currency) {
        return;
    }
    const std::int64_t oldTotal = document.totalMinor.value_or(0);
    const std::int64_t newTotal = narrowedAmount(WideAmount(oldTotal) + change);
    document.netMinor = narrowedAmount(WideAmount(document.netMinor.value_or(0)) + change);
    // The fee carries no VAT, so the amount stays; an absent one becomes a stored zero, which
    // leaves net, VAT and total all present.
    document.vatMinor = document.vatMinor.value_or(0);
    document.totalMinor = newTotal;
    // The base amounts of an approved document must follow its new amounts, so they are derived
    // again before the update writes them. In another status the base columns are written back as
    // the document holds them.
    if (document.status == DocumentRecord::Status::approved) {
        Edits::rederiveBase(document, connection, RateBook::lookup());
    }
    document.updatedAt = now;
    Record::update(connection, document,
                   {"net_minor", "vat_minor", "total_minor", "net_base_minor", "vat_base_minor",
                    "total_base_minor", "updated_at"});
    // Net and total get a new field row each. VAT gets none, because its amount did not move.
    for (const auto& [name, value] :
         {std::pair<std::string, std::int64_t>{"net", *document.netMinor}, {"total", newTotal}}) {
        // Gathered before the insert: afterwards the new row would fit this query too, as nothing
        // supersedes it yet, and would be marked as superseded by itself.
        std::vector<std::string> current;
        connection.forEachRow(
            "SELECT id FROM field WHERE document_id = ? AND name = ? AND superseded_by IS NULL",
            {document.id, name},
            [&](const Row& row) { current.push_back(row.get<std::string>(0)); });
        const auto field = FieldRecord::create(
            UUIDv7::make(now), document.id, name,
            MoneyFormat::digits(Money{value, *document.currency}, "", "."), value, 1.0,
            FieldRecord::Method::user, std::nullopt, "typed by the reviewer", now);
        // Inserted first, so that the id the older rows are pointed to exists. The older values
        // stay in the table, merely marked as replaced.
        Record::insert(connection, field);
        for (const auto& old : current) {
            connection.execute("UPDATE field SET superseded_by = ? WHERE id = ?", {field.id, old});
        }
    }
    DocumentHistory::appendEvent(
        connection, document.entityId, document.id, now, EventRecord::Kind::edited,
        "Fees changed from " + MoneyFormat::english(Money{oldTotal, *document.currency}) + " to " +
            MoneyFormat::english(Money{newTotal, *document.currency}) +
            ": conversion difference of invoice " + std::string(invoice) +
            (change >= 1 ? " booked as fee" : " taken back"));
}

// Records that a payout pays an invoice and returns the stored row. The given amount is in the
// payout's currency. Without one, the payout pays what is due, or its unmatched gross where that
// is positive and smaller: with 8,000 due and 5,000 left in the payout, the amount is 5,000.
PayoutMatchRecord Income::match(std::string_view payoutId, std::string_view invoiceId,
                                std::optional<std::int64_t> amountMinor, bool bookConversion,
                                Instant now) {
    return store_.writer().write([&](Connection& connection) {
        const auto payout = Record::fetchOne<PayoutRecord>(connection, {std::string(payoutId)});
        auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!payout || !invoice || !invoice->totalMinor || !invoice->currency ||
            !payout->currency) {
            throw Failure::notFound();
        }
        // The pair's row is unique: said in a sentence, not as the table's
        // key refusing the insert.
        if (connection
                .fetchValue<std::int64_t>("SELECT count(*) FROM payout_match WHERE payout_id = ? "
                                          "AND issued_invoice_id = ?",
                                          {payout->id, invoice->id})
                .value_or(0) > 0) {
            throw Failure::alreadyMatched(invoice->number, payoutName(*payout));
        }
        const std::int64_t total = *invoice->totalMinor;
        // Payouts and payments marked by hand alike have paid their share.
        const std::int64_t covered =
            narrowedAmount(WideAmount(Income::covered(invoice->id, connection)) +
                           paidByHand(invoice->id, connection));
        // Still open in the invoice's own currency: a total of 10,000 with 4,000 covered leaves
        // 6,000.
        const std::int64_t remaining = narrowedAmount(WideAmount(total) - covered);
        const std::optional<LocalDate> payoutDay =
            payout->periodTo ? payout->periodTo : payout->periodFrom;
        const bool sameCurrency = *invoice->currency == *payout->currency;

        // From here on, due and amount are in the payout's currency, while remaining and
        // invoiceAmount stay in the invoice's. With one currency the two scales are the same.
        std::int64_t due = remaining;
        if (!sameCurrency) {
            // The exchange rate is looked up for the payout's day, so a payout without any day
            // cannot pay an invoice in another currency.
            if (!payoutDay) {
                throw LedgerError::missingDate();
            }
            const auto rate =
                RateBook::rate(*invoice->currency, *payout->currency, *payoutDay,
                               RateBook::preferredSources(*payout->currency), connection);
            if (!rate) {
                throw LedgerError::rateMissing(invoice->currency->code(), *payoutDay);
            }
            due = Conversion::convert(Money{remaining, *invoice->currency}, *rate).minor;
        }
        std::int64_t amount = due;
        if (amountMinor) {
            amount = *amountMinor;
        } else if (const auto rest = unmatchedGross(*payout, connection);
                   rest && *rest > 0 && *rest < due) {
            amount = *rest;
        }
        // Negative when the payout brings more than is due; both tests below then count the
        // invoice as paid in full.
        const WideAmount shortfall = WideAmount(due) - amount;

        bool full = false;
        std::int64_t invoiceAmount = amount;
        if (sameCurrency) {
            const WideAmount magnitude = total < 0 ? -WideAmount(total) : WideAmount(total);
            // Half a percent of the invoice total, but no less than 100 minor units. A total of
            // 50,000 tolerates 250, so a payout of 49,800 against 50,000 due is full; a total of
            // 12,000 would give 60 and gets 100 instead.
            const WideAmount tolerance = magnitude * 5 < 100'000 ? 100 : magnitude * 5 / 1000;
            full = shortfall <= tolerance;
            invoiceAmount = full ? remaining : amount;
        } else {
            const WideAmount dueMagnitude = due < 0 ? -WideAmount(due) : WideAmount(due);
            // Between currencies up to three percent may be missing. With 10,000 due, 9,750 is
            // full (25,000 <= 30,000) and settles everything remaining. With 5,000 it is partial,
            // and the invoice is credited in proportion: if 12,000 remained in its currency, 5,000
            // * 12,000 / 10,000 = 6,000. The divisor is at least 1, so a due amount of zero does
            // not divide by zero.
            full = shortfall * 100 <= dueMagnitude * 3;
            invoiceAmount = full ? remaining
                                 : narrowedAmount(WideAmount(amount) * remaining /
                                                  (due < 1 ? WideAmount(1) : WideAmount(due)));
        }

        std::optional<DocumentRecord> payoutDocument;
        if (payout->documentId) {
            payoutDocument = Record::fetchOne<DocumentRecord>(connection, {*payout->documentId});
        }
        std::optional<std::int64_t> fee;
        // A shortfall becomes a conversion fee just where it closes the invoice across currencies,
        // the caller asked for it, and there is an unfrozen payout document to book it on. Testing
        // for frozen here lets the match go through without a fee, where adjustFee would throw.
        if (!sameCurrency && full && bookConversion && shortfall > 0 && payoutDocument &&
            !payoutDocument->frozen) {
            fee = narrowedAmount(shortfall);
        }

        // Keeps both scales: the amount taken from the payout, and what the invoice is credited
        // with in its own currency. The fee is stored as well, because unmatch reads it from here
        // to book it back.
        const PayoutMatchRecord row{payout->id,    invoice->id,       amount,
                                    invoiceAmount, invoice->currency, fee};
        Record::insert(connection, row);
        if (fee) {
            adjustFee(*payoutDocument, *fee, invoice->number, now, connection);
        }
        const bool byPayment = rezirByPayment(*invoice, connection);
        const std::string label = matchEventLabel(*payout);
        if (full) {
            invoice->status = IssuedInvoiceRecord::Status::paid;
            invoice->paidDate = payoutDay;
            Record::update(connection, *invoice, {"status", "paid_date"});
            DocumentHistory::appendEvent(
                connection, invoice->entityId, invoice->documentId, now, EventRecord::Kind::edited,
                "Invoice " + invoice->number + " marked paid (" + label + ")");
        } else {
            // The share counts earlier payments too: 2,000 covered before plus 3,000 now, of a
            // total of 10,000, reads as 50 %. The fraction is cut off, not rounded.
            const WideAmount share = (WideAmount(covered) + invoiceAmount) * 100 /
                                     (total < 2 ? WideAmount(1) : WideAmount(total));
            DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                         EventRecord::Kind::edited,
                                         "Invoice " + invoice->number + " partly paid (" + label +
                                             ", " + std::to_string(narrowedAmount(share)) + " %)");
        }
        // A first payout that pays the whole invoice leaves the booking to
        // the invoice's own document.
        if (byPayment && payoutDay && !(covered == 0 && full)) {
            bookPart(*invoice, invoiceAmount, *payoutDay, payout->id, now, connection);
        }
        return row;
    });
}

// Takes a match back. A missing invoice is a failure, while a missing pair is not: the fee step is
// then skipped and the delete finds no row.
void Income::unmatch(std::string_view payoutId, std::string_view invoiceId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!invoice) {
            throw Failure::notFound();
        }
        const std::string payout(payoutId);
        const auto row = Record::fetchOne<PayoutMatchRecord>(connection, {payout, invoice->id});
        // Must run before the delete below, which removes the stored fee. If the payout's document
        // has been frozen since the match, adjustFee throws and the steps after it are not
        // reached.
        if (row && row->conversionFeeMinor && *row->conversionFeeMinor != 0) {
            const auto paying = Record::fetchOne<PayoutRecord>(connection, {payout});
            if (paying && paying->documentId) {
                if (auto document =
                        Record::fetchOne<DocumentRecord>(connection, {*paying->documentId})) {
                    adjustFee(*document, narrowedAmount(-WideAmount(*row->conversionFeeMinor)),
                              invoice->number, now, connection);
                }
            }
        }
        takeBackPayment(*invoice, payout, now, connection);
        connection.execute("DELETE FROM payout_match WHERE payout_id = ? AND issued_invoice_id = ?",
                           {payout, invoice->id});
        // A paid invoice goes back to sent and loses its paid date; one that was partly paid keeps
        // its status.
        if (invoice->status == IssuedInvoiceRecord::Status::paid) {
            invoice->status = IssuedInvoiceRecord::Status::sent;
            invoice->paidDate.reset();
        }
        Record::update(connection, *invoice, {"status", "paid_date", "document_id"});
        restoreWhole(*invoice, now, connection);
        DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                     EventRecord::Kind::edited,
                                     "Invoice " + invoice->number + " unmatched from a payout");
    });
}

std::vector<Income::Payment> Income::payments(std::string_view invoiceId) {
    return store_.writer().read([&](Connection& connection) {
        // The ids are collected first and the payouts fetched afterwards, so no second query runs
        // while the rows are being walked. A pair whose payout is gone is left out.
        std::vector<std::pair<std::string, std::int64_t>> rows;
        connection.forEachRow(
            "SELECT payout_id, amount_minor FROM payout_match WHERE issued_invoice_id = ?",
            {std::string(invoiceId)}, [&](const Row& row) {
                rows.emplace_back(row.get<std::string>(0), row.get<std::int64_t>(1));
            });
        std::vector<Payment> payments;
        for (const auto& [id, amount] : rows) {
            if (auto payout = Record::fetchOne<PayoutRecord>(connection, {id})) {
                payments.push_back({std::move(*payout), amount});
            }
        }
        return payments;
    });
}

std::vector<Income::PaidInvoice> Income::matches(std::string_view payoutId) {
    return store_.writer().read([&](Connection& connection) {
        const auto rows = Record::fetchAll<PayoutMatchRecord>(
            connection, {.where = "payout_id = ?", .arguments = {std::string(payoutId)}});
        std::vector<PaidInvoice> paid;
        for (const auto& row : rows) {
            if (auto invoice =
                    Record::fetchOne<IssuedInvoiceRecord>(connection, {row.issuedInvoiceId})) {
                // Both figures are in the payout's currency: the amount taken from it and the
                // conversion fee, which is absent if none was booked.
                paid.push_back({std::move(*invoice), row.amountMinor, row.conversionFeeMinor});
            }
        }
        return paid;
    });
}

} // namespace rz
