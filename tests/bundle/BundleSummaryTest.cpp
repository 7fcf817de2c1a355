/*
 * Checks how a span of days is widened to whole months and given a label and identity, and what
 * the summary of a period, a supplement or a span contains. The span tests mostly work on values
 * alone, while the summary tests go through Fixture, which opens a store in a temporary folder.
 * There a test first inserts periods, then books documents into them by period id, and finally
 * asks a fresh BundleBuilder for the summary. Amounts are small and distinct, so a wrong total
 * shows which document was counted or left out.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/CoverSheet.h"
#include "ledger/LedgerBooks.h"
#include "ledger/LedgerError.h"
#include "ledger/PeriodCalendar.h"
#include "records/Record.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tuple>
#include <unordered_set>

namespace rz {
namespace bundle_summary_test {

using ledger_books::Books;
using ledger_books::day;

// The start month is passed on unchecked, so that a test can also give one outside 1 to 12.
EntityRecord business(std::int64_t fiscalYearStartMonth) {
    return EntityRecord::create("e1", "Atelier Nord", std::nullopt, "FR", Currency::eur(),
                                std::nullopt, fiscalYearStartMonth, std::nullopt, std::nullopt,
                                store_test::now());
}

using Days = std::pair<std::string, std::string>;

// Both ends as ISO text, so a span is compared with literals in one check.
Days days(const BundleSpan& span) {
    return {span.start.iso(), span.end.iso()};
}

TEST(BundleSpan, makers_cover_whole_months) {
    using Maker = BundleSpan (*)(LocalDate, const EntityRecord&);
    // The named pointer type lets both makers sit in one table and be called alike.
    const Maker quarter = &BundleSpan::quarter;
    const Maker year = &BundleSpan::year;
    // A year starts at the latest start month on or before the day: with April, 10 February 2025
    // falls in the year begun on 1 April 2024. Quarters are counted from the start month too: with
    // November they begin in November, February, May and August, so 15 January 2025 gives November
    // to January. At the ends of the calendar the span is cut: a year from April 9999 stops at
    // 9999-12-31, and the one holding February of year 1 starts at 0001-01-01.
    const std::vector<
        std::tuple<Maker, BundleSpan::Kind, const char*, std::int64_t, const char*, const char*>>
        cases{
            {year, BundleSpan::Kind::year, "2025-02-10", 4, "2024-04-01", "2025-03-31"},
            {year, BundleSpan::Kind::year, "2025-04-01", 4, "2025-04-01", "2026-03-31"},
            {year, BundleSpan::Kind::year, "2025-03-31", 4, "2024-04-01", "2025-03-31"},
            {year, BundleSpan::Kind::year, "2025-02-10", 1, "2025-01-01", "2025-12-31"},
            {year, BundleSpan::Kind::year, "2024-12-31", 12, "2024-12-01", "2025-11-30"},
            {year, BundleSpan::Kind::year, "2025-11-30", 12, "2024-12-01", "2025-11-30"},
            {year, BundleSpan::Kind::year, "2024-03-01", 3, "2024-03-01", "2025-02-28"},
            {year, BundleSpan::Kind::year, "9999-06-01", 4, "9999-04-01", "9999-12-31"},
            {year, BundleSpan::Kind::year, "0001-02-01", 4, "0001-01-01", "0001-03-31"},
            {quarter, BundleSpan::Kind::quarter, "2025-02-10", 4, "2025-01-01", "2025-03-31"},
            {quarter, BundleSpan::Kind::quarter, "2025-02-10", 1, "2025-01-01", "2025-03-31"},
            {quarter, BundleSpan::Kind::quarter, "2025-02-10", 2, "2025-02-01", "2025-04-30"},
            {quarter, BundleSpan::Kind::quarter, "2025-01-15", 11, "2024-11-01", "2025-01-31"},
            {quarter, BundleSpan::Kind::quarter, "2024-02-29", 12, "2023-12-01", "2024-02-29"},
        };
    // The expected kind stands in the table beside the maker, so a maker that labels its span
    // wrongly is caught even when the days are right.
    for (const auto& [make, kind, on, month, start, end] : cases) {
        const BundleSpan span = make(day(on), business(month));
        EXPECT_EQ(days(span), (Days{start, end}))
            << toRaw(kind) << " of " << on << " from month " << month;
        EXPECT_EQ(span.kind, kind);
        EXPECT_EQ(span.entityId, "e1");
        EXPECT_EQ(span.fiscalYearStartMonth, month);
    }

    // Custom spans and the initializer take the days in either order.
    const BundleSpan custom = BundleSpan::custom(day("2025-03-14"), day("2025-01-20"), business(4));
    // The days are put in order first and then widened: 20 January goes back to the 1st, 14 March
    // on to the 31st.
    EXPECT_EQ(days(custom), (Days{"2025-01-01", "2025-03-31"}));
    EXPECT_EQ(custom.kind, BundleSpan::Kind::custom);
    EXPECT_EQ(custom.fiscalYearStartMonth, 4);
    // Building a span directly widens it as the makers do, here to the 29th in a leap February.
    const BundleSpan made{"e1", BundleSpan::Kind::custom, day("2024-02-29"), day("2023-11-30"), 1};
    EXPECT_EQ(days(made), (Days{"2023-11-01", "2024-02-29"}));
    // A start month outside 1 to 12 counts as the calendar year.
    EXPECT_EQ(days(BundleSpan::year(day("2025-06-15"), business(0))),
              (Days{"2025-01-01", "2025-12-31"}));
    // One day given twice still covers its whole month.
    EXPECT_EQ(days(BundleSpan::custom(day("2025-06-15"), day("2025-06-15"), business(1))),
              (Days{"2025-06-01", "2025-06-30"}));
}

TEST(BundleSpan, period_label_kind_and_identity) {
    const BundleSpan quarter = BundleSpan::quarter(day("2025-02-10"), business(1));
    const PeriodRecord period = quarter.period();
    // The id is put together from the kind and the widened days, not from the day the span was
    // asked for.
    EXPECT_EQ(period.id, "span:quarter:2025-01-01:2025-03-31");
    EXPECT_EQ(period.entityId, "e1");
    EXPECT_EQ(period.kind, PeriodRecord::Kind::quarter);
    EXPECT_EQ(period.status, PeriodRecord::Status::open);
    EXPECT_EQ(period.lastSeq, 0);
    EXPECT_EQ(period.supplementSeq, 0);
    EXPECT_FALSE(period.closedAt || period.closedDocCount || period.bundleId);
    EXPECT_EQ(quarter.label(), "Q1 2025");

    const BundleSpan year = BundleSpan::year(day("2025-02-10"), business(4));
    EXPECT_EQ(year.period().id, "span:year:2024-04-01:2025-03-31");
    EXPECT_EQ(year.period().kind, PeriodRecord::Kind::year);
    // A year from April 2024 to March 2025 touches two calendar years, so the label names both.
    EXPECT_EQ(year.label(), "FY2024/25");
    const BundleSpan custom = BundleSpan::custom(day("2025-05-02"), day("2025-03-20"), business(1));
    EXPECT_EQ(custom.period().kind, PeriodRecord::Kind::custom);
    EXPECT_EQ(custom.label(), PeriodCalendar::label(custom.period(), 1));

    // Each kind must survive the trip to its raw text and back. The texts are matched by case, and
    // a month is a kind of period but not of span.
    for (const auto kind : allCases<BundleSpan::Kind>()) {
        EXPECT_EQ(fromRaw<BundleSpan::Kind>(toRaw(kind)), kind);
    }
    EXPECT_EQ(allCases<BundleSpan::Kind>().size(), 3u);
    EXPECT_FALSE(fromRaw<BundleSpan::Kind>("Quarter").has_value());
    EXPECT_FALSE(fromRaw<BundleSpan::Kind>("month").has_value());

    // The fiscal-year start month is part of a span's identity.
    const BundleSpan other{"e1", BundleSpan::Kind::quarter, day("2025-01-01"), day("2025-03-31"),
                           4};
    EXPECT_NE(quarter, other);
    // The days are given the wrong way round, yet the span is equal because they are ordered when
    // it is built.
    EXPECT_EQ(quarter, (BundleSpan{"e1", BundleSpan::Kind::quarter, day("2025-03-31"),
                                   day("2025-01-01"), 1}));
    // The repeated span must hash like its first copy and collapse into it, leaving two of the
    // three.
    const std::unordered_set<BundleSpan> spans{quarter, other, quarter};
    EXPECT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans.contains(other));
}

// A single byte in place of a drawn sheet: the builder needs a cover sheet to be constructed, but
// no test here looks at its output.
class PlainCoverSheet : public CoverSheet {
public:
    std::vector<std::uint8_t> pdf(const CoverSheetContent&) const override { return {'%'}; }
};

// The order of the members matters: the store is opened inside the folder, so folder must be built
// before books and is destroyed after it.
struct Fixture {
    testing::TemporaryFolder folder;
    Books books{Currency::eur(), 1,
                Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())};
    PlainCoverSheet cover;

    // Inserts the record directly, so a test can set up periods of any kind and days, even
    // overlapping ones. Without an entity the period belongs to the fixture's own business.
    void period(const std::string& id, PeriodRecord::Kind kind, const char* start, const char* end,
                std::optional<std::string> entity = std::nullopt) {
        const auto record =
            PeriodRecord::create(id, entity.value_or(books.entity), kind, day(start), day(end),
                                 PeriodRecord::Status::open, 0, 0);
        books.write([&](Connection& c) { Record::insert(c, record); });
    }

    // The period must be inserted under the same id for a summary to find the document. Document
    // and base currency are both the euro, so one amount serves as both totals and no conversion
    // comes in.
    std::string booked(const std::string& periodId, std::optional<std::string> ledgerNo,
                       DocumentRecord::Status status, const char* date, std::int64_t total) {
        return books.add([&](DocumentRecord& d) {
            d.status = status;
            d.periodId = periodId;
            d.ledgerNo = ledgerNo;
            d.docDate = day(date);
            d.currency = Currency::eur();
            d.baseCurrency = Currency::eur();
            d.totalMinor = total;
            d.totalBaseMinor = total;
        });
    }

    // A new builder for each call, so no summary can lean on an earlier one.
    BundleSummary summary(const BundleScope& scope) {
        return BundleBuilder(books.store(), cover).summary(scope);
    }

    // The span makers take the whole record, not its id. The result is dereferenced unchecked,
    // which relies on Books having added its business.
    EntityRecord entity() {
        return books.read(
            [&](Connection& c) { return *Record::fetchOne<EntityRecord>(c, {books.entity}); });
    }
};

// Keeps the order of the list, so comparing ids also checks how the periods are sorted.
std::vector<std::string> ids(const std::vector<PeriodRecord>& periods) {
    std::vector<std::string> list;
    for (const auto& p : periods)
        list.push_back(p.id);
    return list;
}

TEST(BundleSpan, periods_are_the_month_and_quarter_periods_inside_the_span) {
    Fixture f;
    using K = PeriodRecord::Kind;
    // Inserted out of date order, so the sorted result can't come from the order of insertion.
    f.period("mar", K::month, "2025-03-01", "2025-03-31");
    f.period("q1", K::quarter, "2025-01-01", "2025-03-31");
    f.period("jan", K::month, "2025-01-01", "2025-01-31");
    f.period("feb", K::month, "2025-02-01", "2025-02-28");
    f.period("apr", K::month, "2025-04-01", "2025-04-30");
    f.period("dec", K::month, "2024-12-01", "2024-12-31");
    // The year and the custom period are of the wrong kind, although the custom one lies wholly
    // inside the quarter. The straddling month has the right kind but starts before the quarter,
    // so overlapping is not enough.
    f.period("year", K::year, "2025-01-01", "2025-12-31");
    f.period("custom", K::custom, "2025-01-01", "2025-02-28");
    f.period("straddle", K::custom, "2024-12-15", "2025-01-14");
    f.period("straddle-month", K::month, "2024-12-15", "2025-01-14");
    const std::string other = f.books.addBusiness("Other", Currency::eur(), 1);
    // Right kind and days, but another business.
    f.period("other-jan", K::month, "2025-01-01", "2025-01-31", other);

    const BundleSpan span = BundleSpan::quarter(day("2025-02-10"), f.entity());
    const auto periods = f.books.read([&](Connection& c) { return span.periods(c); });
    const auto found = ids(periods);
    // Stops the test here if the count is off, since the checks below index up to the fourth
    // element.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0] == "q1" ? found[1] : found[0], "jan"); // both start on 1 January
    EXPECT_EQ(found[2], "feb");
    EXPECT_EQ(found[3], "mar");
    EXPECT_TRUE(found[0] == "q1" || found[1] == "q1");
}

TEST(BundleSummary, a_period_shows_its_entries_totals_and_documents_in_review) {
    Fixture f;
    f.period("oct", PeriodRecord::Kind::month, "2026-10-01", "2026-10-31");
    f.booked("oct", "2026-10-0001", DocumentRecord::Status::approved, "2026-10-05", 1'250);
    f.booked("oct", "2026-10-0002", DocumentRecord::Status::approved, "2026-10-06", 3'000);
    // Without a ledger number and still in review, this one is counted in excludedInReview and
    // adds nothing to the total, which stays 1'250 + 3'000 = 4'250.
    f.booked("oct", std::nullopt, DocumentRecord::Status::needsReview, "2026-10-07", 999);

    const BundleSummary s = f.summary(BundleScope::ofPeriod("oct"));
    EXPECT_EQ(s.label, "October 2026");
    EXPECT_EQ(s.period.id, "oct");
    EXPECT_EQ(s.start, day("2026-10-01"));
    EXPECT_EQ(s.end, day("2026-10-31"));
    EXPECT_EQ(s.fileLabel, "2026-10");
    EXPECT_EQ(ids(s.periods), std::vector<std::string>{"oct"});
    ASSERT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.entries[0].ledgerNo, "2026-10-0001");
    EXPECT_EQ(s.excludedInReview, 1);
    EXPECT_EQ(s.totals.baseCurrency, Currency::eur());
    EXPECT_EQ(s.totals.expenses.documents, 2);
    EXPECT_EQ(s.totals.expenses.total.minor, 4'250);

    // Nothing was written: no bundle, no event.
    f.books.read([&](Connection& c) {
        EXPECT_EQ(c.fetchOne("SELECT count(*) AS n FROM bundle")->get<std::int64_t>("n"), 0);
        return 0;
    });
}

TEST(BundleSummary, a_supplement_and_a_span) {
    Fixture f;
    f.period("oct", PeriodRecord::Kind::month, "2026-10-01", "2026-10-31");
    f.period("nov", PeriodRecord::Kind::month, "2026-11-01", "2026-11-30");
    f.booked("oct", "2026-10-0001", DocumentRecord::Status::approved, "2026-10-05", 100);
    // Booked in the same period as the one before; the S in its ledger number is what sets it
    // apart as a supplement.
    f.booked("oct", "2026-10-S1", DocumentRecord::Status::approved, "2026-10-09", 200);
    f.booked("nov", "2026-11-0001", DocumentRecord::Status::approved, "2026-11-05", 400);

    const BundleSummary supplement = f.summary(BundleScope::ofSupplement("oct"));
    EXPECT_EQ(supplement.label, "October 2026 supplement 1");
    EXPECT_EQ(supplement.fileLabel, "2026-10-S1");
    ASSERT_EQ(supplement.entries.size(), 1u);
    EXPECT_EQ(supplement.totals.expenses.total.minor, 200);

    // The fixture's business starts its year in January, so 20 November falls in October to
    // December. No period exists for December, yet the summary still ends on the 31st.
    const BundleSpan span = BundleSpan::quarter(day("2026-11-20"), f.entity());
    const BundleSummary s = f.summary(BundleScope::ofSpan(span));
    EXPECT_EQ(s.label, "Q4 2026");
    // The summary carries the period made from the span, not one of the stored periods it gathers.
    EXPECT_EQ(s.period, span.period());
    EXPECT_EQ(s.start, day("2026-10-01"));
    EXPECT_EQ(s.end, day("2026-12-31"));
    EXPECT_EQ(ids(s.periods), (std::vector<std::string>{"oct", "nov"}));
    EXPECT_EQ(s.entries.size(), 3u);
    // A span takes in the supplement as well: 100 + 200 + 400.
    EXPECT_EQ(s.totals.expenses.total.minor, 700);
}

TEST(BundleSummary, a_missing_period_or_business_is_reported) {
    Fixture f;
    EXPECT_THROW(f.summary(BundleScope::ofPeriod("nowhere")), LedgerError);
    // Built directly, because the makers need a business record and this business isn't in the
    // store.
    const BundleSpan span{"nobody", BundleSpan::Kind::year, day("2026-01-01"), day("2026-12-31"),
                          1};
    EXPECT_THROW(f.summary(BundleScope::ofSpan(span)), LedgerError);
}

} // namespace bundle_summary_test
} // namespace rz
