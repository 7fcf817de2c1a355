/*
 * Checks which invoices Income proposes for a payout, in what order and for what amount. proposals
 * scores the open invoices of the payout's business by number, amount, dates and client name,
 * converts other currencies at the payout's day, and drops weak candidates. The tests store
 * invoices, rates and existing matches directly, describe the payout by its amounts and reference
 * text, and compare score, amount and reasons.
 */
#include "core/Localized.h"
#include "income/PayoutBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace match_proposals_test {

using payout_books::Books;
using payout_books::day;
using payout_books::eur;
using payout_books::now;

// Stores a payout of 31 October 2026 whose reference is the text searched for invoice numbers and
// client names. A net amount is optional, and an invoice may equal either the gross or the net.
PayoutRecord referenced(Books& books, std::optional<std::int64_t> gross, std::string reference,
                        Currency currency = Currency::eur(),
                        std::optional<std::int64_t> net = std::nullopt) {
    return payout_books::payout(books, gross, currency, day("2026-10-31"), [&](PayoutRecord& p) {
        p.reference = reference;
        p.netMinor = net;
    });
}

// The scores are sums. They fit 60 for the number, 30 for the same amount or 15 for one within
// rounding, 10 for the dates and 10 for the client's name: F-102 gets 60 + 10 = 70, F-105 gets 30
// + 10 + 10 = 50, F-100 gets 30 + 10 = 40. F-101 stays at 25 and is not proposed.
TEST(MatchProposals, invoices_are_scored_and_the_best_come_first) {
    Books books;
    Income income(books.store());
    // Equals the payout's net of 48000, while F-105 equals its gross of 50000; both count as the
    // same amount.
    const auto sameAmount = payout_books::invoice(books, "F-100", eur(48000));
    payout_books::invoice(books, "F-101", eur(48050)); // within rounding and dates: 25
    const auto numbered = payout_books::invoice(books, "F-102", eur(10000));
    const auto named = payout_books::invoice(books, "F-105", eur(50000), "Nord Design");
    payout_books::invoice(books, "F-103", eur(48000), "Atelier Sud", day("2026-12-01")); // a draft
    // F-104 has its number in the reference and the right amount, but belongs to another business
    // and must not appear. The draft F-103 is left out in the same way.
    const auto second = books.addBusiness("Studio Est", Currency::eur(), 1);
    auto elsewhere = IssuedInvoiceRecord::create("elsewhere", second, "F-104",
                                                 IssuedInvoiceRecord::Status::sent);
    elsewhere.totalMinor = 48000;
    elsewhere.currency = Currency::eur();
    books.write([&](Connection& connection) { Record::insert(connection, elsewhere); });

    const auto payout =
        referenced(books, 50000, "Week 44 \u00B7 F-102 F-103 F-104 \u00B7 NORD DESIGN",
                   Currency::eur(), 48000);
    const auto proposals = income.proposals(payout.id);
    ASSERT_EQ(proposals.size(), 3u);
    EXPECT_EQ(proposals[0],
              (Income::Proposal{income_books::invoice(books, numbered.id), "Atelier Sud", 70, 10000,
                                "its number is in the payout \u00B7 dates fit", std::nullopt}));
    EXPECT_EQ(proposals[1].invoice.id, named.id);
    EXPECT_EQ(proposals[1].score, 50);
    EXPECT_EQ(proposals[1].why, "same amount \u00B7 dates fit \u00B7 client named");
    {
        // Beside Arabic-Indic digits a middle dot reads as their zero: the
        // reasons stand apart by the Arabic comma, as every line there does.
        Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
        const auto arabic = income.proposals(payout.id);
        Interface::setLocale(nullptr);
        // Asserted after the locale is set back, because a failed ASSERT leaves the test at once
        // and would keep the Arabic locale for whatever runs next.
        ASSERT_EQ(arabic.size(), 3u);
        EXPECT_EQ(arabic[1].why.find("\u00B7"), std::string::npos) << arabic[1].why;
        EXPECT_NE(arabic[1].why.find("\u060C "), std::string::npos) << arabic[1].why;
    }
    EXPECT_EQ(proposals[2].invoice.id, sameAmount.id);
    EXPECT_EQ(proposals[2].score, 40);

    // Matched to this payout: no longer proposed; paid in part elsewhere: a smaller open amount.
    income.match(payout.id, numbered.id, std::nullopt, false, now());
    // The reference is in lower case, yet finds F-105 below, so case does not matter in the search
    // for numbers.
    const auto other = referenced(books, 2000, "f-100 f-105");
    books.write([&](Connection& connection) {
        // Leaves 48000 - 8000 = 40000 open on F-100. That no longer equals the first payout's net,
        // so F-100 drops out of its proposals.
        Record::insert(connection, PayoutMatchRecord{other.id, sameAmount.id, 8000, 8000,
                                                     Currency::eur(), std::nullopt});
    });
    const auto later = income.proposals(payout.id);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].invoice.id, named.id);
    const auto fromOther = income.proposals(other.id);
    ASSERT_EQ(fromOther.size(), 1u); // sameAmount is matched to it already
    EXPECT_EQ(fromOther[0].invoice.id, named.id);

    // An unknown payout gives an empty list, not a failure.
    EXPECT_TRUE(income.proposals("no-such-payout").empty());
}

