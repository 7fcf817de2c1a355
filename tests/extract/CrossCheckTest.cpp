/*
 * Builds extractions by hand, or reads them from lines of page text, and checks how net, VAT and
 * total are compared, derived, repaired or dropped, and which dates raise a doubt. The first tests
 * fill the fields through small builders and call crossCheck or checkDates, which work on the
 * extraction in place: they add, replace or erase fields and append reasons. Later tests mostly
 * lay printed lines out as one page and run the whole extraction, because repairing a misread
 * amount depends on the labels, the other figures and whether the page came from a scan or a text
 * layer. Amounts are whole minor units, so 12001 stands for 120.01.
 */
#include "extract/CrossCheck.h"

#include "extract/EInvoice.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>
#include <limits>

namespace rz::Extractor {
namespace cross_check_test {

// The result of make is dereferenced unchecked, so callers must pass a date that exists.
LocalDate day(int year, int month, int dayOfMonth) {
    return *LocalDate::make(year, month, dayOfMonth);
}

// A field as if read from the page: it has a page, a box and a line as its source, which a derived
// field lacks. The two decimals are written digit by digit to keep a leading zero, so 10005 gives
// "100.05". Without minor units the field still exists, with an empty text.
FieldValue money(std::string name, std::optional<std::int64_t> minor, double confidence) {
    return FieldValue{.name = name,
                      .text = minor ? std::to_string(*minor / 100) + "." +
                                          std::to_string(*minor % 100 / 10) +
                                          std::to_string(*minor % 10)
                                    : "",
                      .minor = minor,
                      .confidence = confidence,
                      .page = 0,
                      .bbox = Box{10, 10, 40, 12},
                      .source = name + " line"};
}

// An invoice with the given minor units (none: no such field) in EUR.
Extraction invoice(std::optional<std::int64_t> net, std::optional<std::int64_t> vat,
                   std::optional<std::int64_t> total,
                   std::array<double, 3> confidences = {0.95, 0.95, 0.95}) {
    Extraction extraction("invoice");
    // Deriving a missing amount needs a currency; tests that want the comparisons alone clear it
    // again.
    extraction.currency = Currency::eur();
    // A missing amount must be no field at all, not an empty one, because the tests ask whether
    // the field exists afterwards. The confidences run net, VAT, total, and the entry of a missing
    // amount goes unused.
    if (net) {
        extraction.fields["net"] = money("net", net, confidences[0]);
    }
    if (vat) {
        extraction.fields["vat"] = money("vat", vat, confidences[1]);
    }
    if (total) {
        extraction.fields["total"] = money("total", total, confidences[2]);
    }
    return extraction;
}

// Keeps the order and any repeats, so comparing with a whole list also catches a reason that was
// not expected.
std::vector<std::string> codes(const Extraction& extraction) {
    std::vector<std::string> found;
    for (const auto& reason : extraction.reasons) {
        found.push_back(reason.code);
    }
    return found;
}

// Amounts that agree each gain 0.03, capped at 0.99: 0.95 becomes 0.98, 0.97 would reach 1.00 and
// stops at 0.99, and a full 1.0 comes down to the cap. The sum is 12000, so 12001 is still within
// the one unit that rounding may cost.
TEST(CrossCheck, raises_the_three_amounts_when_they_add_up_within_one_minor_unit) {
    auto extraction = invoice(10000, 2000, 12001, {0.95, 0.97, 1.0});
    crossCheck(extraction);
    EXPECT_TRUE(extraction.reasons.empty());
    EXPECT_DOUBLE_EQ(extraction.fields["net"].confidence, 0.98);
    EXPECT_DOUBLE_EQ(extraction.fields["vat"].confidence, 0.99);
    EXPECT_DOUBLE_EQ(extraction.fields["total"].confidence, 0.99);

    // The tolerance holds on both sides: 11999 is one unit under the sum and still counts as
    // adding up.
    auto below = invoice(10000, 2000, 11999, {0.5, 0.5, 0.5});
    crossCheck(below);
    EXPECT_DOUBLE_EQ(below.fields["total"].confidence, 0.53);
}

// 10000 + 2000 is 12000, two units short of 12002, the first gap beyond the tolerance. The doubt
// goes to the total, and no confidence moves in either direction.
TEST(CrossCheck, flags_totals_two_minor_units_apart_and_leaves_the_confidences) {
    auto extraction = invoice(10000, 2000, 12002);
    crossCheck(extraction);
    // Stops the test here if the count is wrong, since the next line indexes the first reason.
    ASSERT_EQ(extraction.reasons.size(), 1u);
    EXPECT_EQ(extraction.reasons[0],
              (ReviewReason{.code = "TOTALS_DONT_ADD_UP",
                            .text = "Net plus VAT doesn't equal the total printed.",
                            .field = "total"}));
    EXPECT_DOUBLE_EQ(extraction.fields["net"].confidence, 0.95);
    EXPECT_DOUBLE_EQ(extraction.fields["total"].confidence, 0.95);
}

// A derived amount is as sure as the weaker of its two sources, less 0.05: confidences 0.90 and
// 0.86 give 0.81. The last case starts from 0.03 and would fall below zero, so it is held at 0.0.
TEST(CrossCheck, derives_the_one_missing_amount_from_the_other_two) {
    // The confidence given for the missing amount is a filler 0, which must not be taken for the
    // weaker source: the derived value rests on the two amounts present.
    struct Case {
        std::optional<std::int64_t> net, vat, total;
        std::array<double, 3> confidences;
        std::string derived;
        std::string text;
        std::int64_t minor;
        double confidence;
        std::string source;
    };
    const std::vector<Case> cases = {
        {10000,
         2000,
         std::nullopt,
         {0.90, 0.86, 0},
         "total",
         "120.00",
         12000,
         0.81,
         "derived: net + vat"},
        {std::nullopt,
         2000,
         12000,
         {0, 0.9, 0.95},
         "net",
         "100.00",
         10000,
         0.85,
         "derived: total − vat"},
        {10000,
         std::nullopt,
         12000,
         {0.93, 0, 0.96},
         "vat",
         "20.00",
         2000,
         0.88,
         "derived: total − net"},
        {10000,
         std::nullopt,
         10000,
         {0.93, 0, 0.96},
         "vat",
         "0.00",
         0,
         0.88,
         "derived: total − net"},
        // A credit note's amounts below zero.
        {-10000,
         std::nullopt,
         -12000,
         {0.93, 0, 0.96},
         "vat",
         "-20.00",
         -2000,
         0.88,
         "derived: total − net"},
        {std::nullopt,
         -2000,
         -12000,
         {0, 0.9, 0.95},
         "net",
         "-100.00",
         -10000,
         0.85,
         "derived: total − vat"},
        {10000,
         2000,
         std::nullopt,
         {0.03, 0.9, 0},
         "total",
         "120.00",
         12000,
         0.0,
         "derived: net + vat"},
    };
    for (const auto& c : cases) {
        auto extraction = invoice(c.net, c.vat, c.total, c.confidences);
        crossCheck(extraction);
        // Derived from the other two, the amount fits them by construction, so no doubt may
        // follow.
        EXPECT_TRUE(extraction.reasons.empty()) << c.derived;
        // Comparing the whole field also shows that page and box stay unset: a derived amount has
        // no place on the page to point to. The text must carry the sign and both decimals, as in
        // "-20.00".
        EXPECT_EQ(extraction.fields[c.derived], (FieldValue{.name = c.derived,
                                                            .text = c.text,
                                                            .minor = c.minor,
                                                            .confidence = c.confidence,
                                                            .method = FieldValue::Method::rule,
                                                            .source = c.source}))
            << c.derived;
    }
}

TEST(CrossCheck, derives_nothing_without_a_currency_or_from_an_amount_below_the_other) {
    auto noCurrency = invoice(10000, 2000, std::nullopt);
    // Both amounts are there and 12000 would be the sum, so the missing currency is what stops the
    // total from being derived.
    noCurrency.currency = std::nullopt;
    crossCheck(noCurrency);
    EXPECT_FALSE(noCurrency.fields.contains("total"));

    // Total less VAT would be 10000 − 12000 = −2000, a net below zero under a total above it.
    auto vatAboveTotal = invoice(std::nullopt, 12000, 10000);
    crossCheck(vatAboveTotal);
    EXPECT_FALSE(vatAboveTotal.fields.contains("net"));

    auto netAboveTotal = invoice(12000, std::nullopt, 10000);
    crossCheck(netAboveTotal);
    EXPECT_FALSE(netAboveTotal.fields.contains("vat"));

    // Below zero, as above it: a net or VAT beyond the total, or of the
    // other sign, leaves the gap open.
    auto creditBeyondTotal = invoice(-12000, std::nullopt, -10000);
    // −10000 − (−12000) is +2000, a positive VAT on a credit note. The rule therefore compares
    // signs and magnitudes; testing for a result below zero would let this one through.
    crossCheck(creditBeyondTotal);
    EXPECT_FALSE(creditBeyondTotal.fields.contains("vat"));
    // −12000 − 2000 is −14000, which has the total's sign, but the VAT it came from has the other
    // one. Looking at the result alone would not refuse it.
    auto signsApart = invoice(std::nullopt, 2000, -12000);
    crossCheck(signsApart);
    EXPECT_FALSE(signsApart.fields.contains("net"));

    // One amount leaves two unknown. Counting the fields shows that nothing was added under any
    // name.
    auto onlyTotal = invoice(std::nullopt, std::nullopt, 10000);
    crossCheck(onlyTotal);
    EXPECT_EQ(onlyTotal.fields.size(), 1u);
}

// The sum of two amounts can leave the 64-bit range, so it has to be checked or taken in a wider
// type before it is compared or stored.
TEST(CrossCheck, takes_sums_of_amounts_near_the_64_bit_limit_without_wrapping) {
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // Twice the largest value has no 64-bit result, so the total stays missing rather than being
    // filed as a wrapped number.
    auto overflowing = invoice(largest, largest, std::nullopt);
    crossCheck(overflowing);
    EXPECT_FALSE(overflowing.fields.contains("total"));

    // The largest value plus 2 wraps round to exactly the smallest plus 1, the total given here.
    // Wrapping arithmetic would find that these amounts add up, so a doubt proves the sum was
    // taken correctly.
    auto wrapped = invoice(largest, 2, std::numeric_limits<std::int64_t>::min() + 1);
    crossCheck(wrapped);
    EXPECT_EQ(codes(wrapped), std::vector<std::string>{"TOTALS_DONT_ADD_UP"});

    // A large operand is no reason to refuse: this difference fits, and must come out exact to the
    // last unit.
    auto fits = invoice(std::nullopt, 5, largest);
    crossCheck(fits);
    EXPECT_EQ(fits.fields["net"].minor, largest - 5);

    // The VAT is a fifth of the net, so it passes as a possible VAT and reaches the rate check.
    // The rate has twenty digits, more than 64 bits hold, and must end in a mismatch instead of an
    // overflow.
    auto rate = invoice(largest, largest / 5, std::nullopt);
    rate.currency = std::nullopt;
    rate.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = "99999999999999999999"};
    crossCheck(rate);
    EXPECT_EQ(codes(rate), std::vector<std::string>{"VAT_RATE_MISMATCH"});
}

// A field that exists without minor units counts as a missing amount. The derived total overwrites
// it whole, as the new source shows.
TEST(CrossCheck, replaces_a_total_without_minor_units_by_the_derived_one) {
    auto extraction = invoice(10000, 2000, std::nullopt);
    extraction.fields["total"] = money("total", std::nullopt, 0.9);
    crossCheck(extraction);
    EXPECT_EQ(extraction.fields["total"].minor, 12000);
    EXPECT_EQ(extraction.fields["total"].source, "derived: net + vat");
}

// The VAT expected is net × rate, rounded to a whole minor unit, and may differ from the one read
// by one unit: for 10000 at 20 % that is 2000, so 2001 passes while 2002 and 1998 do not.
TEST(CrossCheck, compares_the_vat_with_the_printed_rate) {
    struct Case {
        std::int64_t net, vat;
        std::string rate;
        bool mismatch;
    };
    // A rate that is no positive number, such as "multi", "0" or "-5.5", switches the check off:
    // the same 1000 and 57 that fail at 5.5 % pass there.
    const std::vector<Case> cases = {
        {10000, 2001, "20", false},
        {10000, 2002, "20", true},
        {10000, 1998, "20", true},
        {1000, 55, "5.5", false},
        {1000, 57, "5.5", true},
        {1000, 57, "multi", false},
        {1000, 57, "0", false},
        {1000, 57, "-5.5", false},
        {1005, 55, "5.5", false},
        // 1005 × 5.5 % = 55.275 → 55; 1010 × 5.5 % = 55.55 → 56, so 54 is two away.
        {1010, 54, "5.5", true},
    };
    for (const auto& c : cases) {
        auto extraction = invoice(c.net, c.vat, std::nullopt);
        extraction.currency = std::nullopt; // nothing derived, only the rate check
        extraction.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = c.rate};
        crossCheck(extraction);
        const std::vector<std::string> expected =
            c.mismatch ? std::vector<std::string>{"VAT_RATE_MISMATCH"} : std::vector<std::string>{};
        EXPECT_EQ(codes(extraction), expected) << c.net << " " << c.vat << " " << c.rate;
        // The doubt falls on the VAT, not on the net or the rate, and its wording allows for a
        // document with several rates.
        if (c.mismatch) {
            EXPECT_EQ(
                extraction.reasons[0],
                (ReviewReason{.code = "VAT_RATE_MISMATCH",
                              .text = "VAT doesn't match the rate printed — maybe several rates.",
                              .field = "vat"}));
        }
    }
}

