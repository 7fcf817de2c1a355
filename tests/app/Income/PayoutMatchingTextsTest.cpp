/*
 * Checks the wording used when payouts are matched to invoices: the rest of a payout still
 * unmatched, the question a proposal asks, the conversion lines and the menu of invoices on offer.
 * Small builders make euro payouts and invoices in memory, and tables of cases hold the expected
 * texts in full. The texts follow the shared Interface locale, which the fixture sets to English
 * and the question test switches for each case.
 */
#include "Income/PayoutMatchingTexts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace payout_matching_texts_test {

using namespace PayoutMatchingTexts;
using Status = IssuedInvoiceRecord::Status;

// Either amount may be absent, so that the cases can show which one the texts fall back to.
PayoutRecord payoutOf(std::optional<std::int64_t> gross, std::optional<std::int64_t> net) {
    auto payout = PayoutRecord::create("p", "e", PayoutRecord::Provider::stripe);
    payout.grossMinor = gross;
    payout.netMinor = net;
    payout.currency = Currency::eur();
    return payout;
}

// The number is "N-" plus the ID, which is where "N-x" in the expected texts comes from. The
// default total of 48'000 reads as €480.00 in the menu.
IssuedInvoiceRecord invoice(const std::string& id, Status status,
                            std::optional<std::int64_t> total = 48'000) {
    auto made = IssuedInvoiceRecord::create(id, "e", "N-" + id, status);
    made.totalMinor = total;
    made.currency = Currency::eur();
    return made;
}

// The amount is what the payout pays of the invoice, apart from the invoice's own total of 48'000;
// the remainder is worked out from this amount. An omitted conversion is absent, which is not the
// same as 0.
Income::PaidInvoice paid(std::int64_t amount, std::optional<std::int64_t> conversion = {}) {
    return {invoice("m", Status::paid), amount, conversion};
}