TEST(MatchProposals, an_invoice_without_a_number_scores_nothing_for_it) {
    Books books;
    Income income(books.store());
    // Kept by an earlier version that took invoices typed in without a number.
    auto unnumbered = payout_books::invoice(books, "F-1", eur(10000));
    // Changed on the stored row, since recordManual would refuse it.
    unnumbered.number = "";
    books.write([&](Connection& connection) { Record::update(connection, unnumbered); });
    // The amount is far from the invoice's 10000, so nothing but the dates could speak for it,
    // which is too little for a proposal. Had the number scored, the invoice would show up here.
    const auto payout = referenced(books, 48000, "Week 44 payout");
    const auto proposals = income.proposals(payout.id);
    for (const auto& proposal : proposals) {
        EXPECT_NE(proposal.invoice.id, unnumbered.id) << proposal.why;
    }
}

TEST(MatchProposals, the_rounding_tolerance_is_half_a_percent_of_the_open_amount) {
    struct Case {
        std::int64_t open;
        std::int64_t tolerance;
    };
    // Half a percent, but at least 100 minor units: 100000 allows 500, while 10000 would allow 50
    // and is raised to 100. For 20020 the result 100.1 is cut to 100.
    for (const auto& c : {Case{10000, 100}, Case{100000, 500}, Case{19999, 100}, Case{20000, 100},
                          Case{20020, 100}}) {
        Books books;
        Income income(books.store());
        payout_books::invoice(books, "F-7", eur(c.open));
        const auto within = referenced(books, c.open + c.tolerance, "f-7");
        // One unit past the limit on the other side. With 10000 open, a payout of 10100 scores 85
        // and one of 9899 scores 70, as the 15 for the amount is lost.
        const auto beyond = referenced(books, c.open - c.tolerance - 1, "f-7");
        ASSERT_EQ(income.proposals(within.id).size(), 1u);
        EXPECT_EQ(income.proposals(within.id)[0].score, 85) << c.open;
        EXPECT_EQ(income.proposals(within.id)[0].amountMinor, c.open);
        EXPECT_EQ(income.proposals(beyond.id)[0].score, 70) << c.open;
    }
}

TEST(MatchProposals, an_invoice_in_another_currency_is_converted_at_the_payouts_day) {
    Books books;
    payout_books::rate(books, Currency::eur(), Currency::usd(), "1.25");
    Income income(books.store());
    const auto invoice = payout_books::invoice(books, "F-8", eur(8000)); // 10,000 cents converted
    struct Case {
        std::int64_t gross;
        std::int64_t matchedElsewhere;
        std::int64_t score;
        std::int64_t amount;
        std::optional<std::int64_t> conversion;
    };
    // Measured against 10000 converted cents. 9750 is 2.5 % short, so it scores and the missing
    // 250 is booked as conversion; 9600 is 4 % short and gets neither. 12000 is more than needed,
    // so the amount stops at 10000.
    const Case cases[] = {
        {9750, 0, 85, 9750, 250},
        {9600, 0, 70, 9600, std::nullopt},
        {10000, 0, 85, 10000, std::nullopt},
        {12000, 0, 70, 10000, std::nullopt},
        // The 3 % test looks at the whole gross; the amount at what is left of it.
        {20000, 10250, 70, 9750, 250},
    };
    for (const auto& c : cases) {
        const auto payout = referenced(books, c.gross, "f-8", Currency::usd());
        if (c.matchedElsewhere > 0) {
            // Uses up part of the payout on an unrelated invoice: 20000 - 10250 leaves 9750 for
            // F-8.
            const auto other = payout_books::invoice(books, "X-" + std::to_string(c.gross), eur(1));
            books.write([&](Connection& connection) {
                Record::insert(connection,
                               PayoutMatchRecord{payout.id, other.id, c.matchedElsewhere, 1,
                                                 Currency::eur(), std::nullopt});
            });
        }
        const auto proposals = income.proposals(payout.id);
        // The invoice is shared by all cases and stays fully open, because proposals stores no
        // match.
        ASSERT_EQ(proposals.size(), 1u) << c.gross;
        EXPECT_EQ(proposals[0].invoice.id, invoice.id);
        EXPECT_EQ(proposals[0].score, c.score) << c.gross;
        EXPECT_EQ(proposals[0].amountMinor, c.amount) << c.gross;
        EXPECT_EQ(proposals[0].conversionMinor, c.conversion) << c.gross;
        if (c.score == 85) {
            EXPECT_EQ(proposals[0].why, "its number is in the payout \u00B7 amount within 3 % at "
                                        "the 2026-10-31 rate \u00B7 dates fit");
        }
    }
    // Without a day for the rate, or without a rate, no proposal.
    const auto undated =
        payout_books::payout(books, 10000, Currency::usd(), std::nullopt, [](PayoutRecord& p) {
            // With neither a payout date nor a period start there is no day to look up a rate for.
            p.periodFrom.reset();
            p.reference = "f-8";
        });
    EXPECT_TRUE(income.proposals(undated.id).empty());
    // The one stored rate is between euro and dollar, so a payout in pounds cannot be compared.
    const auto pounds = referenced(books, 10000, "f-8", Currency::gbp());
    EXPECT_TRUE(income.proposals(pounds.id).empty());
}

} // namespace match_proposals_test
} // namespace rz