TEST(CrossCheck, derives_a_vat_only_where_the_rate_and_the_page_allow_one) {
    // Total − net that misses the printed rate is no VAT, and says so.
    auto missed = invoice(10000, std::nullopt, 13000);
    // Total less net is 3000 where 20 % of 10000 is 2000. The mismatch is reported although no VAT
    // is filed, so a missing VAT doesn't go unexplained.
    missed.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = "20"};
    crossCheck(missed);
    EXPECT_EQ(codes(missed), std::vector<std::string>{"VAT_RATE_MISMATCH"});
    EXPECT_FALSE(missed.fields.contains("vat"));

    auto atRate = invoice(10000, std::nullopt, 12000);
    atRate.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = "20"};
    crossCheck(atRate);
    EXPECT_EQ(atRate.fields["vat"].minor, 2000);

    // A subtotal and a shipping charge on a page that prints no VAT.
    auto unprinted = invoice(2499, std::nullopt, 2999);
    // The second argument tells whether the page prints a VAT. 2999 − 2499 = 500 is about 20 % of
    // the net and would pass for a VAT by size, so the flag alone keeps the shipping charge out.
    crossCheck(unprinted, false);
    EXPECT_FALSE(unprinted.fields.contains("vat"));
    EXPECT_TRUE(unprinted.reasons.empty());
    // The same amounts on a page that prints a VAT give 500. Leaving the argument out also allows
    // a VAT to be derived, as the calls above do.
    auto printed = invoice(2499, std::nullopt, 2999);
    crossCheck(printed, true);
    EXPECT_EQ(printed.fields["vat"].minor, 500);

    // A total equal to its net shows no VAT, printed or not; a difference
    // above every rate charged anywhere is no VAT.
    auto none = invoice(1230, std::nullopt, 1230);
    crossCheck(none, false);
    EXPECT_EQ(none.fields["vat"].minor, 0);
    // 999 − 499 is 500, more than the net itself. The size is refused even where the page prints a
    // VAT.
    auto beyond = invoice(499, std::nullopt, 999);
    crossCheck(beyond, true);
    EXPECT_FALSE(beyond.fields.contains("vat"));
}

