/*
 * Checks how documents' base amounts are summed, at three levels that build on each other: one
 * document added to an AmountLine, a list of documents grouped by category with income and expense
 * sums, and a whole period read from the store. The first two work on records built in memory,
 * with base amounts set by hand. The period tests go through real books, where a rate must be
 * stored and documents approved before there is anything to total. Expected lines are in euros
 * unless a test spells out dirhams.
 */
#include "income/PeriodTotals.h"

#include "income/Income.h"
#include "ledger/LedgerBooks.h"
#include "records/CategoryRecord.h"
#include "records/RateRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace period_totals_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;

Money eur(std::int64_t minor) {
    return Money{minor, Currency::eur()};
}

// A document with base amounts in `base` (absent ones left empty).
DocumentRecord document(std::string id, Status status, std::optional<std::int64_t> net,
                        std::optional<std::int64_t> vat, std::optional<std::int64_t> total,
                        Kind kind = Kind::invoice, std::optional<VATTreatment> treatment = {},
                        std::optional<std::string> category = {},
                        std::optional<Currency> base = Currency::eur()) {
    // Every row starts as a manual document of one business, with the same clock value for both
    // times, so rows differ just in what the parameters set.
    auto row = DocumentRecord::create(std::move(id), "business", kind,
                                      DocumentRecord::OriginKind::manual, now(), now());
    row.status = status;
    row.baseCurrency = base;
    row.netBaseMinor = net;
    row.vatBaseMinor = vat;
    row.totalBaseMinor = total;
    row.vatTreatment = treatment;
    row.categoryId = std::move(category);
    // Rejected documents get a number as approved ones do, and the void count depends on it. Id
    // "9" becomes "2026-10-9"; a document in review or archived stays without one.
    if (status != Status::needsReview && status != Status::archived) {
        row.ledgerNo = "2026-10-" + row.id;
    }
    return row;
}

// The counts come first: documents seen, then those whose amounts were added. Undecided VAT comes
// last and is zero unless given. The amounts need not add up: the case without a net below expects
// net 11000, recoverable VAT 1000 and total 11000.
AmountLine line(std::int64_t documents, std::int64_t withAmounts, std::int64_t net,
                std::int64_t recoverable, std::int64_t notRecoverable, std::int64_t total,
                std::int64_t undecided = 0) {
    return AmountLine{documents,        withAmounts,         eur(net),  eur(recoverable),
                      eur(notRecoverable), eur(total), eur(undecided)};
}

