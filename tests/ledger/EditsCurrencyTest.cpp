/*
 * Checks what a change of currency or of rate does to a document's amounts and to their values in
 * the business's currency. A base amount is the amount times the rate, rounded half to even. While
 * a document is in review only its rate is looked up or stored; once approved, its base amounts
 * are converted again with each change, and the change is refused when no rate can be found. The
 * rate typed for a document and the rate from the book are told apart by rateSource.
 */
#include "EditBooks.h"
#include "core/Localized.h"
#include "ledger/PeriodCalendar.h"

#include <gtest/gtest.h>

namespace rz {
namespace edits_currency_test {

using edit_books::approve;
using edit_books::failureOf;
using edit_books::history;
using edit_books::rate;
using edit_books::rows;
using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

Edits edits(Books& books) {
    return Edits(books.store());
}

Currency code(std::string_view text) {
    // The optional is opened without a check, so pass only codes that Currency knows.
    return *Currency::fromCode(text);
}

// Face value means that 123.45 stays 123.45 as far as the new currency has decimals: none for JPY,
// two for EUR and USD, three for KWD. No rate takes part.
TEST(CurrencyChange, amounts_keep_their_face_value_rounded_half_to_even) {
    const struct {
        std::string from;
        std::int64_t minor;
        std::string to;
        // Ties go to the even neighbour: 123.50 EUR becomes 124 JPY but 122.50 becomes 122, and
        // negative amounts mirror this. From KWD, 1.235 and 1.245 both end at 1.24 EUR. The small
        // EUR amounts show 0.50 falling to 0 and 1.50 rising to 2.
        std::int64_t expected;
    } cases[] = {
        {"EUR", 12345, "JPY", 123},   {"EUR", 12350, "JPY", 124},   {"EUR", 12250, "JPY", 122},
        {"EUR", -12350, "JPY", -124}, {"EUR", -12250, "JPY", -122}, {"JPY", 123, "EUR", 12300},
        {"KWD", 1235, "EUR", 124},    {"KWD", 1245, "EUR", 124},    {"KWD", 1500, "JPY", 2},
        {"KWD", 2500, "JPY", 2},      {"JPY", 7, "KWD", 7000},      {"EUR", 12345, "USD", 12345},
        {"EUR", 5, "JPY", 0},         {"EUR", 50, "JPY", 0},        {"EUR", 150, "JPY", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " " + std::to_string(c.minor) + " to " + c.to);
        // New books for each case, so no document or event carries over.
        Books books;
        const auto id = books.add([&](DocumentRecord& d) {
            d.currency = code(c.from);
            // Net and total get the same amount and VAT is left empty, to see that an empty amount
            // stays empty and does not become zero.
            d.totalMinor = c.minor;
            d.netMinor = c.minor;
        });
        edits(books).setCurrency(id, code(c.to), now());
        const auto document = books.document(id);
        EXPECT_EQ(document.totalMinor, c.expected);
        EXPECT_EQ(document.netMinor, c.expected);
        EXPECT_EQ(document.vatMinor, std::nullopt);
        EXPECT_EQ(document.currency, code(c.to));
    }
}

TEST(CurrencyChange, a_first_currency_keeps_the_minor_units_and_is_recorded) {
    Books books;
    // Dated two days before the document: the lookup accepts an earlier day, and rateDate then
    // holds the day of the rate, not that of the document.
    rate(books, code("JPY"), Currency::eur(), "2026-10-01", "0.0062");
    const auto id = books.add([](DocumentRecord& d) {
        d.docDate = day("2026-10-03");
        // Without a currency there are no decimals to read 12345 by, so the number is kept as it
        // is and becomes 12345 yen, not 123.
        d.totalMinor = 12345;
        // The four reasons about currency, decimals and rate are settled by the choice and go. The
        // one about totals and the one without a code must stay.
        d.reviewReasonsJson =
            R"([{"code":"CURRENCY_UNKNOWN","text":"a"},{"code":"MIXED_CURRENCY","text":"b"},)"
            R"({"code":"AMOUNT_DECIMALS_MISMATCH","text":"c"},{"code":"RATE_MISSING","text":"d"},)"
            R"({"code":"TOTALS_DONT_ADD_UP","field":"total","text":"e"},{"text":"f"}])";
    });
    // The call returns the same sort of sentence an event carries, with a dash where there was no
    // currency.
    EXPECT_EQ(edits(books).setCurrency(id, code("JPY"), now(9)), "Currency changed from — to JPY");
    const auto document = books.document(id);
    EXPECT_EQ(document.totalMinor, 12345);
    EXPECT_EQ(document.updatedAt, now(9));
    // In review: the rate is looked up, the base amounts are approval's to make.
    EXPECT_EQ(document.rateToBase, "0.0062");
    EXPECT_EQ(document.rateSource, ExchangeRate::Source::ecb);
    EXPECT_EQ(document.rateDate, day("2026-10-01"));
    EXPECT_EQ(document.totalBaseMinor, std::nullopt);
    EXPECT_EQ(nlohmann::json::parse(document.reviewReasonsJson),
              nlohmann::json::parse(R"([{"code":"TOTALS_DONT_ADD_UP","field":"total","text":"e"},)"
                                    R"({"text":"f"}])"));
    const auto rows = history(books, id, "currency");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].valueText, "JPY");
    // The JSON is compared as text, which works because nlohmann::json writes object keys in
    // alphabetical order.
    EXPECT_EQ(books.events().back().detailsJson,
              R"({"after":"JPY","before":"—","field":"currency"})");

