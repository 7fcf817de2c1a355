/*
 * Checks the sums of approved documents by month, category, vendor and client. Most tests build
 * rows in memory with counted() and placed() and pass them to compute(), which gets categories and
 * names as arguments and needs no store. The last test goes through ofBusiness(), which reads the
 * same things from a ledger and first has to choose a month for the documents. Amounts are in
 * cents of the base currency, and the months of a series are indexed from its first month.
 */
#include "income/Statistics.h"

#include "ledger/LedgerBooks.h"
#include "records/ContactRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"
#include "records/VendorRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace statistics_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Kind = DocumentRecord::Kind;
using Placed = Statistics::PlacedDocument;
using Names = std::unordered_map<std::string, std::string>;

Money eur(std::int64_t minor) {
    return Money{minor, Currency::eur()};
}

// One category of each kind, since the kind decides on which side a document is summed. Documents
// refer to them by the id that comes first.
const CategoryRecord rent{"rent", "business", "Rent", {}, CategoryRecord::Kind::expense,
                          {},     1,          false};
const CategoryRecord sales{"sales", "business", "Sales", {}, CategoryRecord::Kind::income,
                           {},      2,          false};
const CategoryRecord transfers{
    "transfers", "business", "Transfers", {}, CategoryRecord::Kind::neutral, {}, 3, false};

// A converted receipt dated `date` with a base total of `total` EUR cents.
DocumentRecord counted(std::string id, std::string_view date, std::optional<std::int64_t> total,
                       Kind kind = Kind::receipt) {
    auto row = DocumentRecord::create(std::move(id), "business", kind,
                                      DocumentRecord::OriginKind::manual, now(), now());
    // Net and VAT are left unset here, so a test that needs them adds them itself. Passing no
    // total makes a document that was never converted.
    row.status = DocumentRecord::Status::approved;
    row.ledgerNo = "2026-" + row.id;
    row.docDate = day(date);
    row.baseCurrency = Currency::eur();
    row.totalBaseMinor = total;
    return row;
}

// Puts a document in the month of its own date, as the first day of that month. The date must be
// set, because it is read without a check.
Placed placed(DocumentRecord document) {
    // Copied before the document is moved into the result, since the initialiser moves it first
    // and the date is needed after that.
    const LocalDate date = *document.docDate;
    return {std::move(document), *LocalDate::make(date.year(), date.month(), 1)};
}

// The default range covers the twelve months of 2026, so months[2] is March and months[11]
// December.
Statistics compute(const std::vector<Placed>& documents, std::string_view from = "2026-01-01",
                   std::string_view to = "2026-12-01", const Names& vendors = {},
                   const Names& clients = {}) {
    return Statistics::compute(documents, {rent, sales, transfers}, vendors, clients,
                               Currency::eur(), day(from), day(to));
}

// Keeps the order of the lines, so comparing names also checks the sorting.
std::vector<std::string> names(const std::vector<Statistics::Line>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) {
        result.push_back(line.name);
    }
    return result;
}

TEST(StatisticsMonths, series_runs_from_first_to_last_month_with_a_cap_of_600) {
    // The cap counts months from the start: 600 months from January 2000 end in December 2049. A
    // range that ends before it starts gives no months. December 9999 must come out as the last
    // month without the series needing one after it.
    const struct {
        const char* from;
        const char* to;
        std::size_t count;
        const char* last;
    } cases[] = {
        {"2026-01-01", "2026-01-01", 1, "2026-01-01"},
        {"2025-11-01", "2026-02-01", 4, "2026-02-01"},
        {"2026-03-01", "2026-02-01", 0, nullptr},
        {"2000-01-01", "2099-12-01", 600, "2049-12-01"},
        {"9999-11-01", "9999-12-01", 2, "9999-12-01"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.from);
        const auto stats = compute({}, entry.from, entry.to);
        ASSERT_EQ(stats.months.size(), entry.count);
        EXPECT_EQ(stats.monthStarts().size(), entry.count);
        // An empty series has no first or last month to read, so its case carries a null pointer
        // and skips these checks.
        if (entry.last) {
            EXPECT_EQ(stats.months.back().month, day(entry.last));
            EXPECT_EQ(stats.months.front().month, day(entry.from));
        }
    }
    // Documents beyond the 600th month count nowhere.
    const auto capped =
        compute({placed(counted("late", "2050-01-05", 500))}, "2000-01-01", "2099-12-01");
    // January 2050 would be month 601, so the document is dropped although it lies within the
    // range asked for.
    EXPECT_EQ(capped.expenses.documents, 0);
    EXPECT_TRUE(capped.vendors.empty());
}