TEST(CrossCheck, drops_a_vat_read_from_the_page_that_cannot_be_the_documents) {
    // The limit is checked against the net, and failing that against the total less the VAT. 24691
    // is more than its net of 23456, but 148147 − 24691 = 123456 and 20 % of that is 24691, so it
    // stays. 600 of 1000 leaves 400, which no rate explains, so it goes.
    const struct {
        const char* what;
        // A dropped VAT can come back derived: 1200 beside a total of 1200 is dropped, then 1200 −
        // 1000 gives 200. With 499 and 999 the difference of 500 is too large as well, and none is
        // left.
        std::optional<std::int64_t> net, vat, total;
        // A printed rate lets net and total overrule the VAT read: 20 % of 2500 is 500, which is
        // also 3000 − 2500, so 500 replaces 389. With a total of 3100 the difference is 600, net
        // and total no longer confirm the rate, and 389 stays.
        std::optional<std::string> rate;
        // The VAT left: read, derived or none.
        std::optional<std::int64_t> left;
    } cases[] = {
        {"a VAT as large as the total", 1000, 1200, 1200, std::nullopt, 200},
        {"a VAT the size of its net", 499, 499, 999, std::nullopt, std::nullopt},
        {"a VAT within the rates of the total less itself", std::nullopt, 389, 3000, std::nullopt,
         389},
        {"a VAT above every rate of its net, without a total", 1000, 500, std::nullopt,
         std::nullopt, std::nullopt},
        // A net that lost a digit on a scan: the total vouches for the VAT.
        {"a VAT beside a misread net", 23456, 24691, 148147, std::nullopt, 24691},
        {"a VAT above every rate without a net", std::nullopt, 600, 1000, std::nullopt,
         std::nullopt},
        {"a line price that misses the rate net and total agree on", 2500, 389, 3000, "20", 500},
        {"a VAT that misses the rate, with a total that agrees with neither", 2500, 389, 3100, "20",
         389},
        {"a VAT at the highest rate", 10000, 2700, 12700, std::nullopt, 2700},
        {"a VAT of several rates", 10000, 1500, 11500, "multi", 1500},
    };
    for (const auto& c : cases) {
        auto extraction = invoice(c.net, c.vat, c.total);
        if (c.rate) {
            extraction.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = *c.rate};
        }
        crossCheck(extraction);
        // Looked up with find because the index operator would create the very field whose absence
        // is being tested.
        const auto vat = extraction.fields.find("vat");
        EXPECT_EQ(vat == extraction.fields.end() ? std::nullopt : vat->second.minor, c.left)
            << c.what;
    }
    // What an e-invoice states is never dropped.
    auto stated = invoice(1000, 1200, 1200);
    // The same amounts as in the first case, where the VAT is dropped. The source of the VAT field
    // is all that differs here, so it is what protects the value.
    stated.fields["vat"].source = std::string(EInvoice::source);
    crossCheck(stated);
    EXPECT_EQ(stated.fields["vat"].minor, 1200);
}

