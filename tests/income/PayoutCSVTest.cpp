/*
 * Pins down how a payout export becomes a list of lines, from the raw text up to the sums. The
 * lower steps are tested alone first: splitting text into cells, deciding between day first and
 * month first, and reading one date. Whole files then go through `parse`, which has to recognise
 * the provider by its headers or first cell, drop rows that are no income and bring amounts to
 * minor units. The last test fills the lines by hand to reach ties and overflow in the queries.
 */
#include "income/PayoutCSV.h"

#include <gtest/gtest.h>

namespace rz {
namespace payout_csv_test {

using Line = PayoutCSV::Line;
using Table = std::vector<std::vector<std::string>>;

LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// The header row is part of the table, and a record may have fewer cells than the header, as in
// the tab case. An empty text gives an empty table, which is not the same as the missing result
// for a text with too many records.
TEST(PayoutCSVTable, the_dialect_follows_the_first_line) {
    struct Case {
        std::string text;
        Table expected;
    };
    const Case cases[] = {
        // Six semicolons beat two commas inside a quoted header cell.
        {"a;\"b,c,d\";e;f;g;h;i\n1;2;3;4;5;6;7",
         {{"a", "b,c,d", "e", "f", "g", "h", "i"}, {"1", "2", "3", "4", "5", "6", "7"}}},
        // As many commas as semicolons: the comma.
        {"a,b;c\n1,2;3", {{"a", "b;c"}, {"1", "2;3"}}},
        {"a\tb,c\tx\n1\t2", {{"a", "b,c", "x"}, {"1", "2"}}},
        {"abc\nd", {{"abc"}, {"d"}}},
        // CR LF, a lone CR and blank lines end records alike.
        {"a,b\r\n1,2\r3,4\n\n\r\n5,6", {{"a", "b"}, {"1", "2"}, {"3", "4"}, {"5", "6"}}},
        // Quoted cells keep separators, line breaks and doubled quotes.
        {"a,b\n\"x, \"\"y\"\"\r\nz\",2", {{"a", "b"}, {"x, \"y\"\r\nz", "2"}}},
        // A quote inside an unquoted cell opens a quoted stretch.
        {"a,b\nab\"c,d\"e,f", {{"a", "b"}, {"abc,de", "f"}}},
        // A line of commas is a record of empty cells; spaces stay.
        {"a,b\n,\n  , ", {{"a", "b"}, {"", ""}, {"  ", " "}}},
        // A quote still open at the end loses its record.
        {"a,b\n1,2\n\"open,3", {{"a", "b"}, {"1", "2"}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PayoutCSV::table(c.text), c.expected) << c.text;
    }
}

TEST(PayoutCSVDates, the_day_first_decision_and_the_date_cells) {
    using Cells = std::vector<std::string>;
    // A first number above 12 can only be a day, so 13/04 settles the order for the ambiguous
    // 03/04 too.
    EXPECT_TRUE(PayoutCSV::dayFirst(Cells{"03/04/2024", "13/04/2024"}));
    // With nothing to decide it, day first is assumed.
    EXPECT_TRUE(PayoutCSV::dayFirst(Cells{"03/04/2024"}));
    // Here the second number is 13, which cannot be a month, so the month comes first.
    EXPECT_FALSE(PayoutCSV::dayFirst(Cells{"03/04/2024", "04/13/2024"}));
    // When cells contradict each other, day first wins.
    EXPECT_TRUE(PayoutCSV::dayFirst(Cells{"13/04/2024", "04/13/2024"}));
    EXPECT_TRUE(PayoutCSV::dayFirst(Cells{"2024-04-13", "Mar 15, 2024"}));
    // Signs and dots do not keep a cell from being read as three numbers, so the 13 in second
    // place counts, while the ISO cell decides nothing.
    EXPECT_FALSE(PayoutCSV::dayFirst(Cells{"2024-04-13", "+04.+13.24"}));

    struct Case {
        const char* cell;
        bool dayFirst;
        std::optional<LocalDate> expected;
    };
    // ISO dates are read alike under both flags, and a time after the date is ignored. Two-digit
    // years land in the 2000s, so 99 is 2099. The flag is binding: 13/04 read month first gives no
    // date instead of being tried the other way round, and a day that does not exist, such as 31
    // February, gives none either.
    const Case cases[] = {
        {"2024-03-15 10:22:01", false, day("2024-03-15")},
        {"2024-03-15T10:22:01Z", true, day("2024-03-15")},
        {"15/03/24", true, day("2024-03-15")},
        {"03.15.99", false, day("2099-03-15")},
        {"15-03-2024 08:00", true, day("2024-03-15")},
        {"13/04/2024", false, std::nullopt},
        {"31/02/2024", true, std::nullopt},
        {"Mar 15, 2024", true, std::nullopt},
        {"2024/03/15", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PayoutCSV::date(c.cell, c.dayFirst), c.expected) << c.cell;
    }
}

std::optional<PayoutCSV> parsed(const std::string& text) {
    return PayoutCSV::parse(text);
}

TEST(PayoutCSVLayouts, paypal_rows_with_refunds_fees_and_skipped_kinds) {
    // The file starts with a byte order mark, which must not spoil the first header. The row of
    // 13/04 makes the whole file day first, so 03/04 is 3 April.
    const auto csv = parsed(
        "\xEF\xBB\xBF\"Date\",\"Time\",\"Name\",\"Type\",\"Currency\",\"Gross\",\"Fee\",\"Net\","
        "\"Transaction ID\",\"Invoice Number\"\r\n"
        "03/04/2024,10:00,Atelier Sud,Express Checkout Payment,EUR,50.00,-1.75,48.25,1A,F-12\r\n"
        "13/04/2024,10:00,Atelier Sud,Payment Refund,EUR,-50.00,0.00,-50.00,1B,F-12\r\n"
        "14/04/2024,10:00,,Payment Refund,EUR,50.00,0.00,,1C,\r\n"
        "15/04/2024,10:00,,Payout,EUR,-48.25,,-48.25,1D,\r\n"
        "16/04/2024,10:00,,General Currency Conversion,USD,10.00,,10.00,1E,\r\n"
        "17/04/2024,10:00,Client,Payment,EUR,,1.75,48.25,1F,\r\n"
        "18/04/2024,10:00,Client,Payment,XXY,20,1.75,abc,1G,\r\n");
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->provider, PayoutRecord::Provider::paypal);
    EXPECT_EQ(csv->providerName, "PayPal");
    const auto eur = Currency::eur();
    // The fields are date, currency, gross, fee, net, refund and description. A refund has gross 0
    // and its amount as both fee and refund, whichever sign the file gave it. The payment without
    // a gross gets net plus fee, 4825 + 175 = 5000. The payout, the conversion and the last row,
    // whose amounts cannot be read, leave no line.
    const std::vector<Line> expected{
        {day("2024-04-03"), eur, 5000, 175, 4825, 0, "F-12 \u00B7 Atelier Sud"},
        {day("2024-04-13"), eur, 0, 5000, -5000, 5000, "F-12 \u00B7 Atelier Sud"},
        {day("2024-04-14"), eur, 0, 5000, -5000, 5000, ""},
        {day("2024-04-17"), eur, 5000, 175, 4825, 0, "Client"},
    };
    EXPECT_EQ(csv->lines, expected);
    EXPECT_EQ(csv->currency(), eur);
    EXPECT_FALSE(csv->mixesCurrencies());
    // Refunds count among the fees, so the sum is 10350, of which 10000 are refunds.
    EXPECT_EQ(csv->fees(eur), 175 + 5000 + 5000 + 175);
    EXPECT_EQ(csv->refunds(eur), 10000);
    EXPECT_EQ(csv->firstDate(), day("2024-04-03"));
    // The dropped rows of 15, 16 and 18 April have no say in the date range.
    EXPECT_EQ(csv->lastDate(), day("2024-04-17"));
}

TEST(PayoutCSVLayouts, stripe_and_wise_exports_are_recognised_by_their_headers) {
    // A payout list: dates from the arrival column, a payout row read as any.
    const auto stripe = parsed("id,Amount,Fee,Net,Currency,Created (UTC),Arrival Date (UTC),"
                               "Description,reporting_category\n"
                               "po_1,-120.00,0.00,-120.00,eur,2024-03-01 10:00,2024-03-04,,payout\n"
                               "po_2,1000,0.00,,usd,2024-03-01,2024-03-05,Week 9,payout\n");
    ASSERT_TRUE(stripe);
    EXPECT_EQ(stripe->provider, PayoutRecord::Provider::stripe);
    ASSERT_EQ(stripe->lines.size(), 1u); // "1000" has no decimals and there is no net
    // The negative amount is turned into a refund of 12000, and the date is the arrival on 4
    // March, not the creation on 1 March.
    EXPECT_EQ(stripe->lines[0],
              (Line{day("2024-03-04"), Currency::eur(), 0, 12000, -12000, 12000, ""}));

    // Recognised by a first cell "po_…" alone, untrimmed and in its case.
    EXPECT_TRUE(parsed("id,amount\npo_1Nc3,10.00\n"));
    EXPECT_FALSE(parsed("id,amount\n po_1Nc3,10.00\n"));
    EXPECT_FALSE(parsed("id,amount\nPO_1Nc3,10.00\n"));
    // "transaction id" and "gross" without "net" is no PayPal file.
    EXPECT_FALSE(parsed("Transaction ID,Gross\nx,10.00\n"));

    // The semicolon separates cells here, which leaves the comma free as decimal sign: 1.250,00 is
    // 125000 minor units.
    const auto wise = parsed("TransferWise ID;Date;Amount;Currency;Description;Total fees\n"
                             "T1;15-03-2024;1.250,00;EUR;Invoice F-3;2,50\n"
                             "T2;16-03-2024;-120,00;EUR;Card;0,00\n"
                             "T3;17-03-2024;10,00;JPX;Other;0,00\n");
    ASSERT_TRUE(wise);
    EXPECT_EQ(wise->provider, PayoutRecord::Provider::other);
    EXPECT_EQ(wise->providerName, "Wise");
    // The outgoing card row T2 is dropped; T1 and T3 remain.
    ASSERT_EQ(wise->lines.size(), 2u);
    // The file has no net column, so the net is 125000 - 250 = 124750.
    EXPECT_EQ(wise->lines[0],
              (Line{day("2024-03-15"), Currency::eur(), 125000, 250, 124750, 0, "Invoice F-3"}));
    // A code outside the table: two decimals, no currency, counted nowhere.
    EXPECT_EQ(wise->lines[1].currency, std::nullopt);
    EXPECT_EQ(wise->lines[1].gross, 1000);
    EXPECT_EQ(wise->currency(), Currency::eur());
}

TEST(PayoutCSVLayouts, files_that_are_no_payout_export_yield_nothing) {
    // The texts fail for different reasons: no content, a header without rows, unknown headers, no
    // amount column, nothing but transfers out, and amounts that are empty or lack decimals. A
    // recognised provider is therefore not enough; at least one line must remain.
    for (const std::string& text : {
             std::string(),
             std::string("Transaction ID,Gross,Net\n"),
             std::string("Date,Amount,Memo\n2024-03-01,10.00,x\n"),
             std::string("wise id,date,memo\nW1,2024-03-01,x\n"),
             std::string("wise id,type,amount\nW1,Withdrawal,10.00\nW2,Transfer to bank,5.00\n"),
             std::string("wise id,amount\nW1,\nW2,100\n"),
         }) {
        EXPECT_FALSE(parsed(text)) << text;
    }
    // Too large to be an export: not read at all.
    std::string huge = "wise id,amount\n";
    // The header comes on top of `maxBytes` spaces, so the text is over the limit by just the
    // length of the header.
    huge.append(PayoutCSV::maxBytes, ' ');
    EXPECT_FALSE(parsed(huge));
    std::string many = "a\n";
    // The loop adds one record more than `maxRecords`, and the header is a further one. Such a
    // table is refused as a whole, not cut off.
    for (std::size_t i = 0; i <= PayoutCSV::maxRecords; ++i) {
        many += "1\n";
    }
    EXPECT_FALSE(PayoutCSV::table(many));
}

TEST(PayoutCSVQueries, mixed_currencies_tie_to_the_first_code) {
    PayoutCSV csv;
    // Three lines each, with USD first in the list, so EUR can win only by the order of the codes.
    for (const char* code : {"USD", "EUR", "USD", "EUR", "EUR", "USD"}) {
        csv.lines.push_back(Line{std::nullopt, Currency::fromCode(code), 100, 1, 99, 0, ""});
    }
    EXPECT_EQ(csv.currency(), Currency::eur());
    EXPECT_TRUE(csv.mixesCurrencies());
    // Only the three USD lines count, with a fee of 1 each.
    EXPECT_EQ(csv.fees(Currency::usd()), 3);
    csv.lines.push_back(
        Line{std::nullopt, Currency::usd(), 0, std::numeric_limits<std::int64_t>::max(), 0, 0, ""});
    EXPECT_EQ(csv.fees(Currency::usd()), std::nullopt); // beyond 64 bits: no sum
    // Without lines there is neither a currency nor a mixture.
    EXPECT_EQ(PayoutCSV{}.currency(), std::nullopt);
    EXPECT_FALSE(PayoutCSV{}.mixesCurrencies());
}

} // namespace payout_csv_test
} // namespace rz
