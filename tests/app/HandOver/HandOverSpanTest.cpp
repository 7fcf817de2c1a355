/*
 * Fixes how a chosen span and a period turn into the days a bundle covers, and how picking months
 * changes a custom range. The tests set the fiscal year, the span and the range on the sample
 * model and read the answer directly; no bundle is built and nothing has to be waited for. A
 * custom range is kept as the first days of its two end months, and only handOverScope widens it
 * to the last day of the final month.
 */
#include "HandOver/HandOverFacet.h"
#include "HandOver/HandOverTexts.h"
#include "app/model/SampleModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz::hand_over_span_test {

using sample_model::SampleModel;

// The parsed value is dereferenced unchecked, so the text must be a valid ISO date.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// The id is made from the first day alone, so two periods of different kinds that start on the
// same day share an id.
PeriodRecord periodOf(PeriodRecord::Kind kind, const char* from, const char* to,
                      PeriodRecord::Status status = PeriodRecord::Status::open) {
    return PeriodRecord::create("p-" + std::string(from), "e", kind, day(from), day(to), status, 0,
                                0);
}

// The sample model with its business's fiscal year starting in `month`.
class HandOverSpans : public ::testing::Test {
protected:
    // Changes a copy of the current business and sets it back. The model must have a business at
    // this point, as the optional is dereferenced.
    void fiscalYearFrom(std::int64_t month) {
        EntityRecord business = *model.entity();
        business.fiscalYearStartMonth = month;
        model.setEntity(business);
    }

    SampleModel sample;
    AppModel& model = sample.model;
};

TEST_F(HandOverSpans, EachSpanHandsOverItsScopeCountedFromTheFiscalYear) {
    struct Case {
        const char* name;
        HandOverSpanKind span;
        std::int64_t fiscalStart;
        PeriodRecord period;
        std::optional<DayRange> custom;
        // Empty: the period itself.
        const char* start;
        const char* end;
    };
    // With a fiscal year from February the quarters run February to April, May to July and so on,
    // so March 2025 falls in 2025-02-01 to 2025-04-30. With one from July, the year around March
    // 2025 began on 2024-07-01.
    const PeriodRecord march = periodOf(PeriodRecord::Kind::month, "2025-03-01", "2025-03-31");
    const PeriodRecord quarter = periodOf(PeriodRecord::Kind::quarter, "2025-01-01", "2025-03-31");
    const PeriodRecord year = periodOf(PeriodRecord::Kind::year, "2025-01-01", "2025-12-31");
    // A quarter period asked for its quarter stays itself, even when the fiscal quarters lie
    // differently; a year period still comes out as a span. The last case gives its range
    // backwards, May before February: the ends are put in order and widened to 2025-02-01 to
    // 2025-05-31.
    const Case cases[] = {
        {"month", HandOverSpanKind::month, 2, march, {}, "", ""},
        {"quarter, fiscal year from February", HandOverSpanKind::quarter, 2, march, {},
         "2025-02-01", "2025-04-30"},
        {"quarter, calendar year", HandOverSpanKind::quarter, 1, march, {}, "2025-01-01",
         "2025-03-31"},
        {"quarter of a quarter period", HandOverSpanKind::quarter, 2, quarter, {}, "", ""},
        {"year of a year period", HandOverSpanKind::year, 1, year, {}, "2025-01-01",
         "2025-12-31"},
        {"fiscal year from July", HandOverSpanKind::year, 7, march, {}, "2024-07-01",
         "2025-06-30"},
        {"custom without a range", HandOverSpanKind::custom, 1, march, {}, "2025-03-01",
         "2025-03-31"},
        {"custom range, widened to whole months", HandOverSpanKind::custom, 1, march,
         DayRange{day("2025-05-01"), day("2025-02-01")}, "2025-02-01", "2025-05-31"},
    };
    for (const Case& c : cases) {
        // All cases run through the same lines, so the name is what tells them apart in a failure.
        SCOPED_TRACE(c.name);
        fiscalYearFrom(c.fiscalStart);
        model.handOver().setHandOverSpan(c.span);
        // Set for every case, also when empty, so that the range of one case cannot leak into the
        // next.
        model.handOver().setCustomSpan(c.custom);
        const BundleScope scope = model.handOver().handOverScope(c.period);
        if (std::string(c.start).empty()) {
            EXPECT_EQ(scope.kind, BundleScope::Kind::period);
            EXPECT_EQ(scope.periodId, c.period.id);
            continue;
        }
        ASSERT_EQ(scope.kind, BundleScope::Kind::span);
        ASSERT_TRUE(scope.span.has_value());
        EXPECT_EQ(scope.span->start, day(c.start));
        EXPECT_EQ(scope.span->end, day(c.end));
    }
}

TEST_F(HandOverSpans, WithoutABusinessEverySpanHandsOverThePeriodAlone) {
    const PeriodRecord march = periodOf(PeriodRecord::Kind::month, "2025-03-01", "2025-03-31");
    model.setEntity(std::nullopt);
    // With no business there is no fiscal year to count from, so each kind falls back to the
    // period itself, custom included.
    for (const HandOverSpanKind kind : HandOverTexts::spanKinds()) {
        model.handOver().setHandOverSpan(kind);
        const BundleScope scope = model.handOver().handOverScope(march);
        EXPECT_EQ(scope.kind, BundleScope::Kind::period);
        EXPECT_EQ(scope.periodId, march.id);
    }
    // The first custom choice takes the period's own months.
    model.handOver().chooseSpan(HandOverSpanKind::custom, march);
    // Both ends are the first day of March, which stands for that one month.
    EXPECT_EQ(model.handOver().customSpan(), (DayRange{day("2025-03-01"), day("2025-03-01")}));
}