// Today is passed in, so results don't depend on the day the tests run. Without a message date the
// distance between issue and message is not checked.
ExtractionContext context(LocalDate today, std::optional<LocalDate> messageDate = std::nullopt) {
    return ExtractionContext("Atlas", std::nullopt, "FR", std::nullopt, true, {}, {}, std::nullopt,
                             messageDate, today);
}

// A date left out gives no field, which is not the same as a field whose text holds no date; the
// due date test covers both.
Extraction dated(std::optional<LocalDate> issue, std::optional<LocalDate> due) {
    Extraction extraction("invoice");
    if (issue) {
        extraction.fields["doc_date"] =
            FieldValue{.name = "doc_date", .text = issue->iso(), .date = issue};
    }
    if (due) {
        extraction.fields["due_date"] =
            FieldValue{.name = "due_date", .text = due->iso(), .date = due};
    }
    return extraction;
}

TEST(CheckDates, flags_issue_dates_beyond_a_week_ahead_before_1990_or_far_from_the_message) {
    const LocalDate today = day(2025, 3, 1);
    struct Case {
        LocalDate issue;
        std::optional<LocalDate> message;
        bool suspicious;
    };
    // Pairs on either side of each limit: 8 March is seven days ahead and passes, 9 March is eight
    // and fails; 1 January 1990 passes, the day before fails; 400 days from the message pass, 401
    // fail. The last case puts the message before the issue date, so the distance must count in
    // both directions.
    const std::vector<Case> cases = {
        {day(2025, 3, 8), std::nullopt, false},
        {day(2025, 3, 9), std::nullopt, true},
        {day(1990, 1, 1), std::nullopt, false},
        {day(1989, 12, 31), std::nullopt, true},
        {day(2025, 3, 1).addingDays(0), day(2025, 3, 1), false},
        {LocalDate::fromDayNumber(day(2025, 3, 1).dayNumber() - 400), day(2025, 3, 1), false},
        {LocalDate::fromDayNumber(day(2025, 3, 1).dayNumber() - 401), day(2025, 3, 1), true},
        // After the message, within a week of today, yet 401 days from the message.
        {day(2025, 3, 1), LocalDate::fromDayNumber(day(2025, 3, 1).dayNumber() - 401), true},
    };
    for (const auto& c : cases) {
        auto extraction = dated(c.issue, std::nullopt);
        checkDates(extraction, context(today, c.message));
        if (!c.suspicious) {
            EXPECT_TRUE(extraction.reasons.empty()) << c.issue.iso();
            continue;
        }
        ASSERT_EQ(extraction.reasons.size(), 1u) << c.issue.iso();
        // The date is given twice, inside the text and as an argument of its own, and both must
        // match the issue date in ISO form.
        EXPECT_EQ(
            extraction.reasons[0],
            (ReviewReason{.code = "DATE_SUSPICIOUS",
                          .text = "The date looks wrong (" + c.issue.iso() + ").",
                          .field = "doc_date",
                          .args = std::map<std::string, std::string>{{"date", c.issue.iso()}}}));
    }
}

