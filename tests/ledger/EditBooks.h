/*
 * Writes rows straight into the store of a Books, without going through Edits, so a test can set
 * up what an edit will meet and read back what it left. The helpers that return an id number their
 * rows from one shared counter and insert them inside books.write; the id then goes into a
 * document or an edit. failureOf and rows serve the tests of refusals: one turns a thrown failure
 * into a value to compare, the other shows that a table did not grow.
 */
#pragma once

#include "LedgerBooks.h"
#include "core/ExchangeRate.h"
#include "ledger/Edits.h"
#include "records/CategoryRecord.h"
#include "records/FieldRecord.h"
#include "records/RateRecord.h"
#include "records/VendorRecord.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the tests of the reviewer's edits add to the ledger's books: field
// rows as extraction leaves them, vendors, categories, rates, and a look at a
// field's history.
namespace rz::edit_books {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

// Shared by fields, vendors and categories and never set back, so the number in an id depends on
// what ran before: a vendor made right after the first category is vendor-2. Tests keep the
// returned id instead of spelling it out.
inline std::int64_t rowsMade = 0;

// A current field row as extraction writes it.
inline std::string extractedField(Books& books, const std::string& documentId,
                                  const std::string& name, std::optional<std::string> text,
                                  std::optional<std::int64_t> minor = std::nullopt,
                                  FieldRecord::Method method = FieldRecord::Method::parser) {
    auto row = FieldRecord::create("field-" + std::to_string(++rowsMade), documentId, name,
                                   std::move(text), minor, 0.8, method, 0,
                                   std::string("read from the page"), now());
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

// Every row of the document's field, oldest first.
inline std::vector<FieldRecord> history(Books& books, const std::string& documentId,
                                        const std::string& name) {
    // Sorted by rowid because the ids are text, where field-10 would come before field-9; back()
    // is then the newest row.
    return books.read([&](Connection& connection) {
        return Record::fetchAllFromSql<FieldRecord>(
            connection, "SELECT * FROM field WHERE document_id = ? AND name = ? ORDER BY rowid",
            {documentId, name});
    });
}

inline std::string vendor(Books& books, const std::string& name, std::int64_t seenCount = 0,
                          std::optional<std::string> defaultCategory = std::nullopt,
                          std::optional<VATTreatment> defaultTreatment = std::nullopt,
                          std::optional<std::string> entity = std::nullopt) {
    auto row =
        VendorRecord::create("vendor-" + std::to_string(++rowsMade), entity.value_or(books.entity),
                             name, std::string("FR"), std::move(defaultCategory), defaultTreatment);
    // A count of 0 matters to the tests: setVendor removes such a vendor once no document uses it.
    row.seenCount = seenCount;
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

inline std::optional<VendorRecord> vendorRow(Books& books, const std::string& id) {
    return books.read(
        [&](Connection& connection) { return Record::fetchOne<VendorRecord>(connection, {id}); });
}

inline std::string category(Books& books, const std::string& name,
                            std::optional<std::string> entity = std::nullopt) {
    // Braced initializers run left to right, so the rowsMade further down already holds the number
    // used in the id.
    const CategoryRecord row{"category-" + std::to_string(++rowsMade),
                             entity.value_or(books.entity),
                             name,
                             std::nullopt,
                             CategoryRecord::Kind::expense,
                             std::nullopt,
                             rowsMade,
                             false};
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

inline void rate(Books& books, const Currency& from, const Currency& to, std::string_view date,
                 std::string_view value, ExchangeRate::Source source = ExchangeRate::Source::ecb) {
    // A rate that collides with a stored one takes its place instead of failing the insert.
    books.write([&](Connection& connection) {
        Record::insert(connection,
                       RateRecord{from, to, day(date), std::string(value), source, std::nullopt},
                       OnConflict::replace);
    });
}

inline Approval approve(Books& books, const std::string& id, LocalDate today = day("2026-11-20")) {
    return books.ledger().approve(id, DocumentRecord::ApprovedBy::user, LateChoice::supplement,
                                  today, now());
}

// The Edits::Failure the call throws; fails the test when it throws nothing
// or something else.
template <class Call>
Edits::Failure failureOf(Call&& call) {
    try {
        call();
    } catch (const Edits::Failure& failure) {
        return failure;
    }
    // Reached only when the call returned normally: there is no failure to hand back, so an
    // exception ends the test.
    throw std::runtime_error("expected an edit failure");
}

// The number of rows of a table, to see that a refused edit wrote nothing.
inline std::int64_t rows(Books& books, std::string_view table) {
    // A table name cannot be bound as a parameter, so it is joined into the text.
    return *books.value<std::int64_t>("SELECT count(*) FROM " + std::string(table));
}

} // namespace rz::edit_books