TEST_F(HandOverSpans, TheFirstCustomChoiceSeedsTheQuarterAndLaterOnesKeepTheRange) {
    fiscalYearFrom(1);
    const PeriodRecord may = periodOf(PeriodRecord::Kind::month, "2025-05-01", "2025-05-31");
    // In a calendar year May lies in April to June, so the range starts as 2025-04-01 to
    // 2025-06-01. The scope then ends on 2025-06-30.
    model.handOver().chooseSpan(HandOverSpanKind::custom, may);
    EXPECT_EQ(model.handOver().handOverSpan(), HandOverSpanKind::custom);
    ASSERT_EQ(model.handOver().customSpan(), (DayRange{day("2025-04-01"), day("2025-06-01")}));
    const BundleScope scope = model.handOver().handOverScope(may);
    ASSERT_TRUE(scope.span.has_value());
    EXPECT_EQ(scope.span->end, day("2025-06-30"));

    // Moved, left and chosen again around another period: the moved range.
    model.handOver().pickCustomMonth(true, day("2025-05-01"), *model.handOver().customSpan());
    model.handOver().chooseSpan(HandOverSpanKind::month, may);
    const PeriodRecord october = periodOf(PeriodRecord::Kind::month, "2025-10-01", "2025-10-31");
    model.handOver().chooseSpan(HandOverSpanKind::custom, october);
    EXPECT_EQ(model.handOver().customSpan(), (DayRange{day("2025-05-01"), day("2025-06-01")}));

    // The current kind again writes nothing.
    QSignalSpy spans(&model.handOver(), &HandOverFacet::handOverSpanChanged);
    QSignalSpy ranges(&model.handOver(), &HandOverFacet::customSpanChanged);
    model.handOver().chooseSpan(HandOverSpanKind::custom, october);
    EXPECT_EQ(spans.count(), 0);
    EXPECT_EQ(ranges.count(), 0);
}

TEST_F(HandOverSpans, APickPastTheOtherEndDragsItAlong) {
    // The same range, March to May, is passed to each pick, so no result builds on the one before.
    // A start in July passes May and takes the end with it; an end in January does the same to the
    // start. An end in April keeps the order, so only the end moves.
    const DayRange shown{day("2025-03-01"), day("2025-05-01")};
    model.handOver().pickCustomMonth(true, day("2025-07-01"), shown);
    EXPECT_EQ(model.handOver().customSpan(), (DayRange{day("2025-07-01"), day("2025-07-01")}));
    model.handOver().pickCustomMonth(false, day("2025-01-01"), shown);
    EXPECT_EQ(model.handOver().customSpan(), (DayRange{day("2025-01-01"), day("2025-01-01")}));
    model.handOver().pickCustomMonth(false, day("2025-04-01"), shown);
    EXPECT_EQ(model.handOver().customSpan(), (DayRange{day("2025-03-01"), day("2025-04-01")}));
}

TEST_F(HandOverSpans, TheMonthsOfferedCoverEveryPeriodAndTheRangesEnds) {
    model.setPeriods({periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"),
                      periodOf(PeriodRecord::Kind::quarter, "2026-07-01", "2026-09-30"),
                      periodOf(PeriodRecord::Kind::month, "2026-09-01", "2026-09-30")});
    model.handOver().setCustomSpan(DayRange{day("2025-01-01"), day("2026-09-01")});
    // The quarter gives July to September. September also comes from its own period and from the
    // end of the range, yet is listed once. January 2025 is there only as the start of the range:
    // the months between it and July 2026 are not filled in.
    const std::vector<LocalDate> expected = {day("2025-01-01"), day("2026-07-01"),
                                             day("2026-08-01"), day("2026-09-01"),
                                             day("2026-10-01")};
    EXPECT_EQ(model.handOver().handOverMonths(), expected);
}

TEST_F(HandOverSpans, ThePeriodShownIsTheSelectedOneElseTheNewestOpenOne) {
    // The closed month is the newer one. It is shown while it is selected, but an unknown
    // selection passes over it to the open September, and with nothing open there is no period at
    // all.
    const PeriodRecord closed =
        periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed);
    const PeriodRecord open = periodOf(PeriodRecord::Kind::month, "2026-09-01", "2026-09-30");
    model.setPeriods({closed, open});
    model.setSelectedPeriodID(QString::fromStdString(closed.id));
    EXPECT_EQ(model.handOver().handOverPeriod()->id, closed.id);
    model.setSelectedPeriodID(QStringLiteral("gone"));
    EXPECT_EQ(model.handOver().handOverPeriod()->id, open.id);
    model.setPeriods({closed});
    model.setSelectedPeriodID(QString());
    EXPECT_FALSE(model.handOver().handOverPeriod().has_value());
}

TEST(HandOverSpanKinds, OnlyTheFourLowerCaseRawTextsNameAKind) {
    EXPECT_EQ(HandOverTexts::spanFromRaw("quarter"), HandOverSpanKind::quarter);
    EXPECT_EQ(HandOverTexts::spanFromRaw("custom"), HandOverSpanKind::custom);
    // The match is exact, and unknown or empty text gives no value instead of falling back to a
    // default kind.
    EXPECT_FALSE(HandOverTexts::spanFromRaw("Month").has_value());
    EXPECT_FALSE(HandOverTexts::spanFromRaw("").has_value());
}

} // namespace rz::hand_over_span_test