TEST(StatisticsCompute, empty_series_skips_every_document) {
    // The second document has no total, yet unconverted stays 0 below: a document without a month
    // in the series is skipped before its amounts are looked at.
    const auto stats = compute({placed(counted("a", "2026-02-10", 1000)),
                                placed(counted("b", "2026-02-10", std::nullopt))},
                               "2026-03-01", "2026-02-01");
    EXPECT_EQ(stats.expenses, AmountLine::empty(Currency::eur()));
    EXPECT_EQ(stats.income, AmountLine::empty(Currency::eur()));
    EXPECT_TRUE(stats.vendors.empty() && stats.clients.empty() && stats.expenseCategories.empty() &&
                stats.incomeCategories.empty());
    EXPECT_EQ(stats.unconverted, 0);
}

TEST(StatisticsCompute, signs_amounts_and_places_them_in_lines_and_months) {
    // The category decides the side, not the kind of document. This invoice is an expense through
    // "rent", while the sale further down, also an invoice, is income through "sales".
    auto invoice = counted("inv", "2026-03-04", 12000, Kind::invoice);
    invoice.categoryId = "rent";
    invoice.netBaseMinor = 10000;
    invoice.vatBaseMinor = 2000;
    invoice.counterpartyName = "Bailleur";
    // A credit note holds a positive amount and is subtracted when it is summed.
    auto credit = counted("credit", "2026-04-20", 10000, Kind::creditNote);
    credit.categoryId = "rent";
    credit.counterpartyName = "Bailleur";
    auto sale = counted("sale", "2026-04-02", 50000, Kind::invoice);
    sale.categoryId = "sales";
    sale.counterpartyName = "Client B";

    const auto stats = compute({placed(invoice), placed(credit), placed(sale)});
    ASSERT_EQ(stats.expenseCategories.size(), 1u);
    const auto& line = stats.expenseCategories[0];
    EXPECT_EQ(line.documents, 2);
    // 12000 − 10000 = 2000. The net is 10000 − 10000 = 0, because the credit note's total stands
    // in for its net, and the VAT stays at 2000.
    EXPECT_EQ(line.total, eur(2000));
    // The credit note has no net: its net counts as its total; no VAT as zero.
    EXPECT_EQ(line.net, eur(0));
    EXPECT_EQ(line.vat, eur(2000));
    EXPECT_EQ(line.last, day("2026-04-20"));
    EXPECT_EQ(line.months[2], eur(12000));
    // A month may go below zero: the credit note counts in April, its own month, and not in the
    // month of the invoice it offsets.
    EXPECT_EQ(line.months[3], eur(-10000));
    EXPECT_EQ(stats.months[2].expenses, eur(12000));
    EXPECT_EQ(stats.months[3].expenses, eur(-10000));
    EXPECT_EQ(stats.months[3].income, eur(50000));
    EXPECT_EQ(stats.expenses.total, eur(2000));
    EXPECT_EQ(stats.income.total, eur(50000));
    ASSERT_EQ(stats.incomeCategories.size(), 1u);
    EXPECT_EQ(stats.incomeCategories[0].id, "sales");
    EXPECT_EQ(names(stats.clients), std::vector<std::string>{"Client B"});
    EXPECT_EQ(names(stats.vendors), std::vector<std::string>{"Bailleur"});
    // A line has a slot for every month of the series, including those without a document.
    EXPECT_EQ(stats.vendors[0].months.size(), 12u);
}