    // The same currency again writes nothing at all.
    const auto events = books.events().size();
    // An empty string reports that nothing changed; the stamp stays at now(9) although now(20) was
    // passed.
    EXPECT_EQ(edits(books).setCurrency(id, code("JPY"), now(20)), "");
    EXPECT_EQ(books.document(id).updatedAt, now(9));
    EXPECT_EQ(books.events().size(), events);
}

TEST(CurrencyChange, an_approved_document_converts_its_base_amounts_again) {
    Books books;
    rate(books, code("KWD"), Currency::eur(), "2026-10-03", "2.9");
    // The document starts with a USD rate of its own. That rate says nothing about dinars, so the
    // change must replace it with the book's KWD rate, source included.
    const auto id = books.add([](DocumentRecord& d) {
        d.docDate = day("2026-10-03");
        d.setAmounts(Money{1000, Currency::usd()}, Money{235, Currency::usd()},
                     Money{1235, Currency::usd()});
        d.vatTreatment = VATTreatment::standard;
        d.rateToBase = "0.9";
        d.rateSource = ExchangeRate::Source::document;
        d.rateDate = day("2026-10-03");
    });
    approve(books, id);

    edits(books).setCurrency(id, code("KWD"), now(1));
    auto document = books.document(id);
    // 10.00, 2.35 and 12.35 read in dinars: 10.000, 2.350, 12.350.
    EXPECT_EQ(document.totalMinor, 12350);
    EXPECT_EQ(document.rateToBase, "2.9");
    EXPECT_EQ(document.rateSource, ExchangeRate::Source::ecb);
    // 10.000 dinars at 2.9 give 29.00 euros, and the total of 12.350 gives 35.815, which rounds to
    // 35.82. That equals 2900 plus 682, so the converted parts still add up.
    EXPECT_EQ(document.netBaseMinor, 2900);
    EXPECT_EQ(document.vatBaseMinor, 682); // 681.5 to even is 682; the total gives no remainder
    EXPECT_EQ(document.totalBaseMinor, 3582);

    // Back in the business's currency: no rate, base amounts equal the amounts.
    edits(books).setCurrency(id, Currency::eur(), now(2));
    document = books.document(id);
    // 12.350 dinars return to 12.35 without loss, since the third decimal is zero.
    EXPECT_EQ(document.totalMinor, 1235);
    EXPECT_EQ(document.rateToBase, std::nullopt);
    EXPECT_EQ(document.rateSource, std::nullopt);
    EXPECT_EQ(document.rateDate, std::nullopt);
    EXPECT_EQ(document.totalBaseMinor, 1235);
    EXPECT_EQ(document.vatBaseMinor, 235);
}

