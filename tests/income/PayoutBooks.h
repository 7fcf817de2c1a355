/*
 * Fills test books with invoices, payouts, rates and search texts whose defaults fit together: an
 * invoice issued on 1 October, a payout covering October and a rate of the 30th. The helpers write
 * to the store at once, and those for invoices and payouts return the stored row, so a test can
 * pass its id on to `Income`. One class opens the same kind of books in a folder on disk.
 */
#pragma once

#include "income/IncomeBooks.h"
#include "income/RateBook.h"
#include "records/DocumentIndex.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <memory>
#include <string>
#include <string_view>

// Payouts and invoices for the tests of payout recording, matching and
// proposals, on books in memory or in a store folder.
namespace rz::payout_books {

using income_books::Books;
using income_books::day;
using income_books::eur;
using income_books::now;

inline Money usd(std::int64_t minor) {
    return Money{minor, Currency::usd()};
}

// Books in a sealed store folder, where documents have files.
class StoredBooks {
public:
    // `folder_` is built before `books` although it is not listed, because members are initialised
    // in the order of their declaration.
    StoredBooks()
        : books(Currency::eur(), 1,
                Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {}

    void writeFile(const std::string& path, std::string_view text) {
        books.store().writeFile(std::vector<std::uint8_t>(text.begin(), text.end()), path);
    }
    std::string readFile(const std::string& path) {
        const auto bytes = books.store().readFile(path);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string folder() const { return folder_.path().string(); }

private:
    // Has to stay above `books`: the store opens on its path, and members are destroyed in
    // reverse, so the folder object outlives the store.
    testing::TemporaryFolder folder_;

public:
    Books books;
};

// The document's search text.
inline void index(Books& books, const std::string& documentId, std::string_view text) {
    books.write([&](Connection& connection) {
        DocumentIndex::write(connection, documentId, {.text = std::string(text)});
    });
}

// A payout of the business in `currency`, shaped by `shape`.
inline PayoutRecord payout(Books& books, std::optional<std::int64_t> gross,
                           Currency currency = Currency::eur(),
                           std::optional<LocalDate> lastDay = day("2026-10-31"),
                           const std::function<void(PayoutRecord&)>& shape = {}) {
    // One counter serves the whole test program, so ids do not repeat, but the number a payout
    // gets depends on what ran before it.
    static int made = 0;
    auto row = PayoutRecord::create("po-" + std::to_string(++made), books.entity,
                                    PayoutRecord::Provider::stripe);
    row.grossMinor = gross;
    // Net equals gross, so the payout carries no fee unless `shape` changes it.
    row.netMinor = gross;
    row.currency = currency;
    row.periodFrom = day("2026-10-01");
    row.periodTo = lastDay;
    // Runs after the defaults and before the insert, so it can override any of them, for example
    // clear `periodFrom`.
    if (shape) {
        shape(row);
    }
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row;
}

// A sent invoice recorded by hand, with its document in review.
inline IssuedInvoiceRecord invoice(Books& books, const std::string& number, Money total,
                                   const std::string& client = "Atelier Sud",
                                   LocalDate issued = day("2026-10-01")) {
    return Income(books.store())
        .recordManual(number, client, issued, std::nullopt, total, std::nullopt, day("2026-11-02"),
                      now());
}

inline void rate(Books& books, Currency from, Currency to, std::string_view value,
                 std::string_view on = "2026-10-30") {
    books.write([&](Connection& connection) {
        // One unit of `from` is worth `value` units of `to`: EUR to USD at "1.10" turns 100000
        // euro cents into 110000 US cents.
        const auto rate =
            ExchangeRate::fromText(from, to, value, day(on), ExchangeRate::Source::ecb);
        RateBook::insert(std::vector{*rate}, now(), connection);
    });
}

} // namespace rz::payout_books