class MatchingTexts : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
    }
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(MatchingTexts, TheRemainderShowsOnlyBeyondTheLargerOfAHundredAndHalfAPercent) {
    struct Case {
        std::optional<std::int64_t> gross, net;
        // Needs at least one entry, because the failure message reads its front().
        std::vector<std::int64_t> matched;
        std::optional<std::string> note;
    };
    // The rest must exceed the larger of 100 minor units and half a percent of the base. For
    // 10'000 half a percent is 50, so 100 applies: 101 left is shown, exactly 100 is not. For
    // 50'000 the limit is 250: 200 left stays hidden, while 30'000 + 19'700 matched leaves 300,
    // which is shown.
    const std::vector<Case> cases{
        {10'000, 10'000, {9'899}, "€1.01 of the gross isn't matched to an invoice yet."},
        {10'000, 10'000, {9'900}, std::nullopt},
        {50'000, 50'000, {49'800}, std::nullopt},
        {50'000, 50'000, {30'000, 19'700}, "€3.00 of the gross isn't matched to an invoice yet."},
        // More matched than the gross.
        {10'000, 10'000, {12'000}, std::nullopt},
        // Without a gross the net is the base; without either, nothing.
        {std::nullopt, 20'000, {10'000}, "€100.00 of the gross isn't matched to an invoice yet."},
        {std::nullopt, std::nullopt, {500}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<Income::PaidInvoice> matches;
        for (const auto amount : c.matched)
            matches.push_back(paid(amount));
        EXPECT_EQ(unmatchedRemainder(payoutOf(c.gross, c.net), matches), c.note)
            << c.gross.value_or(-1) << " " << c.matched.front();
    }
}

// A payout of 2,500.00 proposed for an invoice of 5,000.00 pays part of it
// at most; one of the invoice's amount or more covers it.
TEST_F(MatchingTexts, TheQuestionSaysWhenThePayoutPaysOnlyPartOfTheInvoice) {
    // The question quotes this full total of €5,000.00 even when less of it is still open.
    auto owed = invoice("x", Status::sent, 500'000);
    // The open amount is compared with the gross, or with the net when there is no gross. 250'000
    // against 500'000 open pays a part; against 250'000 open it covers the invoice. With a gross
    // of 500'000 and a net of 499'000 the gross decides, otherwise the fees would make a full
    // payment look partial.
    const struct {
        const char* language;
        std::optional<std::int64_t> gross;
        std::optional<std::int64_t> net;
        std::int64_t open;
        const char* question;
    } cases[] = {
        {"en", 250'000, 250'000, 500'000,
         "This payout of €2,500.00 seems to pay part of invoice N-x to Acme (€5,000.00). Match?"},
        // Without a gross the net is what was paid out.
        {"en", std::nullopt, 250'000, 500'000,
         "This payout of €2,500.00 seems to pay part of invoice N-x to Acme (€5,000.00). Match?"},
        {"en", 500'000, 499'000, 500'000,
         "This payout seems to cover invoice N-x to Acme (€5,000.00). Match?"},
        // Half the invoice already paid: the payout covers what is left.
        {"en", 250'000, 250'000, 250'000,
         "This payout seems to cover invoice N-x to Acme (€5,000.00). Match?"},
        {"fr", 250'000, 250'000, 500'000,
         "Ce versement de 2\u00A0500,00\u00A0EUR semble ne régler qu’une partie de la facture N-x "
         "adressée à Acme (5\u00A0000,00\u00A0EUR). Rapprocher\u00A0?"},
        {"ar", 250'000, 250'000, 500'000,
         "يبدو أن هذه الدفعة البالغة \u20662\u00A0500,00\u00A0EUR\u2069 تغطي جزءًا من الفاتورة "
         "\u2066N-x\u2069 الموجهة إلى \u2068Acme\u2069 (\u20665\u00A0000,00\u00A0EUR\u2069). هل "
         "تطابقها؟"},
    };
    for (const auto& c : cases) {
        // The function refers to an element of the cases array, so it must not be called once the
        // test body has ended; TearDown takes it away before the next test.
        Interface::setLocale([&c] { return std::string(c.language); });
        const Income::Proposal proposal{owed, "Acme", 60, c.open, "why", std::nullopt};
        EXPECT_EQ(proposalQuestion(proposal, payoutOf(c.gross, c.net)), c.question) << c.question;
    }
}

TEST_F(MatchingTexts, ConversionLinesShowFromOneMinorUnitOn) {
    const auto payout = payoutOf(10'000, 10'000);
    // A line needs a positive difference: 0, -4 and an absent value all give none, while 250 reads
    // as €2.50.
    EXPECT_EQ(conversionBooked(paid(1, 0), payout), std::nullopt);
    EXPECT_EQ(conversionBooked(paid(1, -4), payout), std::nullopt);
    EXPECT_EQ(conversionBooked(paid(1), payout), std::nullopt);
    EXPECT_EQ(conversionBooked(paid(1, 250), payout), "€2.50 conversion difference booked as fee");

    // An invoice without a total puts a dash in the question. With 0 open the payout of 10'000 is
    // not smaller, so the question takes its covering form.
    Income::Proposal proposal{invoice("x", Status::sent, std::nullopt), "Acme", 60, 0, "why",
                              std::nullopt};
    EXPECT_EQ(proposalQuestion(proposal, payout),
              "This payout seems to cover invoice N-x to Acme (—). Match?");
    EXPECT_EQ(conversionCost(proposal, payout), std::nullopt);
    proposal.conversionMinor = 310;
    EXPECT_EQ(conversionCost(proposal, payout), "≈ €3.10 conversion cost");
}

TEST_F(MatchingTexts, TheMenuOffersOpenInvoicesThePayoutDoesNotPayYetInListOrder) {
    std::vector<InvoiceItem> items;
    // One invoice for each reason to be left out: "b" is a draft, "d" is paid, "e" is void and "c"
    // is open but already matched below. That leaves "a" and "f", in the order of the list.
    for (const auto& [id, status] :
         std::vector<std::pair<std::string, Status>>{{"a", Status::overdue},
                                                     {"b", Status::draft},
                                                     {"c", Status::sent},
                                                     {"d", Status::paid},
                                                     {"e", Status::void_},
                                                     {"f", Status::sent}}) {
        InvoiceItem item;
        item.invoice = invoice(id, status);
        item.client = "Client " + id;
        items.push_back(item);
    }
    // 100 of the 48'000 is enough to take "c" off the menu, so a part match counts like a full
    // one.
    const std::vector<Income::PaidInvoice> matches{{items[2].invoice, 100, std::nullopt}};
    EXPECT_EQ(menuEntries(items, matches),
              (std::vector<MenuEntry>{{"a", "N-a · Client a · €480.00"},
                                      {"f", "N-f · Client f · €480.00"}}));
    // Nothing is matched here, so the status alone empties the menu.
    EXPECT_TRUE(menuEntries({items[1], items[3]}, {}).empty());
}

} // namespace payout_matching_texts_test
} // namespace rz