TEST(CurrencyChange, an_approved_document_needs_a_rate_for_its_new_currency) {
    Books books;
    const auto approved = books.receipt("2026-10-03", 1000);
    approve(books, approved);
    // The whole record is kept, so the comparison after the refusal also covers the amounts and
    // updatedAt.
    const auto before = books.document(approved);
    EXPECT_EQ(failureOf([&] { edits(books).setCurrency(approved, Currency::usd(), now(1)); }),
              Edits::Failure::rateMissing("USD on 2026-10-03"));
    EXPECT_EQ(books.document(approved), before);
    EXPECT_EQ(rows(books, "field"), 0);

    // In review the change goes through, without rate or base amounts.
    const auto inReview = books.add([](DocumentRecord& d) {
        d.currency = Currency::eur();
        d.totalMinor = 1000;
        d.totalBaseMinor = 1000;
        // A rate left from the old currency. It must go even though no USD rate is there to
        // replace it, or 1.1 would be applied to the wrong currency.
        d.rateToBase = "1.1";
        d.rateSource = ExchangeRate::Source::user;
        d.rateDate = day("2026-01-01");
    });
    edits(books).setCurrency(inReview, Currency::usd(), now(2));
    const auto document = books.document(inReview);
    EXPECT_EQ(document.rateToBase, std::nullopt);
    EXPECT_EQ(document.rateSource, std::nullopt);
    // The base total placed on the document by the setup is neither cleared nor converted by a
    // change made in review.
    EXPECT_EQ(document.totalBaseMinor, 1000);
}

// With no document date the lookup asks for 1 January 2000. The only rate is four days older and
// is accepted, and its own day is what gets stored.
TEST(CurrencyChange, an_undated_document_takes_the_rate_of_the_first_day_of_2000) {
    Books books;
    rate(books, Currency::usd(), Currency::eur(), "1999-12-28", "1.01");
    const auto id = books.add([](DocumentRecord& d) {
        d.currency = Currency::eur();
        d.totalMinor = 100;
    });
    edits(books).setCurrency(id, Currency::usd(), now());
    EXPECT_EQ(books.document(id).rateDate, day("1999-12-28"));
}

// The typed text is read the way people write numbers: a comma may mark the decimals and a space
// may group digits, so "1 085,5" is stored as 1085.5. Zero, a negative number, an empty text and
// anything that is not one number are refused, and the failure quotes the text as typed.
TEST(DocumentRate, a_typed_rate_is_the_document_own) {
    const struct {
        std::string typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"10,85", "10.85"},  {"1 085,5", "1085.5"},   {"0.000001", "0.000001"},
        {"0", std::nullopt}, {"-1", std::nullopt},    {"abc", std::nullopt},
        {"", std::nullopt},  {"1.2.3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Books books;
        const auto id = books.receipt("2026-10-03", 1000, Currency::usd());
        if (!c.stored) {
            EXPECT_EQ(failureOf([&] { edits(books).setDocumentRate(id, c.typed, now()); }),
                      Edits::Failure::unreadable("rate", c.typed));
            EXPECT_EQ(books.document(id).rateToBase, std::nullopt);
            EXPECT_EQ(rows(books, "event"), 0);
            continue;
        }
        edits(books).setDocumentRate(id, c.typed, now(3));
        const auto document = books.document(id);
        EXPECT_EQ(document.rateToBase, c.stored);
        EXPECT_EQ(document.rateSource, ExchangeRate::Source::document);
        // A typed rate has no day of its own, so it takes the document's date.
        EXPECT_EQ(document.rateDate, day("2026-10-03"));
        EXPECT_EQ(document.totalBaseMinor, std::nullopt); // in review
        EXPECT_EQ(document.updatedAt, now(3));
        const auto event = books.events().back();
        EXPECT_EQ(event.summary, "Rate for this document set to " + *c.stored + " (USD → EUR)");
        EXPECT_EQ(event.detailsJson, std::nullopt);
        // The change shows in the event only; no field row is written for a rate.
        EXPECT_EQ(rows(books, "field"), 0);
    }
}

