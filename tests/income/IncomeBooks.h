/*
 * Gives the income tests short reads and writes over a Books, so that a test body can keep to what
 * it checks. The readers run their query inside books.read and return records by value, so a test
 * has to read again after each change. matchPayout stores a payout and its match in one
 * books.write, and failureOf turns a thrown Income::Failure into a value to compare.
 */
#pragma once

#include "income/Income.h"
#include "ledger/LedgerBooks.h"
#include "records/CategoryRecord.h"
#include "records/ContactRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutMatchRecord.h"
#include "records/PayoutRecord.h"
#include "records/VendorRecord.h"

#include <stdexcept>
#include <string>
#include <vector>

// Short ways to the income side of the ledger's test books.
namespace rz::income_books {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

inline Money eur(std::int64_t minor) {
    return Money{minor, Currency::eur()};
}

// The Income::Failure the call throws; fails the test when it throws nothing
// or something else.
template <class Call>
Income::Failure failureOf(Call&& call) {
    try {
        call();
    } catch (const Income::Failure& failure) {
        return failure;
    }
    throw std::runtime_error("expected an income failure");
}

inline IssuedInvoiceRecord invoice(Books& books, const std::string& id) {
    // The id must belong to a stored invoice, because the result is dereferenced without a test
    // for an empty one.
    return *books.read([&](Connection& connection) {
        return Record::fetchOne<IssuedInvoiceRecord>(connection, {id});
    });
}

inline std::optional<IssuedInvoiceRecord> invoiceOf(Books& books, const std::string& documentId) {
    return books.read([&](Connection& connection) {
        return Record::fetchFirst<IssuedInvoiceRecord>(
            connection, {.where = "document_id = ?", .arguments = {documentId}});
    });
}

inline std::vector<ContactRecord> contacts(Books& books) {
    return books.read([](Connection& connection) {
        // Insertion order, as long as no row is deleted, so a test can pick a contact by its
        // position.
        return Record::fetchAll<ContactRecord>(connection, {.orderBy = "rowid"});
    });
}

inline std::vector<std::string> summaries(Books& books) {
    std::vector<std::string> texts;
    for (const auto& event : books.events()) {
        texts.push_back(event.summary);
    }
    return texts;
}

// A payout of the business matched to the invoice for `amountMinor` of it.
inline std::string matchPayout(Books& books, const std::string& invoiceId, std::int64_t amountMinor,
                               PayoutRecord::Provider provider = PayoutRecord::Provider::stripe,
                               std::optional<LocalDate> lastDay = day("2026-10-31")) {
    // Shared by every Books in the process, so the number in an id depends on which tests ran
    // before. Use the returned id rather than spelling one out.
    static int payouts = 0;
    auto payout =
        PayoutRecord::create("payout-" + std::to_string(++payouts), books.entity, provider);
    payout.periodTo = lastDay;
    payout.currency = Currency::eur();
    books.write([&](Connection& connection) {
        Record::insert(connection, payout);
        // Both amounts of the match get the same value, and its currency is the payout's own.
        Record::insert(connection, PayoutMatchRecord{payout.id, invoiceId, amountMinor, amountMinor,
                                                     Currency::eur(), std::nullopt});
    });
    return payout.id;
}

} // namespace rz::income_books