TEST(CheckDates, flags_a_due_date_before_the_issue_date_after_the_issue_dates_own_reason) {
    // The issue date lies years ahead of today and the due date one day before it. A doubtful
    // issue date doesn't stop the due date from being compared with it, so two reasons come out,
    // the issue date's first.
    auto early = dated(day(2031, 4, 2), day(2031, 4, 1));
    checkDates(early, context(day(2025, 3, 1)));
    ASSERT_EQ(early.reasons.size(), 2u);
    EXPECT_EQ(early.reasons[0].text, "The date looks wrong (2031-04-02).");
    EXPECT_EQ(early.reasons[1],
              (ReviewReason{.code = "DATE_SUSPICIOUS",
                            .text = "The date looks wrong (2031-04-01).",
                            .field = "due_date",
                            .args = std::map<std::string, std::string>{{"date", "2031-04-01"}}}));

    // Payment due on the day of issue is ordinary; a due date must be strictly earlier to be
    // flagged.
    auto sameDay = dated(day(2025, 2, 1), day(2025, 2, 1));
    checkDates(sameDay, context(day(2025, 3, 1)));
    EXPECT_TRUE(sameDay.reasons.empty());

    // The due date is judged against the issue date alone. Without one, even 1980 raises nothing:
    // the 1990 limit belongs to the issue date.
    auto noIssue = dated(std::nullopt, day(1980, 1, 1));
    checkDates(noIssue, context(day(2025, 3, 1)));
    EXPECT_TRUE(noIssue.reasons.empty());

    // A document date that was read but not understood has a text and no date, and must be handled
    // like a missing one.
    auto undated = dated(std::nullopt, day(1980, 1, 1));
    undated.fields["doc_date"] = FieldValue{.name = "doc_date", .text = "someday"};
    checkDates(undated, context(day(2025, 3, 1)));
    EXPECT_TRUE(undated.reasons.empty());
}