TEST(DocumentRate, back_to_the_day_rate) {
    Books books;
    rate(books, Currency::usd(), Currency::eur(), "2026-10-02", "0.5");
    const auto id = books.receipt("2026-10-03", 1001, Currency::usd());
    // Given in review, where it is only stored. Approval then multiplies: 1001 times 0.9 is 900.9,
    // rounded to 901.
    edits(books).setDocumentRate(id, "0.9", now(1));
    approve(books, id);
    EXPECT_EQ(books.document(id).totalBaseMinor, 901);

    // No rate given means the day's rate. The document is approved by now, so its base total is
    // converted in the same call.
    edits(books).setDocumentRate(id, std::nullopt, now(2));
    auto document = books.document(id);
    EXPECT_EQ(document.rateToBase, "0.5");
    EXPECT_EQ(document.rateSource, ExchangeRate::Source::ecb);
    EXPECT_EQ(document.rateDate, day("2026-10-02"));
    EXPECT_EQ(document.totalBaseMinor, 500); // 500.5 to even
    EXPECT_EQ(books.events().back().summary, "Rate for this document back to the day's rate");

    // Without a rate in the book an approved document would keep base
    // amounts that no rate explains: refused.
    edits(books).setDocumentRate(id, "0.9", now(3));
    books.sql("DELETE FROM rate");
    const auto before = books.document(id);
    EXPECT_EQ(failureOf([&] { edits(books).setDocumentRate(id, std::nullopt, now(4)); }),
              Edits::Failure::rateMissing("USD on 2026-10-03"));
    EXPECT_EQ(books.document(id), before);

    // A document in review simply loses its rate.
    const auto inReview = books.receipt("2026-10-03", 1000, Currency::usd());
    edits(books).setDocumentRate(inReview, "0.9", now(5));
    // The book is still empty here. In review that is no reason to refuse: the three rate members
    // are cleared together and the event is written all the same.
    edits(books).setDocumentRate(inReview, std::nullopt, now(6));
    document = books.document(inReview);
    EXPECT_EQ(document.rateToBase, std::nullopt);
    EXPECT_EQ(document.rateSource, std::nullopt);
    EXPECT_EQ(document.rateDate, std::nullopt);
    EXPECT_EQ(books.events().back().summary, "Rate for this document back to the day's rate");
}

// A document without a currency has nothing to convert, and one in the business's own currency
// needs no conversion. In both cases the call returns quietly without an event, while an unknown
// document throws.
TEST(DocumentRate, writes_nothing_where_no_rate_belongs_and_says_when_the_document_is_gone) {
    Books books;
    const auto noCurrency = books.add([](DocumentRecord& d) { d.totalMinor = 100; });
    const auto inBase = books.receipt("2026-10-03", 100, Currency::eur());
    edits(books).setDocumentRate(noCurrency, "2", now());
    edits(books).setDocumentRate(inBase, "2", now());
    EXPECT_EQ(books.document(noCurrency).rateToBase, std::nullopt);
    EXPECT_EQ(books.document(inBase).rateToBase, std::nullopt);
    EXPECT_EQ(rows(books, "event"), 0);
    EXPECT_EQ(failureOf([&] { edits(books).setDocumentRate("nobody", "2", now()); }),
              Edits::Failure::notFound());
}

TEST(DocumentRate, a_frozen_document_names_its_period_by_the_fiscal_year) {
    // With a fiscal year that starts in April and periods of a quarter, 10 May 2026 falls in the
    // first quarter of 2026/27, the name the failure must carry.
    Books books(Currency::eur(), 4);
    // The setting's value is JSON, hence the inner quotes.
    books.setting("period_kind", "\"quarter\"");
    const auto id = books.receipt("2026-05-10", 100, Currency::usd());
    edits(books).setDocumentRate(id, "0.9", now());
    approve(books, id);
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {id});
    EXPECT_EQ(failureOf([&] { edits(books).setDocumentRate(id, "0.8", now()); }),
              Edits::Failure::closed("Q1 FY2026/27"));
    // This one is frozen without ever being approved, so it has no period to name and the failure
    // falls back to the localized general wording.
    const auto withoutPeriod = books.receipt("2026-05-10", 100, Currency::usd());
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {withoutPeriod});
    EXPECT_EQ(failureOf([&] { edits(books).setDocumentRate(withoutPeriod, "0.8", now()); }),
              Edits::Failure::closed(L("This period")));
    // A void that is not frozen still takes a rate.
    const auto voided = books.receipt("2026-05-11", 100, Currency::usd());
    edits(books).setDocumentRate(voided, "0.9", now());
    approve(books, voided);
    // Rejecting a document after its approval makes it a void.
    books.ledger().reject(voided, "wrong", now());
    edits(books).setDocumentRate(voided, "0.7", now());
    EXPECT_EQ(books.document(voided).rateToBase, "0.7");
    // 100 at the old rate of 0.9 is 90; converting again at 0.7 would have given 70.
    EXPECT_EQ(books.document(voided).totalBaseMinor, 90); // a void keeps its booked amounts
}

} // namespace edits_currency_test
} // namespace rz