TEST(StatisticsCompute, documents_without_usable_base_amounts_are_only_counted) {
    // An amount in a base currency other than the one asked for is treated like a missing one and
    // is not added up as if it were euros.
    auto usd = counted("usd", "2026-05-01", 3000);
    usd.baseCurrency = Currency::usd();
    auto usdSale = counted("usd-sale", "2026-05-01", 3000, Kind::invoice);
    usdSale.baseCurrency = Currency::usd();
    usdSale.categoryId = "sales";
    const auto stats =
        compute({placed(counted("receipt", "2026-05-01", std::nullopt)),
                 placed(counted("statement", "2026-05-01", std::nullopt, Kind::statement)),
                 placed(usd), placed(usdSale)});
    // Four documents go in and three count as unconverted: the receipt without a total and the two
    // in dollars. The statement is left out, since it has no total to convert.
    EXPECT_EQ(stats.unconverted, 3);
    // The document counts still include all four, the statement among the three expenses, while
    // the totals stay at zero and no line is opened for any of them.
    EXPECT_EQ(stats.expenses.documents, 3);
    EXPECT_EQ(stats.income.documents, 1);
    EXPECT_EQ(stats.expenses.total, eur(0));
    EXPECT_TRUE(stats.vendors.empty() && stats.clients.empty() && stats.expenseCategories.empty() &&
                stats.incomeCategories.empty());
    EXPECT_EQ(stats.months[4].expenses, eur(0));
}

TEST(StatisticsCompute, categories_split_by_kind_with_an_uncategorised_line) {
    // Neutral categories have no side of their own and are summed with the expenses.
    auto neutral = counted("neutral", "2026-06-01", 700);
    neutral.categoryId = "transfers";
    auto stale = counted("stale", "2026-06-01", 300);
    // This id matches no category, so the document joins the one without any: 300 + 200 = 500 on a
    // single line with an empty id.
    stale.categoryId = "gone";
    const auto stats =
        compute({placed(neutral), placed(stale), placed(counted("none", "2026-06-01", 200))});
    ASSERT_EQ(stats.expenseCategories.size(), 2u);
    EXPECT_EQ(stats.expenseCategories[0].id, "transfers");
    EXPECT_EQ(stats.expenseCategories[1].id, "");
    EXPECT_EQ(stats.expenseCategories[1].name, "Uncategorised");
    EXPECT_EQ(stats.expenseCategories[1].documents, 2);
    EXPECT_EQ(stats.expenseCategories[1].total, eur(500));
    EXPECT_TRUE(stats.incomeCategories.empty());
    EXPECT_EQ(stats.expenses.documents, 3);
}

TEST(StatisticsCompute, vendor_lines_by_vendor_id_or_normalised_name) {
    // Without a vendor id the name is the key once case and repeated spaces are evened out, so
    // both spellings meet in "acme sarl" with 300. The line shows the spelling of the first
    // document.
    auto first = counted("a", "2026-07-01", 100);
    first.counterpartyName = "ACME Sarl";
    auto second = counted("b", "2026-07-02", 200);
    second.counterpartyName = "acme  sarl";
    auto stale = counted("c", "2026-07-03", 50);
    // An id that is not in the name list keeps a line of its own, called "Unknown". It does not
    // merge with the document that has neither id nor name, although both lines read the same.
    stale.vendorId = "vendor-gone";
    auto known = counted("d", "2026-07-04", 400);
    known.vendorId = "vendor-1";
    // The vendor's name from the list wins over the one printed on the document.
    known.counterpartyName = "Printed name";
    auto nameless = counted("e", "2026-07-05", 25);
    const auto stats =
        compute({placed(first), placed(second), placed(stale), placed(known), placed(nameless)},
                "2026-01-01", "2026-12-01", Names{{"vendor-1", "Imprimerie"}});
    EXPECT_EQ(names(stats.vendors),
              (std::vector<std::string>{"Imprimerie", "ACME Sarl", "Unknown", "Unknown"}));
    EXPECT_EQ(stats.vendors[1].documents, 2);
    EXPECT_EQ(stats.vendors[1].id, "acme sarl");
    EXPECT_EQ(stats.vendors[2].id, "vendor-gone");
    EXPECT_EQ(stats.vendors[3].id, "unknown");
}