// The amounts read from whole lines of a page printed with a comma as the
// decimal mark, each line on a row of its own.
Extraction readAmounts(const std::vector<std::string>& texts,
                       TextPage::Source source = TextPage::Source::layer,
                       const std::string& kind = "invoice") {
    std::vector<fixtures::Placed> placed;
    for (const std::string& text : texts) {
        // The size before the insertion is the row number, so the lines run down the page from row
        // 0 in the order given.
        placed.push_back({text, fixtures::rowBox(static_cast<int>(placed.size()), text)});
    }
    TextDocument document;
    document.pages.push_back(fixtures::page(0, placed));
    // Set after the page is built, because it decides which repairs apply: several tests read the
    // same lines as a scan and as a text layer and expect different amounts.
    document.pages.front().source = source;
    const ExtractionContext context("Atlas Studio", "Atlas Studio SAS", "FR", std::nullopt, true,
                                    {Decimal(20)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 3, 20));
    return extract(document, kind, context, std::nullopt);
}

// The doubts about the net, the VAT and the total, as "CODE field".
std::vector<std::string> amountDoubts(const Extraction& extraction) {
    // Reasons about other fields or with other codes are left out, so a case need not list what
    // else a bare page lacks. Order and repeats are kept.
    std::vector<std::string> reasons;
    for (const ReviewReason& reason : extraction.reasons) {
        const std::string field = reason.field.value_or("");
        if ((reason.code == "LOW_CONFIDENCE" || reason.code == "TOTALS_DONT_ADD_UP") &&
            (field == "net" || field == "vat" || field == "total")) {
            reasons.push_back(reason.code + " " + field);
        }
    }
    return reasons;
}

TEST(PreferAddingUp, a_misread_net_is_what_a_recognised_total_and_vat_at_the_rate_leave) {
    using Source = TextPage::Source;
    // On the scan, 1708.20 − 284.70 leaves 1423.50, and 20 % of that is 284.70 again: total and
    // VAT confirm each other, so the net of 1408.50 gives way and is flagged. In a text layer the
    // figures are taken as printed, and the gap is reported instead.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Source source;
        std::int64_t net;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a net misread on a scan",
         {"Total HT 1 408,50 €", "TVA 20 % 284,70 €", "Total TTC 1 708,20 €"},
         Source::ocr,
         142350,
         {"LOW_CONFIDENCE net"}},
        {"the same printed in a text layer",
         {"Total HT 1 408,50 €", "TVA 20 % 284,70 €", "Total TTC 1 708,20 €"},
         Source::layer,
         140850,
         {"TOTALS_DONT_ADD_UP total"}},
        // 20 % of 105,00 is 21,00: the VAT vouches for no total.
        {"a VAT that is not the rate of what the total leaves",
         {"Total HT 100,00 €", "TVA 20 % 20,00 €", "Total TTC 125,00 €"},
         Source::ocr,
         10000,
         {"TOTALS_DONT_ADD_UP total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Extraction extraction = readAmounts(c.lines, c.source);
        // A missing field becomes an empty one without minor units, so the comparison fails
        // instead of dereferencing nothing.
        EXPECT_EQ(extraction.value("net").value_or(FieldValue{}).minor, c.net);
        const std::vector<std::string> reasons = amountDoubts(extraction);
        EXPECT_EQ(reasons, c.reasons);
    }
}

// A slip that lost its total's line leaves the net of its tax summary as its
// largest amount: that figure cannot also be the total while a VAT is
// charged.
TEST(PreferAddingUp, a_total_filed_from_the_nets_own_figure_is_the_net_and_the_vat) {
    // 7 % of 31.03 is 2.17, so the VAT fits the net, and the total must be 31.03 + 2.17 = 33.20.
    // The page is a text layer here, so this correction is not kept for scans. The total is
    // flagged since it was never printed.
    const Extraction extraction = readAmounts({"Summe netto 31,03 €", "USt. 7 % 2,17 €"});
    EXPECT_EQ(extraction.value("net").value_or(FieldValue{}).minor, 3103);
    EXPECT_EQ(extraction.value("vat").value_or(FieldValue{}).minor, 217);
    EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).minor, 3320);
    EXPECT_EQ(amountDoubts(extraction), std::vector<std::string>{"LOW_CONFIDENCE total"});
}

// A total that the cash handed over less the change given back makes was
// paid: read twice, it stands, whatever the net and a VAT (one of them
// misread) would add up to. Without that reading, the same figure filed for
// the net and the total is the net, and the total their sum.
TEST(PreferAddingUp, a_total_the_cash_and_the_change_make_stands) {
    // A reading of the total worked out from cash and change. It has no box because no single
    // place on the page shows it.
    FieldValue paid = money("total", 1000, 0.9);
    paid.source = "derived: tendered − change";
    paid.bbox.reset();
    for (const bool cash : {true, false}) {
        SCOPED_TRACE(cash ? "paid in cash" : "no cash read");
        // Net and total share the figure 1000. With the cash reading among the candidates the
        // total stays 1000; without it, it becomes 1000 + 600 = 1600.
        Extraction extraction = invoice(1000, 600, 1000);
        const Candidates candidates = cash ? Candidates{{"total", {paid}}} : Candidates{};
        // Called directly, unlike in the neighbouring tests, so that the candidates can be set by
        // hand.
        preferAddingUp(extraction, candidates, {}, {0});
        EXPECT_EQ(extraction.fields.at("total").minor, cash ? 1000 : 1600);
    }
}

