/*
 * Checks the rules that invoice and payout items work out from their own fields, without a store
 * or a model. Most tests walk a table of cases placed on both sides of a limit. The filter test
 * instead passes a list through `visibleInvoices` with a fixed today, and the payout test switches
 * the interface language and resets it at the end.
 */
#include "core/Localized.h"
#include "model/ModelTypes.h"

#include <gtest/gtest.h>

namespace rz {
namespace income_items_test {

using Status = IssuedInvoiceRecord::Status;

// Paid amount and match count are set separately and need not agree, so a case can combine them
// freely. The id also forms the number ("N-i"), which keeps items in one list apart.
InvoiceItem item(Status status, std::optional<std::int64_t> total, std::int64_t paid,
                 std::int64_t matches, const std::string& id = "i") {
    InvoiceItem made;
    made.invoice = IssuedInvoiceRecord::create(id, "b", "N-" + id, status);
    made.invoice.totalMinor = total;
    made.paidMinor = paid;
    made.matchCount = matches;
    return made;
}

TEST(InvoiceItems, PayoutsPayAnInvoiceWithinHalfAPercentAndNeverLessThanOneHundredMinorUnits) {
    struct Case {
        std::optional<std::int64_t> total;
        std::int64_t paid;
        std::int64_t matches;
        bool paidByPayouts;
    };
    // The tolerance is the larger of 100 and half a percent of the total's size. For 10,000 half a
    // percent is only 50, so 100 applies and 9,900 just passes. For the credit, -10,000 less 100
    // gives -10,100, again exactly on the limit. The last case would go wrong if the arithmetic
    // overflowed.
    const Case cases[] = {
        {10'000, 9'900, 1, true},         // the 100 minor units floor
        {10'000, 9'899, 1, false},        //
        {1'000'000, 995'000, 2, true},    // 0.5 % of the total: 5,000
        {1'000'000, 994'999, 2, false},   //
        {20'000, 20'000, 1, true},        // half a percent is 100 here too
        {std::nullopt, 50'000, 1, false}, // no total
        {0, 0, 0, false},                 // no matches, even with nothing owed
        {-10'000, -10'100, 1, true},      // a credit: tolerance from its size
        {INT64_MAX, INT64_MAX - 1, 1, true},
    };
    for (const auto& c : cases) {
        // A missing total is printed as -1 in the failure text only; the item itself keeps it
        // empty.
        EXPECT_EQ(item(Status::sent, c.total, c.paid, c.matches).paidByPayouts(), c.paidByPayouts)
            << (c.total ? *c.total : -1) << " paid " << c.paid;
    }
}

TEST(InvoiceItems, PaidPercentShowsOnlyOnOpenInvoicesAndStopsShortOfAHundred) {
    struct Case {
        Status status;
        std::optional<std::int64_t> total;
        std::int64_t paid;
        std::optional<std::int64_t> percent;
    };
    // The percent is rounded down and capped at 99: 199 of 200 is 99.5 and shows 99, and a full
    // 200 shows 99 too. 1 of 300 gives 0, which is still a value, unlike the empty answer when
    // nothing is paid. Multiplying half of INT64_MAX by 100 would overflow, yet 49 is expected,
    // because the halving rounds down to just under 50 %.
    const Case cases[] = {
        {Status::sent, 200, 100, 50},
        {Status::overdue, 200, 199, 99},
        {Status::sent, 200, 200, 99},
        {Status::sent, 200, 300, 99}, // overpaid
        {Status::sent, 300, 1, 0},
        {Status::sent, INT64_MAX, INT64_MAX / 2, 49},
        {Status::paid, 200, 200, std::nullopt},
        {Status::draft, 200, 100, std::nullopt},
        {Status::void_, 200, 100, std::nullopt},
        {Status::sent, 200, 0, std::nullopt},
        {Status::sent, std::nullopt, 100, std::nullopt},
        {Status::sent, 0, 100, std::nullopt},
        {Status::sent, -200, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(item(c.status, c.total, c.paid, 1).paidPercent(), c.percent)
            << toRaw(c.status) << " " << c.paid;
    }
}

// Overdue is one rule, the invoice's own: the filter takes an open invoice
// past its due day whatever status the last overdue check stored.
TEST(InvoiceItems, EachFilterKeepsItsStatusesInListOrder) {
    // Fixed, so the days in the list keep their meaning: `s` falls due on this very day and is not
    // overdue yet, while `o` and `l` are past theirs.
    const LocalDate today = *LocalDate::fromIso("2026-11-22");
    const auto due = [](const char* iso, InvoiceItem made) {
        made.invoice.dueDate = LocalDate::fromIso(iso);
        return made;
    };
    const std::vector<InvoiceItem> all{
        item(Status::draft, 1, 0, 0, "d"),
        due("2026-11-01", item(Status::overdue, 1, 0, 0, "o")),
        item(Status::paid, 1, 0, 0, "p"),
        due("2026-11-22", item(Status::sent, 1, 0, 0, "s")),
        // 32 days past due, the overdue check not yet run.
        due("2026-10-21", item(Status::sent, 1, 0, 0, "l")),
        // Stored overdue, its due day since moved on.
        due("2026-12-01", item(Status::overdue, 1, 0, 0, "m")),
        item(Status::void_, 1, 0, 0, "v"),
    };
    // Joins the one-letter ids of what a filter keeps, so a single string checks both the choice
    // and the order.
    const auto ids = [&](InvoiceFilter filter) {
        std::string shown;
        for (const auto& each : visibleInvoices(all, filter, today))
            shown += each.invoice.id;
        return shown;
    };
    EXPECT_EQ(ids(InvoiceFilter::all), "dopslmv");
    EXPECT_EQ(ids(InvoiceFilter::open), "oslm");
    // `l` is stored as sent but counts, and `m` is stored as overdue but does not, since its due
    // day is still ahead.
    EXPECT_EQ(ids(InvoiceFilter::overdue), "ol");
    EXPECT_EQ(ids(InvoiceFilter::paid), "p");
    for (const InvoiceItem& each : all) {
        // The item's own answer must agree with the filter for every entry, including the draft,
        // paid and void ones, which have no due day.
        EXPECT_EQ(each.isOverdue(today), each.invoice.id == "o" || each.invoice.id == "l")
            << each.invoice.id;
    }
}

TEST(PayoutItems, ProviderNamesTheServiceOrTheStatementsVendor) {
    Interface::setLocale([] { return std::string("en"); });
    // The vendor matters only for `other`, and without one the label falls back to a general word.
    // The remaining providers ignore it, as the cases that pass "Acme Pay" show.
    const auto label = [](PayoutRecord::Provider provider, std::optional<std::string> vendor) {
        PayoutItem made;
        made.payout = PayoutRecord::create("p", "b", provider);
        made.vendor = std::move(vendor);
        return made.provider();
    };
    EXPECT_EQ(label(PayoutRecord::Provider::stripe, "Acme Pay"), "Stripe");
    EXPECT_EQ(label(PayoutRecord::Provider::paypal, std::nullopt), "PayPal");
    EXPECT_EQ(label(PayoutRecord::Provider::bank, "Acme Pay"), "Bank");
    EXPECT_EQ(label(PayoutRecord::Provider::other, "Acme Pay"), "Acme Pay");
    EXPECT_EQ(label(PayoutRecord::Provider::other, std::nullopt), "Payout");
    // Only the general word is translated; a service's own name stays the same in French.
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(label(PayoutRecord::Provider::bank, std::nullopt), "Banque");
    EXPECT_EQ(label(PayoutRecord::Provider::stripe, std::nullopt), "Stripe");
    // The locale is shared state, so it is reset here to keep French out of tests that run later
    // in the same process.
    Interface::setLocale(nullptr);
}

} // namespace income_items_test
} // namespace rz