TEST(StatisticsCompute, client_lines_prefer_the_issued_invoice_client) {
    const auto sale = [](std::string id, std::optional<std::string> counterparty,
                         std::optional<std::string> vendor, std::int64_t total) {
        auto row = counted(std::move(id), "2026-08-01", total, Kind::invoice);
        row.categoryId = "sales";
        row.counterpartyName = std::move(counterparty);
        row.vendorId = std::move(vendor);
        return placed(std::move(row));
    };
    // The client names are keyed by document id, so "a" becomes "Client A" in spite of its printed
    // name. Document "d" has only a printed name, which evens out to the same key, and the two add
    // up to 900 + 100 = 1000. Without a printed name the vendor's name serves, and failing that
    // the line reads "No client yet".
    const auto stats = compute(
        {sale("a", "Printed", std::nullopt, 900), sale("b", std::nullopt, "vendor-1", 800),
         sale("c", std::nullopt, std::nullopt, 700), sale("d", "CLIENT a", std::nullopt, 100)},
        "2026-01-01", "2026-12-01", Names{{"vendor-1", "Via vendor"}}, Names{{"a", "Client A"}});
    EXPECT_EQ(names(stats.clients),
              (std::vector<std::string>{"Client A", "Via vendor", "No client yet"}));
    EXPECT_EQ(stats.clients[0].documents, 2);
    EXPECT_EQ(stats.clients[0].total, eur(1000));
}

TEST(StatisticsCompute, lines_sort_by_total_then_by_composed_name_code_points) {
    const auto expense = [](std::string id, std::string name, std::int64_t total) {
        auto row = counted(std::move(id), "2026-09-01", total);
        row.counterpartyName = std::move(name);
        return placed(std::move(row));
    };
    // "É" decomposed (E + U+0301) composes to U+00C9, which sorts after "Z";
    // as UTF-16 units "\xEF\xAC\x80" (U+FB00) would sort before a surrogate
    // pair, in code points it sorts before U+1F600.
    const auto stats =
        compute({expense("a", "Zeta", 1000), expense("b", "E\xCC\x81tal", 1000),
                 expense("c", "Alpha", 1000), expense("d", "Minus", -2000),
                 expense("e", "Nothing", 0), expense("f", "Top", 5000),
                 expense("g", "\xF0\x9F\x98\x80", 10), expense("h", "\xEF\xAC\x80", 10)});
    // Larger totals come first, so zero and negative lines end up last. The accented name is
    // composed only for comparing and comes back with its original bytes; left decomposed, its
    // plain "E" would put it before "Zeta".
    EXPECT_EQ(names(stats.vendors),
              (std::vector<std::string>{"Top", "Alpha", "Zeta", "E\xCC\x81tal", "\xEF\xAC\x80",
                                        "\xF0\x9F\x98\x80", "Nothing", "Minus"}));
    EXPECT_FALSE(stats.vendors.front().last == std::nullopt);
}