// Recognition runs a total's first figure into its label, or reads the
// currency sign before it as a figure: net + VAT (and the rounding printed)
// that end in the figures read, or are ended by them, are the total.
TEST(PreferAddingUp, a_recognised_total_with_figures_lost_or_gained_at_its_front_is_net_and_vat) {
    using Source = TextPage::Source;
    // The first sum is 26.00 + 5.20 = 31.20, which ends in the 1.20 read; the second is 87.30,
    // which ends the 387.30 read. With the rounding, 26.00 + 1.43 + 0.02 = 27.45 ends in 7.45.
    // 31.90 has no such tie to 31.20 and stands, and so does 10.60 beside 0.60, where so short a
    // match could be chance.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Source source;
        std::int64_t total;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a first figure lost",
         {"Total HT 26,00 €", "TVA 20 % 5,20 €", "Total TTC 1,20 €"},
         Source::ocr,
         3120,
         {"LOW_CONFIDENCE total"}},
        {"a figure gained",
         {"Total HT 72,75 €", "TVA 20 % 14,55 €", "Total TTC 387,30 €"},
         Source::ocr,
         8730,
         {"LOW_CONFIDENCE total"}},
        {"a first figure lost after a rounding",
         {"Total HT 26,00 €", "TVA 5,5 % 1,43 €", "Arrondi 0,02 €", "Total TTC 7,45 €"},
         Source::ocr,
         2745,
         {"LOW_CONFIDENCE total"}},
        {"a figure gained on a scan",
         {"Total HT 2,60 €", "TVA 20 % 0,52 €", "Total TTC 13,12 €"},
         Source::ocr,
         312,
         {"LOW_CONFIDENCE total"}},
        {"the same printed in a text layer",
         {"Total HT 2,60 €", "TVA 20 % 0,52 €", "Total TTC 13,12 €"},
         Source::layer,
         1312,
         {"TOTALS_DONT_ADD_UP total"}},
        {"figures that end no sum",
         {"Total HT 26,00 €", "TVA 20 % 5,20 €", "Total TTC 31,90 €"},
         Source::ocr,
         3190,
         {"TOTALS_DONT_ADD_UP total"}},
        {"too few figures to tell",
         {"Total HT 0,50 €", "TVA 20 % 0,10 €", "Total TTC 10,60 €"},
         Source::ocr,
         1060,
         {"TOTALS_DONT_ADD_UP total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Extraction extraction = readAmounts(c.lines, c.source);
        EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).minor, c.total);
        EXPECT_EQ(amountDoubts(extraction), c.reasons);
    }
}

TEST(MinusLostOnACreditNote, the_amounts_read_above_zero_take_the_minus_the_others_show) {
    using Source = TextPage::Source;
    // The magnitudes must make the total before a sign is changed: 7840.25 + 1489.65 = 9329.90.
    // The repair also needs a credit note and a recognised page; as an invoice or in a text layer,
    // the total keeps its sign and the gap is flagged. A net of −50.00 beside 500.00 is left
    // alone, and without a VAT no sum can be doubted.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Source source;
        std::string kind;
        // Net, VAT and total in cents as filed.
        std::array<std::optional<std::int64_t>, 3> amounts;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a total whose minus stands apart, on a scan",
         {"Zwischensumme -7.840,25 €", "USt. 19 % -1.489,65 €", "Gesamtbetrag - . 9.329,90 €"},
         Source::ocr,
         "credit_note",
         {-784025, -148965, -932990},
         {"LOW_CONFIDENCE total"}},
        // The rate glued to a misread VAT word after its point still shows
        // a VAT printed, so total − net is the VAT.
        {"a total without its minus and a VAT line unread",
         {"Zwischensumme -7.840,25 €", "vS.19% -1.489,65 €", "Gesamtbetrag 9.329,90 €"},
         Source::ocr,
         "credit_note",
         {-784025, -148965, -932990},
         {"LOW_CONFIDENCE total"}},
        {"the same printed in a text layer",
         {"Zwischensumme -7.840,25 €", "USt. 19 % -1.489,65 €", "Gesamtbetrag 9.329,90 €"},
         Source::layer,
         "credit_note",
         {-784025, -148965, 932990},
         {"TOTALS_DONT_ADD_UP total"}},
        {"an invoice",
         {"Zwischensumme -7.840,25 €", "USt. 19 % -1.489,65 €", "Gesamtbetrag 9.329,90 €"},
         Source::ocr,
         "invoice",
         {-784025, -148965, 932990},
         {"TOTALS_DONT_ADD_UP total"}},
        {"magnitudes that make no total",
         {"Zwischensumme -50,00 €", "Gesamtbetrag 500,00 €"},
         Source::ocr,
         "credit_note",
         {-5000, std::nullopt, 50000},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Extraction extraction = readAmounts(c.lines, c.source, c.kind);
        const char* names[] = {"net", "vat", "total"};
        for (std::size_t k = 0; k < 3; ++k) {
            // The optional is kept, because one case expects no VAT at all: a missing field has to
            // compare equal to none.
            const auto value = extraction.value(names[k]);
            EXPECT_EQ(value ? value->minor : std::nullopt, c.amounts[k]) << names[k];
        }
        EXPECT_EQ(amountDoubts(extraction), c.reasons);
    }
}