// A document's amounts are added when it has a base total and its base currency is that of the
// line; otherwise just the document count rises, giving line(1, 0, ...). Its VAT goes to exactly
// one of three sums, chosen by treatment: recoverable, not recoverable or undecided. A missing
// treatment is handled like an unknown one. The sign of a credit note applies to whichever sum is
// chosen.
TEST(AmountLine, adds_base_amounts_with_credit_notes_negative_and_vat_by_treatment) {
    const struct {
        const char* name;
        DocumentRecord added;
        AmountLine expected;
    } cases[] = {
        {"an invoice", document("a", Status::approved, 10000, 2000, 12000, Kind::invoice,
                                VATTreatment::standard),
         line(1, 1, 10000, 2000, 0, 12000)},
        {"a credit note counts negative",
         document("a", Status::approved, 10000, 2000, 12000, Kind::creditNote,
                  VATTreatment::standard),
         line(1, 1, -10000, -2000, 0, -12000)},
        {"VAT without a treatment is not decided, never recoverable",
         document("a", Status::approved, 10000, 2000, 12000), line(1, 1, 10000, 0, 0, 12000, 2000)},
        {"a credit note's undecided VAT counts negative too",
         document("a", Status::approved, 10000, 2000, 12000, Kind::creditNote),
         line(1, 1, -10000, 0, 0, -12000, -2000)},
        {"a total alone is all net", document("a", Status::approved, {}, {}, 5000),
         line(1, 1, 5000, 0, 0, 5000)},
        {"no net: the total stands for it, VAT not taken off",
         document("a", Status::approved, {}, 1000, 11000, Kind::invoice, VATTreatment::standard),
         line(1, 1, 11000, 1000, 0, 11000)},
        {"VAT not recoverable",
         document("a", Status::approved, 100, 20, 120, Kind::receipt, VATTreatment::notRecoverable),
         line(1, 1, 100, 0, 20, 120)},
        {"reverse charge is recoverable",
         document("a", Status::approved, 100, 20, 120, Kind::receipt, VATTreatment::reverseCharge),
         line(1, 1, 100, 20, 0, 120)},
        {"exempt is recoverable",
         document("a", Status::approved, 100, 20, 120, Kind::receipt, VATTreatment::exempt),
         line(1, 1, 100, 20, 0, 120)},
        {"not decided (unknown) is kept apart",
         document("a", Status::approved, 100, 20, 120, Kind::receipt, VATTreatment::unknown),
         line(1, 1, 100, 0, 0, 120, 20)},
        {"no base total: counted only", document("a", Status::approved, 100, 20, {}),
         line(1, 0, 0, 0, 0, 0)},
        {"no base currency: counted only",
         document("a", Status::approved, 100, 20, 120, Kind::invoice, {}, {}, std::nullopt),
         line(1, 0, 0, 0, 0, 0)},
        {"another base currency: counted only",
         document("a", Status::approved, 100, 20, 120, Kind::invoice, {}, {}, Currency::mad()),
         line(1, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        // A new line for each case, as add accumulates into the line it is called on.
        auto sum = AmountLine::empty(Currency::eur());
        sum.add(c.added);
        EXPECT_EQ(sum, c.expected) << c.name;
    }
}

TEST(AmountLine, a_sum_beyond_64_bits_is_refused_rather_than_wrapped) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    auto sum = AmountLine::empty(Currency::eur());
    // The largest value still fits, so the first document is accepted; one more cent must then
    // raise an error.
    sum.add(document("a", Status::approved, max, 0, max));
    EXPECT_THROW(sum.add(document("b", Status::approved, 1, 0, 1)), MoneyError);

    // The smallest amount on a credit note cannot be negated.
    auto credit = AmountLine::empty(Currency::eur());
    // Signed 64-bit values run from -9223372036854775808 to 9223372036854775807, so the negated
    // minimum would be one above the maximum.
    EXPECT_THROW(credit.add(document("c", Status::approved, min, 0, min, Kind::creditNote)),
                 MoneyError);
}

// With no documents to take a currency from, even the zero amounts must carry the currency passed
// in; dirhams show that it isn't a fixed euro default.
TEST(PeriodTotals, nothing_given_is_empty_lines_in_the_base_currency) {
    EXPECT_EQ(PeriodTotals::compute({}, {}, Currency::mad()),
              (PeriodTotals{Currency::mad(),
                            {},
                            AmountLine::empty(Currency::mad()),
                            AmountLine::empty(Currency::mad()),
                            0}));
}

// The order defaults to zero and the last field, the archived flag, is off. The period test writes
// its records out in full because it varies both.
CategoryRecord category(std::string id, std::string name, CategoryRecord::Kind kind,
                        std::int64_t order = 0) {
    return CategoryRecord{std::move(id), "business",   std::move(name), std::nullopt,
                          kind,          std::nullopt, order,           false};
}

// Each approved document counts once in a category line and once in either income or expenses.
// Neutral categories, stale ids and missing ids all fall on the expense side.
TEST(PeriodTotals, approved_documents_are_split_by_category_and_into_income_and_expenses) {
    using CategoryKind = CategoryRecord::Kind;
    // "unused" is given just an archived document, so it must not appear among the resulting
    // lines.
    const std::vector<CategoryRecord> categories{
        category("sales", "Sales", CategoryKind::income),
        category("rent", "Rent", CategoryKind::expense),
        category("transfers", "Transfers", CategoryKind::neutral),
        category("unused", "Unused", CategoryKind::expense),
    };
    const std::vector<DocumentRecord> docs{
        document("1", Status::approved, 100000, 20000, 120000, Kind::invoice,
                 VATTreatment::standard, "sales"),
        document("2", Status::approved, 10000, 2000, 12000, Kind::creditNote,
                 VATTreatment::standard, "sales"),
        document("3", Status::approved, 50000, 10000, 60000, Kind::receipt,
                 VATTreatment::notRecoverable, "rent"),
        document("4", Status::approved, {}, {}, 3000, Kind::receipt, {}, "transfers"),
        // Stale category ids each get a line; no id shares one.
        document("5", Status::approved, 700, 0, 700, Kind::receipt, {}, "gone-b"),
        document("6", Status::approved, 800, 0, 800, Kind::receipt, {}, std::nullopt),
        document("7", Status::approved, 900, 0, 900, Kind::receipt, {}, "gone-a"),
        document("8", Status::approved, 100, 0, 100, Kind::receipt, {}, std::nullopt),
        // Not approved: nowhere but the void count.
        document("9", Status::rejected, 1, 0, 1, Kind::receipt, {}, "rent"),
        document("10", Status::needsReview, 1, 0, 1, Kind::receipt, {}, "rent"),
        document("11", Status::archived, 1, 0, 1, Kind::receipt, {}, "unused"),
    };
    // The same status as document 9 but without a ledger number, to separate the two conditions of
    // a void.
    auto rejectedUnnumbered = document("12", Status::rejected, 1, 0, 1, Kind::receipt);
    rejectedUnnumbered.ledgerNo.reset();
    auto all = docs;
    all.push_back(rejectedUnnumbered);

    const auto totals = PeriodTotals::compute(all, categories, Currency::eur());
    // Document 9 is the one void: it is rejected and numbered. Document 12 is rejected without a
    // number, and 10 and 11 are not rejected.
    EXPECT_EQ(totals.voidCount, 1);
    // The credit note is taken off: net 100000 - 10000, VAT 20000 - 2000, total 120000 - 12000. It
    // still raises both counts, so they stand at two.
    EXPECT_EQ(totals.income, line(2, 2, 90000, 18000, 0, 108000));
    // Documents 3 to 8. The 3000 is the neutral transfer, whose total alone stands as its net, and
    // 2500 is 700 + 800 + 900 + 100 from the uncategorised ones.
    EXPECT_EQ(totals.expenses, line(6, 6, 50000 + 3000 + 2500, 0, 10000, 60000 + 3000 + 2500));
    // The stale ids are dropped from the result, so three lines look alike in name and kind. They
    // follow documents 5, 6 and 7: "gone-b" with 700, no id with 800 + 100 = 900, and "gone-a"
    // with 900. The last two differ just in their document counts, which is how a wrong order
    // would show.
    const std::vector<CategoryTotal> expected{
        {"sales", "Sales", CategoryKind::income, line(2, 2, 90000, 18000, 0, 108000)},
        {"rent", "Rent", CategoryKind::expense, line(1, 1, 50000, 0, 10000, 60000)},
        {"transfers", "Transfers", CategoryKind::neutral, line(1, 1, 3000, 0, 0, 3000)},
        // Uncategorised lines by their first document in the list.
        {std::nullopt, "Uncategorised", CategoryKind::expense, line(1, 1, 700, 0, 0, 700)},
        {std::nullopt, "Uncategorised", CategoryKind::expense, line(2, 2, 900, 0, 0, 900)},
        {std::nullopt, "Uncategorised", CategoryKind::expense, line(1, 1, 900, 0, 0, 900)},
    };
    EXPECT_EQ(totals.categories, expected);

    // The same documents in the same order give the same lines every time.
    EXPECT_EQ(PeriodTotals::compute(all, categories, Currency::eur()), totals);
}

TEST(PeriodTotals, documents_in_another_base_currency_keep_their_line_without_amounts) {
    const std::vector<CategoryRecord> categories{
        category("sales", "Ventes", CategoryRecord::Kind::income)};
    // The two rows are alike but for their base currency, so counting the wrong one, or both,
    // would change the line.
    const std::vector<DocumentRecord> docs{
        document("1", Status::approved, 100, 20, 120, Kind::invoice, VATTreatment::standard,
                 "sales", Currency::mad()),
        document("2", Status::approved, 100, 20, 120, Kind::invoice, VATTreatment::standard,
                 "sales", Currency::eur()),
    };
    const auto totals = PeriodTotals::compute(docs, categories, Currency::mad());
    // Two documents but one with amounts: the euro document is counted and its 120 is neither
    // converted nor added.
    const AmountLine dirhams{2,
                             1,
                             Money{100, Currency::mad()},
                             Money{20, Currency::mad()},
                             Money{0, Currency::mad()},
                             Money{120, Currency::mad()},
                             Money{0, Currency::mad()}};
    EXPECT_EQ(totals.income, dirhams);
    ASSERT_EQ(totals.categories.size(), 1u);
    EXPECT_EQ(totals.categories[0].line, dirhams);
    EXPECT_EQ(totals.expenses, AmountLine::empty(Currency::mad()));
}

// A period of a dirham business: foreign documents approved at their rates,
// categories in the business's order, voids counted.
TEST(PeriodTotals, a_periods_totals_come_from_its_numbered_documents) {
    Books books(Currency::mad());
    books.write([&](Connection& connection) {
        // The rate has to be stored before the approvals below. It is dated 1 October and serves
        // documents dated 5 October.
        Record::insert(connection, RateRecord{Currency::eur(), Currency::mad(), day("2026-10-01"),
                                              "10.8765", ExchangeRate::Source::bam, now()});
        Record::insert(connection,
                       CategoryRecord{"a", books.entity, "Alpha", std::nullopt,
                                      CategoryRecord::Kind::expense, std::nullopt, 2, false});
        Record::insert(connection,
                       CategoryRecord{"c", books.entity, "Charlie", std::nullopt,
                                      CategoryRecord::Kind::expense, std::nullopt, 1, false});
        // This category shares order 1 with Charlie, so the name must decide between them. It is
        // also archived, yet its line is expected.
        Record::insert(connection,
                       CategoryRecord{"b", books.entity, "Bravo", std::nullopt,
                                      CategoryRecord::Kind::income, std::nullopt, 1, true});
    });
    // Sets amounts in the document's own currency and no base amounts; the dirham figures checked
    // below rest on the approval.
    const auto withCategory = [&](std::string categoryId, Currency currency, std::int64_t net,
                                  std::int64_t vat) {
        return books.add([&](DocumentRecord& d) {
            d.docDate = day("2026-10-05");
            d.currency = currency;
            d.netMinor = net;
            d.vatMinor = vat;
            d.totalMinor = net + vat;
            d.categoryId = categoryId;
            d.vatTreatment = VATTreatment::standard;
        });
    };
    // The categories are used in the order a, b, c, a, which differs from the expected order of
    // the lines.
    const std::vector<std::string> ids{
        withCategory("a", Currency::mad(), 1000, 200),
        withCategory("b", Currency::eur(), 1001, 200),
        withCategory("c", Currency::mad(), 500, 0),
        withCategory("a", Currency::mad(), 300, 0),
    };
    auto ledger = books.ledger();
    std::string period;
    for (const auto& id : ids) {
        // The id is overwritten on each pass. All four documents have the same date and the totals
        // below find them in one period, so the last id serves for all.
        period = ledger.approve(id, DocumentRecord::ApprovedBy::user, {}, day("2026-11-02"), now())
                     .periodId;
    }
    // Rejected after approval, this document becomes the void counted below, and its 300 must
    // vanish from Alpha.
    ledger.reject(ids[3], "Paid twice", now());
    // Without an approval it adds neither to Charlie's amounts nor to the void count.
    withCategory("c", Currency::mad(), 999, 0); // still in review

    const auto totals = PeriodTotals::ofPeriod(books.store(), period);
    EXPECT_EQ(totals.baseCurrency, Currency::mad());
    EXPECT_EQ(totals.voidCount, 1);
    ASSERT_EQ(totals.categories.size(), 3u);
    // Order 1 before 2, names in byte order within an order; archived included.
    EXPECT_EQ(totals.categories[0].name, "Bravo");
    EXPECT_EQ(totals.categories[1].name, "Charlie");
    EXPECT_EQ(totals.categories[2].name, "Alpha");
    // 10.01 + 2.00 EUR at 10.8765: 108.87 + 21.75 = 130.62 MAD against a
    // total of 130.63; the VAT takes the rounding.
    EXPECT_EQ(totals.income.total, (Money{13063, Currency::mad()}));
    EXPECT_EQ(totals.income.net, (Money{10887, Currency::mad()}));
    EXPECT_EQ(totals.income.vatRecoverable, (Money{2176, Currency::mad()}));
    // 1000 + 200 for Alpha and 500 for Charlie make 1700; the rejected 300 and the unapproved 999
    // would show up here.
    EXPECT_EQ(totals.expenses.total, (Money{1700, Currency::mad()}));
    EXPECT_EQ(totals.expenses.documents, 2);
}

TEST(PeriodTotals, a_missing_period_or_business_has_its_own_sentence) {
    Books books;
    // Runs at once and returns the caught failure, so that both its identity and its sentence can
    // be checked outside the handler.
    const auto missingPeriod = [&] {
        try {
            PeriodTotals::ofPeriod(books.store(), "no-such-period");
        } catch (const Income::Failure& failure) {
            return failure;
        }
        // Reached when nothing was thrown. The lambda has no failure to return then, and this
        // exception ends the test as failed.
        throw std::runtime_error("no failure");
    }();
    EXPECT_EQ(missingPeriod, Income::Failure::periodNotFound());
    EXPECT_EQ(missingPeriod.description(), "That period isn't in the books any more.");

    // SQLite ignores a change of foreign_keys inside a transaction, so the switch has to run
    // without one. With enforcement on, a period whose business "gone" doesn't exist would be
    // refused.
    books.store().writer().writeWithoutTransaction([&](Connection& connection) {
        connection.execute("PRAGMA foreign_keys = OFF");
        Record::insert(connection, PeriodRecord::create("orphan", "gone", PeriodRecord::Kind::month,
                                                        day("2026-10-01"), day("2026-10-31"),
                                                        PeriodRecord::Status::open, 0, 0));
        // The setting belongs to the connection and would otherwise stay off for its later writes.
        connection.execute("PRAGMA foreign_keys = ON");
    });
    try {
        PeriodTotals::ofPeriod(books.store(), "orphan");
        // Without this line the test would pass when no exception came, because the checks sit in
        // the handler.
        ADD_FAILURE() << "no failure";
    } catch (const Income::Failure& failure) {
        // The period itself exists here, so the failure must name the business and not the period.
        EXPECT_EQ(failure, Income::Failure::businessNotFound());
        EXPECT_EQ(failure.description(), "That business isn't in this store any more.");
    }
}

} // namespace period_totals_test
} // namespace rz
