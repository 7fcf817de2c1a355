/*
 * Checks the text periodLabel() gives months, quarters, years and custom spans in English, French
 * and Arabic. The interface language is shared state set through Interface::setLocale(), so the
 * tests switch it just before asking for a label and the fixture clears it after each test.
 */
#include "model/PeriodLabel.h"

#include "core/Localized.h"
#include "model/Format.h"

#include <gtest/gtest.h>

namespace rz {
namespace period_label_test {

// The dates are dereferenced unchecked, so both must be valid ISO dates.
PeriodRecord period(PeriodRecord::Kind kind, const char* start, const char* end) {
    return PeriodRecord::create("p", "e", kind, *LocalDate::fromIso(start),
                                *LocalDate::fromIso(end), PeriodRecord::Status::open, 0, 0);
}

struct Case {
    PeriodRecord::Kind kind;
    const char* start;
    const char* end;
    // The month the fiscal year starts in, 1 for a calendar year. With 4, January to March 2027 is
    // the last quarter of the year begun in April 2026, hence "Q4 FY2026/27".
    std::int64_t fiscalStart;
    const char* english;
    const char* french;
};

class PeriodLabelInLanguage : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so one test's language can't leak into the next.
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(PeriodLabelInLanguage, NamesEachKindOfPeriodInEnglishAndFrench) {
    using Kind = PeriodRecord::Kind;
    // The custom rows show three forms: whole months are named, with the year written once if both
    // ends share it; a single whole month reads like a month period; a span that cuts into a month
    // falls back to its two ISO dates.
    const Case cases[] = {
        {Kind::month, "2026-11-01", "2026-11-30", 1, "November 2026", "novembre 2026"},
        {Kind::quarter, "2026-10-01", "2026-12-31", 1, "Q4 2026", "T4 2026"},
        {Kind::quarter, "2027-01-01", "2027-03-31", 4, "Q4 FY2026/27", "T4 Ex. 2026/27"},
        {Kind::quarter, "2026-04-01", "2026-06-30", 4, "Q1 FY2026/27", "T1 Ex. 2026/27"},
        {Kind::year, "2026-04-01", "2027-03-31", 4, "FY2026/27", "Ex. 2026/27"},
        {Kind::year, "2026-01-01", "2026-12-31", 1, "2026", "2026"},
        {Kind::custom, "2026-09-01", "2026-11-30", 1, "September – November 2026",
         "septembre – novembre 2026"},
        {Kind::custom, "2026-11-01", "2027-01-31", 1, "November 2026 – January 2027",
         "novembre 2026 – janvier 2027"},
        {Kind::custom, "2026-11-01", "2026-11-30", 1, "November 2026", "novembre 2026"},
        {Kind::custom, "2026-11-03", "2026-11-20", 1, "2026-11-03 – 2026-11-20",
         "2026-11-03 – 2026-11-20"},
    };
    for (const Case& c : cases) {
        const PeriodRecord p = period(c.kind, c.start, c.end);
        Interface::setLocale([] { return std::string("en"); });
        EXPECT_EQ(periodLabel(p, c.fiscalStart), c.english) << c.start;
        // The same record is labelled again, so the language is taken at the time of the call and
        // not when the period was made.
        Interface::setLocale([] { return std::string("fr_FR"); });
        EXPECT_EQ(periodLabel(p, c.fiscalStart), c.french) << c.start;
    }
}

TEST_F(PeriodLabelInLanguage, ArabicMonthsComeFromTheDisplayFormats) {
    Interface::setLocale([] { return std::string("ar@numbers=arab"); });
    const PeriodRecord month = period(PeriodRecord::Kind::month, "2026-11-01", "2026-11-30");
    EXPECT_EQ(periodLabel(month, 1), Format::monthYear(month.startDate));
    // A calendar year is its number, in the digits the month labels beside
    // it are written in.
    const PeriodRecord year = period(PeriodRecord::Kind::year, "2026-01-01", "2026-12-31");
    // The escapes are the Arabic-Indic digits 2, 0, 2 and 6.
    EXPECT_EQ(periodLabel(year, 1), "\u0662\u0660\u0662\u0666");
    // Same language, other digits: the number form in the locale decides, not Arabic itself.
    Interface::setLocale([] { return std::string("ar@numbers=latn"); });
    EXPECT_EQ(periodLabel(year, 1), "2026");
}

} // namespace period_label_test
} // namespace rz