TEST(PreferAddingUp, takes_the_one_reading_that_makes_net_and_vat_make_the_total) {
    // The lines are read as a text layer, so these repairs are not limited to scans. Another
    // reading is taken if it closes the sum: 3.104.70 as 3104.70 gives 3104.70 + 620.94 = 3725.64,
    // and a VAT of 18.00 in place of 20.00 makes 118.00. Amounts of nothing prove nothing: 0 + 0 =
    // 0 must not replace a total of 1200.00.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        // Net, VAT and total in cents as filed.
        std::array<std::optional<std::int64_t>, 3> amounts;
        // The amounts' doubts, and the amount re-read, which is flagged.
        std::vector<std::string> reasons;
    } cases[] = {
        {"a net whose decimal comma was read as a dot",
         {"Total HT 3.104.70 €", "TVA 20 % 620,94 €", "Total TTC 3 725,64 €"},
         {310470, 62094, 372564},
         {"LOW_CONFIDENCE net"}},
        {"a total whose decimal comma was read as a dot, with nothing to check it by",
         {"Total TTC 3.725.64 €"},
         {std::nullopt, std::nullopt, 372564},
         {"LOW_CONFIDENCE total"}},
        {"a total whose decimal mark was lost",
         {"Total HT 3 104,70 €", "TVA 20 % 620,94 €", "Total TTC 372564 €"},
         {310470, 62094, 372564},
         {"LOW_CONFIDENCE total"}},
        {"a negative net whose grouping dot was read as a comma",
         {"Zwischensumme -7,840,25 €", "USt. 19% -1.489,65 €", "Gesamtbetrag -9.329,90 €"},
         {-784025, -148965, -932990},
         {"LOW_CONFIDENCE net"}},
        {"the other of two VAT amounts",
         {"Total HT 100,00 €", "TVA 20,00 €", "Montant TVA 18,00 €", "Total TTC 118,00 €"},
         {10000, 1800, 11800},
         {"LOW_CONFIDENCE vat"}},
        {"amounts that add up as read",
         {"Total HT 3 104,70 €", "TVA 20 % 620,94 €", "Total TTC 3 725,64 €"},
         {310470, 62094, 372564},
         {}},
        {"no reading adds up",
         {"Total HT 100,00 €", "TVA 20 % 20,00 €", "Total TTC 125,00 €"},
         {10000, 2000, 12500},
         {"TOTALS_DONT_ADD_UP total"}},
        {"a total of nothing, with a net and a VAT read as nothing",
         {"Total HT 0 €", "TVA 20 % 0 €", "Total TTC 1 200,00 €", "Montant TTC 0 €"},
         {0, 0, 120000},
         {"TOTALS_DONT_ADD_UP total"}},
        // Read as printed, the VAT is as large as its net: no rate charged
        // anywhere is so high, so the total less the net is the VAT.
        {"a VAT the size of its net",
         {"Total HT 1000 €", "TVA 1000 €", "Total TTC 1 010,00 €"},
         {100000, 1000, 101000},
         {}},
    };
    for (const auto& c : cases) {
        const Extraction extraction = readAmounts(c.lines);
        SCOPED_TRACE(c.what);
        const char* names[] = {"net", "vat", "total"};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(extraction.value(names[k]).value_or(FieldValue{}).minor, c.amounts[k])
                << names[k];
        }
        const std::vector<std::string> reasons = amountDoubts(extraction);
        EXPECT_EQ(reasons, c.reasons);
        for (const std::string& reason : c.reasons) {
            // An amount that was re-read is filed with a confidence below 0.8 and flagged once,
            // not a second time by a later check. Totals that don't add up keep their readings, so
            // they are skipped here.
            if (reason.starts_with("LOW_CONFIDENCE")) {
                // The field's name is what follows the space in "CODE field", as amountDoubts
                // writes it.
                const std::string field = reason.substr(reason.find(' ') + 1);
                EXPECT_LT(extraction.value(field)->confidence, 0.8);
                EXPECT_EQ(std::count(reasons.begin(), reasons.end(), reason), 1);
            }
        }
    }
}

} // namespace cross_check_test
} // namespace rz::Extractor