TEST(StatisticsOfBusiness, places_documents_by_period_or_date_and_reads_client_names) {
    Books books;
    // A period of another business is no period of this one.
    const auto other = books.addBusiness("Autre", Currency::eur(), 1);
    books.write([&](Connection& connection) {
        Record::insert(connection, CategoryRecord{"sales-cat",
                                                  books.entity,
                                                  "Sales",
                                                  {},
                                                  CategoryRecord::Kind::income,
                                                  {},
                                                  1,
                                                  false});
        Record::insert(connection,
                       PeriodRecord::create("march", books.entity, PeriodRecord::Kind::month,
                                            day("2026-03-01"), day("2026-03-31"),
                                            PeriodRecord::Status::open, 0, 0));
        Record::insert(connection,
                       PeriodRecord::create("elsewhere", other, PeriodRecord::Kind::month,
                                            day("2026-01-01"), day("2026-01-31"),
                                            PeriodRecord::Status::open, 0, 0));
        Record::insert(connection, ContactRecord::create("client-a", books.entity, "Client A",
                                                         std::nullopt, ContactRecord::Role::client,
                                                         std::nullopt, std::nullopt));
    });
    // Adds an approved document of 1000 cents with an optional period and date, so that the calls
    // below differ only in what places them in a month.
    const auto approved = [&](std::optional<std::string> period,
                              std::optional<std::string_view> date, Kind kind = Kind::receipt) {
        return books.add(
            [&](DocumentRecord& document) {
                document.status = DocumentRecord::Status::approved;
                document.ledgerNo = "L-" + document.id;
                document.periodId = period;
                document.docDate = date ? std::optional(day(*date)) : std::nullopt;
                document.baseCurrency = Currency::eur();
                document.totalBaseMinor = 1000;
            },
            kind);
    };
    approved("march", "2026-04-02");     // a date outside its period: March
    approved("elsewhere", "2026-04-02"); // no period of the business: April
    approved("elsewhere", std::nullopt); // no period, no date: nowhere
    approved("elsewhere", "2026-05-10"); // May
    approved("march", std::nullopt);     // in a period without a date: March
    const auto sale = approved("elsewhere", "2026-04-15", Kind::invoice);
    // The category makes this invoice income; without it the document would count as an expense of
    // April.
    books.sql("UPDATE document SET category_id = 'sales-cat' WHERE id = ?", {sale});
    // Never approved, so its large amount would stand out in April if the status were not checked.
    books.add([](DocumentRecord& document) {
        document.docDate = day("2026-04-01");
        document.baseCurrency = Currency::eur();
        document.totalBaseMinor = 99999;
    });
    // The issued invoice is the link between the sale and the contact. The document itself names
    // no client, so "Client A" can only come from here.
    books.write([&](Connection& connection) {
        auto invoice = IssuedInvoiceRecord::create("inv-1", books.entity, "F-1",
                                                   IssuedInvoiceRecord::Status::sent);
        invoice.clientContactId = "client-a";
        invoice.documentId = sale;
        Record::insert(connection, invoice);
    });

    // Both ends fall inside a month and are taken back to its first day. The whole of May counts,
    // which is why the receipt of 10 May is included although the range was given up to 2 May.
    const auto stats =
        Statistics::ofBusiness(books.store(), books.entity, day("2026-03-17"), day("2026-05-02"));
    EXPECT_EQ(stats.from, day("2026-03-01"));
    EXPECT_EQ(stats.to, day("2026-05-01"));
    ASSERT_EQ(stats.months.size(), 3u);
    // Two receipts of 1000 each belong to the March period, one dated in April and one without a
    // date: the period goes before the date.
    EXPECT_EQ(stats.months[0].expenses, eur(2000));
    EXPECT_EQ(stats.months[1].expenses, eur(1000));
    EXPECT_EQ(stats.months[1].income, eur(1000));
    EXPECT_EQ(stats.months[2].expenses, eur(1000));
    // Five expenses were approved, and the one with neither a period of this business nor a date
    // is missing.
    EXPECT_EQ(stats.expenses.documents, 4);
    EXPECT_EQ(names(stats.clients), std::vector<std::string>{"Client A"});

    // An unknown business is an error and does not give empty statistics.
    EXPECT_EQ(ledger_books::ledgerErrorOf([&] {
                  Statistics::ofBusiness(books.store(), "nobody", day("2026-01-01"),
                                         day("2026-01-01"));
              }).errorCase(),
              LedgerError::Case::documentNotFound);
}

} // namespace statistics_test
} // namespace rz
