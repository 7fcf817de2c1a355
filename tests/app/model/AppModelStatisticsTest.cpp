/*
 * Checks which months the statistics cover, when there is something to read, and when a result
 * that was kept has to be read again. The ledger's span and the model's day give the first and
 * last month; statisticsRequest() adds the store, the business and a key, and
 * Statistics::ofBusiness() reads with them. The first two tests use a model without a store, the
 * others the sample books in November 2026. A fixed clock supplies the day, so a test can move to
 * another month by setting it.
 */
#include "Ledger/LedgerFacet.h"
#include "SampleModel.h"
#include "income/Statistics.h"
#include "model/StatisticsRead.h"

#include <gtest/gtest.h>
#include <set>

namespace rz {
namespace app_model_statistics_test {

using sample_model::SampleModel;

// Noon in UTC keeps the intended date in time zones up to twelve hours behind and less than twelve
// ahead. The day number has to count from 1970-01-01, where sys_days starts.
Instant noonOf(const LocalDate& day) {
    return Instant(std::chrono::sys_days(std::chrono::days(day.dayNumber()))) +
           std::chrono::hours(12);
}

// The text has to be a valid ISO date, as the result is dereferenced without a check.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

PeriodRecord periodFrom(const char* id, const char* start, const char* end) {
    return PeriodRecord::create(id, "business", PeriodRecord::Kind::month, day(start), day(end),
                                PeriodRecord::Status::open, 0, 0);
}

TEST(AppModelStatistics, EachSpanCoversWholeMonthsEndingWithTheCurrentOne) {
    testing::TemporaryFolder folder;
    // The model shares this clock, so setting it in the loop below changes the model's day as
    // well.
    auto clock = std::make_shared<FixedClock>(noonOf(day("2027-01-15")));
    AppModel model(sample_model::servicesIn(folder.path(), clock));
    using Range = std::pair<LocalDate, LocalDate>;
    // A range names the first day of its first and last month, both included: last12 on 2027-01-15
    // runs from 2026-02-01 to 2027-01-01, twelve months.
    struct Case {
        const char* today;
        StatisticsSpan span;
        std::vector<PeriodRecord> periods;
        Range range;
    };
    // For the span all, the earliest period decides, wherever it stands in the list, and its start
    // is taken back to the first of the month: 2024-03-10 gives 2024-03-01. Without periods only
    // the current month is left.
    const Case cases[] = {
        {"2027-01-15", StatisticsSpan::last12, {}, {day("2026-02-01"), day("2027-01-01")}},
        {"2027-01-15", StatisticsSpan::thisYear, {}, {day("2027-01-01"), day("2027-01-01")}},
        {"2027-01-15", StatisticsSpan::lastYear, {}, {day("2026-01-01"), day("2026-12-01")}},
        {"2026-12-31", StatisticsSpan::last12, {}, {day("2026-01-01"), day("2026-12-01")}},
        {"2026-12-31", StatisticsSpan::lastYear, {}, {day("2025-01-01"), day("2025-12-01")}},
        {"2026-07-04", StatisticsSpan::all, {}, {day("2026-07-01"), day("2026-07-01")}},
        {"2026-07-04",
         StatisticsSpan::all,
         {periodFrom("b", "2025-06-01", "2025-06-30"), periodFrom("a", "2024-03-10", "2024-04-09")},
         {day("2024-03-01"), day("2026-07-01")}},
        // Periods that all start after this month leave this month alone.
        {"2026-07-04",
         StatisticsSpan::all,
         {periodFrom("c", "2026-09-01", "2026-09-30")},
         {day("2026-07-01"), day("2026-07-01")}},
    };
    for (const auto& c : cases) {
        clock->set(noonOf(day(c.today)));
        model.setPeriods(c.periods);
        EXPECT_EQ(model.ledger().statisticsRange(c.span), c.range)
            << c.today << " " << rawValue(c.span);
    }
}

TEST(AppModelStatistics, WithoutAStoreThereIsNothingToReadThemFrom) {
    testing::TemporaryFolder folder;
    AppModel model(sample_model::servicesIn(
        folder.path(), std::make_shared<FixedClock>(noonOf(day("2026-11-03")))));
    EXPECT_FALSE(statisticsRequest(model).has_value());
    EXPECT_FALSE(model.ledger().hasApprovedEntries());
}

TEST(AppModelStatistics, AreKeptOncePerReloadBusinessSpanAndMonth) {
    SampleModel sample;
    AppModel& model = sample.model;
    model.ledger().setStatisticsSpan(StatisticsSpan::last12);
    const auto first = statisticsRequest(model);
    ASSERT_TRUE(first.has_value());
    // The key joins the revision, the business and the two months, so a change in one of them is
    // enough to make it another key.
    EXPECT_EQ(first->key, std::to_string(model.revision()) + "\u00B7" + model.entity()->id +
                              "\u00B7"
                              "2025-12-01\u00B7"
                              "2026-11-01");
    EXPECT_EQ(first->from, day("2025-12-01"));
    EXPECT_EQ(first->to, day("2026-11-01"));
    // Reads with nothing but the parts of the request, to show that they are enough to find
    // documents.
    const Statistics read =
        Statistics::ofBusiness(*first->store, first->entityID, first->from, first->to);
    EXPECT_GT(read.expenses.documents + read.income.documents, 0);
    // Asked again with nothing changed, the key is the same: what the
    // screen keeps under it is shown without reading again.
    EXPECT_EQ(statisticsRequest(model)->key, first->key);

    // Another span, a reload and the next month each make a new key.
    std::set<std::string> keys{first->key};
    // Only the first month moves, from 2025-12-01 to 2026-01-01.
    model.ledger().setStatisticsSpan(StatisticsSpan::thisYear);
    EXPECT_TRUE(keys.insert(statisticsRequest(model)->key).second);
    model.reload();
    EXPECT_TRUE(keys.insert(statisticsRequest(model)->key).second);
    // Nothing is reloaded here: the last month moves to 2026-12-01, and that alone changes the
    // key.
    sample.clock->set(noonOf(day("2026-12-02")));
    EXPECT_TRUE(keys.insert(statisticsRequest(model)->key).second);
}

TEST(AppModelStatistics, HaveSomethingToShowOnlyOnceAPeriodHoldsAnApprovedDocument) {
    SampleModel sample;
    // The sample has to start with approved documents, or the refusal after the update would show
    // nothing.
    ASSERT_TRUE(sample.model.ledger().hasApprovedEntries());
    sample.sql("UPDATE document SET status = 'rejected' WHERE status = 'approved'");
    sample.model.reload();
    EXPECT_FALSE(sample.model.ledger().hasApprovedEntries());
}

} // namespace app_model_statistics_test
} // namespace rz
