/*
 * Lays small invoice and receipt lines out on a page, lets AmountParser::find read the amounts,
 * and checks which currency those amounts and their fields end up with. The decideCurrency tests
 * build an Extraction whose fields carry a token's page and box, call the function, and read the
 * chosen currency, the "currency" field and the review reasons back from the same object. The
 * heading and misread-mark tests work one step earlier, on the tokens or lines themselves. The
 * conversion tests start from a currency already set, because minor units depend on it, and the
 * last test compares two fields by their printed marks.
 */
#include "extract/CurrencyDecision.h"

#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace currency_decision_test {

// Shared by the decideCurrency calls, so results differ only through the lines, the fields, the
// vendor and the text passed in. The "FR" in it yields no currency by itself: an unmarked "Total
// 79.35" without a vendor stays undecided below.
ExtractionContext context() {
    return ExtractionContext("Atlas", std::nullopt, "FR", std::nullopt, true, {}, {}, std::nullopt,
                             std::nullopt, *LocalDate::make(2025, 3, 1));
}

// The amounts of lines stacked on page 0, each line's first amount at hand as
// a candidate value, the way the amount stages make them.
struct Page {
    explicit Page(const std::vector<std::string>& texts)
        : amounts(AmountParser::find(fixtures::stacked(texts))) {}

    // The first amount of the line that holds `text`.
    const AmountToken& token(std::string_view text) const {
        // The search is a case-sensitive substring match and the first hit wins, so the text must
        // single out its line: "Total" does not match "Subtotal", but "D" would match a line
        // ending in "USD".
        for (const auto& token : amounts) {
            if (token.line->text.find(text) != std::string::npos) {
                return token;
            }
        }
        // ADD_FAILURE records the failure without leaving the function, which still has to return
        // a reference. The page therefore needs at least one amount, even when the wanted text is
        // absent.
        ADD_FAILURE() << "no amount on a line with " << text;
        return amounts.front();
    }

    // Page and box come from the token, which ties the field to its printed amount; the source is
    // the whole line, not just the figure. The initialisers have to follow the declaration order
    // of FieldValue, and members left out keep their defaults.
    FieldValue value(std::string_view text, std::string name = "") const {
        const AmountToken& found = token(text);
        return FieldValue{.name = std::move(name),
                          .text = found.plain(),
                          .confidence = 0.95,
                          .page = found.line->page,
                          .bbox = found.box(),
                          .source = found.line->text};
    }

    std::vector<AmountToken> amounts;
};

// The outcome in a form the case tables can compare. An undecided currency gives an empty code and
// confidence 0, which is why the undecided rows state 0.
struct Decided {
    std::optional<std::string> currency;
    double confidence = 0;
};

// Also checks that the two places holding the result agree: without a currency there must be no
// "currency" field, and with one the field's text must be its code. Tests that go through here get
// both checks for free.
Decided decided(const Extraction& extraction) {
    if (!extraction.currency) {
        EXPECT_FALSE(extraction.fields.contains("currency"));
        return {};
    }
    // at() throws if the field is missing, so a currency set without its field fails the test
    // instead of being compared with a fresh empty value.
    const FieldValue& field = extraction.fields.at("currency");
    EXPECT_EQ(field.text, extraction.currency->code());
    return {extraction.currency->code(), field.confidence};
}

TEST(DecideCurrency, takes_the_totals_own_currency_with_its_printed_amount_as_source) {
    // The dollar subtotal comes first on purpose: the total's own mark must win over an earlier
    // amount in another currency.
    const Page page({"Subtotal 100.00 USD", "Total EUR 120.00"});
    Extraction extraction("invoice");
    extraction.fields["total"] = page.value("Total EUR", "total");
    decideCurrency(extraction, page.amounts, context(), "");
    EXPECT_EQ(extraction.currency, Currency::eur());
    const FieldValue& field = extraction.fields.at("currency");
    // The whole value is compared, so members not listed must still have their defaults. The
    // source is the amount as printed, unlike the total's own source, which is its full line.
    EXPECT_EQ(field, (FieldValue{.name = "currency",
                                 .text = "EUR",
                                 .confidence = 0.97,
                                 .method = FieldValue::Method::parser,
                                 .page = extraction.fields["total"].page,
                                 .bbox = extraction.fields["total"].bbox,
                                 .source = page.token("Total EUR").raw}));
    // A dollar amount outside net, VAT and total does not make the amounts mixed.
    EXPECT_TRUE(extraction.reasons.empty());
}

TEST(DecideCurrency, lets_dollar_currencies_alone_vote_for_a_bare_dollar_total) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::string> currency;
        double confidence;
    };
    // In the first row the euro has two votes and CA$ one, yet CAD wins because a bare dollar
    // total counts only dollar currencies. Without any mark on the total the majority decides: MAD
    // has two votes against one for the euro. The two yen rows differ in the total's cents: 79.35
    // rules the yen out, while 1300.00 has only zeros after the point and leaves it possible.
    const std::vector<Case> cases = {
        {{"Total $ 50.00", "Item CA$ 20.00", "Fee 10.00 €", "Other 5.00 €"}, "CAD", 0.9},
        {{"Total 50.00", "Item 20.00 €", "Fee 10.00 MAD", "Other 5.00 MAD"}, "MAD", 0.9},
        // A tie goes to the currency voted for first.
        {{"Total 50.00", "Item 20.00 £", "Fee 10.00 MAD"}, "GBP", 0.9},
        {{"Total $ 50.00", "Fee 10.00 €"}, std::nullopt, 0},
        // A total with cents was never in yen: the sign is a misread "x".
        {{"Total 79.35", "500PKTS ¥ 1300 104.00"}, std::nullopt, 0},
        {{"Total 1300.00", "500PKTS ¥ 1300"}, "JPY", 0.9},
    };
    for (const auto& c : cases) {
        const Page page(c.lines);
        Extraction extraction("invoice");
        extraction.fields["total"] = page.value("Total", "total");
        decideCurrency(extraction, page.amounts, context(), "");
        const Decided result = decided(extraction);
        // The second line names the case in a failure message, so each row needs at least two
        // lines.
        EXPECT_EQ(result.currency, c.currency) << c.lines[1];
        EXPECT_DOUBLE_EQ(result.confidence, c.confidence) << c.lines[1];
    }
}

TEST(DecideCurrency, asks_the_vendors_country_only_for_bare_dollars) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"US", "USD"},
        {"CA", "CAD"},
        {"AU", "AUD"},
        {"FR", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [country, currency] : cases) {
        const Page page({"Total $ 50.00"});
        Extraction extraction("invoice");
        // A currency left from before must not survive. The row for FR ends undecided, which shows
        // the old value is cleared and not kept as a fallback.
        extraction.currency = Currency::gbp();
        extraction.fields["total"] = page.value("Total", "total");
        extraction.vendor = VendorInfo{.id = "v", .name = "Acme", .country = country};
        // The page text names MAD, which a bare dollar refuses, so the choice passes on to the
        // vendor's country. For US that gives USD at 0.9; for FR, whose currency is no dollar,
        // nothing.
        decideCurrency(extraction, page.amounts, context(), "amounts in MAD");
        const Decided result = decided(extraction);
        EXPECT_EQ(result.currency, currency) << country.value_or("none");
        if (currency) {
            EXPECT_DOUBLE_EQ(result.confidence, 0.9);
            // Even when the country settled the currency, the source stays the printed total.
            EXPECT_EQ(extraction.fields["currency"].source, page.token("Total").raw);
        }
    }

    // Figures without any mark are in the currency of the vendor's country,
    // less surely; the vendor's country says more than the page's.
    const Page plain({"Total 50.00"});
    Extraction noDollar("invoice");
    noDollar.fields["total"] = plain.value("Total", "total");
    noDollar.vendor = VendorInfo{.id = "v", .name = "Acme", .country = "US"};
    // The last argument is the page's country. GB would point to pounds, so getting USD shows that
    // the vendor's country was asked first.
    decideCurrency(noDollar, plain.amounts, context(), "", "GB");
    EXPECT_EQ(decided(noDollar).currency, "USD");
    EXPECT_DOUBLE_EQ(decided(noDollar).confidence, 0.85);
}

TEST(DecideCurrency, reads_currency_words_of_the_amount_lines_before_those_of_the_page) {
    struct Case {
        std::vector<std::string> lines;
        std::string pageText;
        std::optional<std::string> vendorCountry;
        std::optional<std::string> currency;
        double confidence;
    };
    // The order of the steps decides, not the confidence: in the last row CAD from the page text
    // at 0.88 beats the US vendor, who would have given 0.9. In the row before it MAD is refused
    // for a bare dollar, and only then does the vendor's country give USD.
    const std::vector<Case> cases = {
        {{"Total 1 200,00"}, "Montants exprimés en MAD", std::nullopt, "MAD", 0.88},
        // The words of the amounts' own lines come first.
        {{"Total 1 200,00 amounts in GBP"}, "Montants exprimés en MAD", std::nullopt, "GBP", 0.88},
        // A bare dollar refuses words that name no dollar, and the text words
        // are not tried after refused line words.
        {{"Total $ 50.00 amounts in GBP"}, "amounts in CAD", std::nullopt, std::nullopt, 0},
        {{"Total $ 50.00"}, "Montants exprimés en MAD", "US", "USD", 0.9},
        {{"Total $ 50.00"}, "amounts in CAD", "US", "CAD", 0.88},
    };
    for (const auto& c : cases) {
        const Page page(c.lines);
        Extraction extraction("invoice");
        extraction.fields["total"] = page.value("Total", "total");
        // Without a country the vendor stays unset altogether, so only words can settle those
        // rows.
        if (c.vendorCountry) {
            extraction.vendor = VendorInfo{.id = "v", .name = "Acme", .country = c.vendorCountry};
        }
        decideCurrency(extraction, page.amounts, context(), c.pageText);
        const Decided result = decided(extraction);
        EXPECT_EQ(result.currency, c.currency) << c.lines[0] << " / " << c.pageText;
        EXPECT_DOUBLE_EQ(result.confidence, c.confidence) << c.lines[0] << " / " << c.pageText;
    }
}

TEST(DecideCurrency, flags_amount_fields_printed_in_different_currencies) {
    // The VAT line comes first and is in euros, but the currency still follows the total. The net
    // has no mark and so conflicts with neither.
    const Page page({"VAT 20.00 €", "Total 120.00 USD", "Net 100.00"});
    Extraction extraction("invoice");
    extraction.fields["total"] = page.value("Total", "total");
    extraction.fields["vat"] = page.value("VAT", "vat");
    extraction.fields["net"] = page.value("Net", "net");
    decideCurrency(extraction, page.amounts, context(), "");
    EXPECT_EQ(extraction.currency, Currency::usd());
    // Comparing the whole list means exactly one reason, and one that names no field and carries
    // no arguments, since the conflict lies between fields.
    EXPECT_EQ(extraction.reasons, (std::vector<ReviewReason>{
                                      {.code = "MIXED_CURRENCY",
                                       .text = "Line items and total use different currencies."}}));

    // A field without a printed token adds no currency of its own.
    Extraction oneCurrency("invoice");
    oneCurrency.fields["total"] = page.value("Total", "total");
    // The euro VAT line is still among the page's amounts, but this field has no page or box
    // leading to it. A conflict is thus judged by the fields' own tokens and not by everything
    // printed on the page.
    oneCurrency.fields["vat"] = FieldValue{.name = "vat", .text = "20"};
    decideCurrency(oneCurrency, page.amounts, context(), "");
    EXPECT_TRUE(oneCurrency.reasons.empty());
}

TEST(DecideCurrency, without_a_total_uses_the_code_as_source_and_no_position) {
    const Page page({"Item 10.00 MAD", "Item 12.00 MAD"});
    Extraction extraction("receipt");
    // There is no total to start from, so the two item amounts vote. Leaving page and box out of
    // the expected value asserts that they stay unset.
    decideCurrency(extraction, page.amounts, context(), "");
    EXPECT_EQ(extraction.fields.at("currency"), (FieldValue{.name = "currency",
                                                            .text = "MAD",
                                                            .confidence = 0.9,
                                                            .method = FieldValue::Method::parser,
                                                            .source = "MAD"}));
}

// Sets the currency directly, so that conversion is tested apart from the decision. When a page is
// given, the text is ignored and the total is tied to its printed amount; otherwise the total has
// no position and matches no token.
Extraction withTotal(const std::string& text, Currency currency, const Page* page = nullptr) {
    Extraction extraction("invoice");
    extraction.currency = currency;
    extraction.fields["total"] = page
                                     ? page->value("Total", "total")
                                     : FieldValue{.name = "total", .text = text, .confidence = 0.9};
    return extraction;
}

// A receipt prints its currency once, in a label or over a column: the
// amounts without a mark of their own take it.
TEST(HeadedCurrencies, a_label_or_a_column_heading_names_the_currency_of_its_amounts) {
    using fixtures::exLine;
    using fixtures::rowBox;
    // The row and x place each piece, so a case can set a heading and its amounts in columns. The
    // last argument must differ between the pieces of a case; row 1 at x 40 gives 50, and so would
    // row 0 at x 50.
    const auto at = [](int row, const std::string& text, double x = 40) {
        return exLine(text, rowBox(row, text, x), 0, row * 10 + static_cast<int>(x));
    };
    // How far a heading reaches depends on its form: one in parentheses on row 0 still covers an
    // amount on row 9, while a bare code covers row 1 but no longer row 5. A heading fills in only
    // what an amount leaves open, so "USD 12.00" under "Amount (EUR)" stays in dollars.
    const struct {
        std::string name;
        std::vector<ExLine> lines;
        std::string amount; // the raw text of the amount looked at
        std::optional<std::string> currency;
        // True only for the bare dollar under a ringgit heading. Under "Amount (SGD)" the flag has
        // to be gone, because the heading settles which dollar is meant.
        bool dollarAmbiguous = false;
    } cases[] = {
        {"a sign in parentheses in the label", {at(0, "Total (RM) : 332.30")}, "332.30", "MYR"},
        {"a sign inside the label", {at(0, "Total RM Including GST 6% 538.00")}, "538.00", "MYR"},
        {"a code ending the label", {at(0, "Total EUR: 120,00")}, "120,00", "EUR"},
        {"the label level with an amount alone in its column",
         {at(0, "TOTAL RM"), at(0, "28.60", 300)},
         "28.60",
         "MYR"},
        {"a heading in parentheses far above the column",
         {at(0, "ITEM QTY AMOUNT(RM)", 120), at(1, "Nasi lemak 1 x"), at(1, "4.50", 234),
          at(9, "Teh tarik 2 x"), at(9, "5.20", 234)},
         "5.20",
         "MYR"},
        {"a bare code heading the column just above",
         {at(0, "Price EUR", 300), at(1, "12.50", 300)},
         "12.50",
         "EUR"},
        {"a bare code heading a column far above is too far to tell",
         {at(0, "Price EUR", 300), at(1, "Item a"), at(5, "12.50", 300)},
         "12.50",
         std::nullopt},
        {"a heading over another column",
         {at(0, "Weight (kg) Price (GBP)", 40), at(1, "2.50", 40), at(1, "7.99", 154)},
         "2.50",
         std::nullopt},
        {"an amount's own mark stays",
         {at(0, "Amount (EUR)", 300), at(1, "USD 12.00", 300)},
         "12.00",
         "USD"},
        {"a bare dollar under a heading naming no dollar stays a bare dollar",
         {at(0, "Amount (RM)", 300), at(1, "$12.00", 300)},
         "12.00",
         std::nullopt,
         true},
        {"a bare dollar under a dollar's code is that dollar",
         {at(0, "Amount (SGD)", 300), at(1, "$12.00", 300)},
         "12.00",
         "SGD"},
        {"a sign of small letters counts only in parentheses",
         {at(0, "Length 6 Ft each 12.50")},
         "12.50",
         std::nullopt},
        {"in parentheses it does", {at(0, "Total (Ft) 3 400,00")}, "3 400,00", "HUF"},
        {"a code joined to a reference is none",
         {at(0, "Ref EUR-2024 12.50")},
         "12.50",
         std::nullopt},
        {"a label naming two currencies names none",
         {at(0, "Prices EUR GBP ok 12.50")},
         "12.50",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AmountToken> amounts = AmountParser::find(c.lines);
        applyHeadedCurrencies(amounts, c.lines);
        // The raw text holds the figure without its mark, so "USD 12.00" is looked up as "12.00".
        // It also picks 538.00 on the line that prints a 6% rate as well.
        const auto found =
            std::find_if(amounts.begin(), amounts.end(),
                         [&](const AmountToken& token) { return token.raw == c.amount; });
        // The checks below dereference the iterator, so a missing amount has to end the test here.
        ASSERT_NE(found, amounts.end());
        EXPECT_EQ(found->currency ? std::optional(found->currency->code()) : std::nullopt,
                  c.currency);
        EXPECT_EQ(found->dollarAmbiguous, c.dollarAmbiguous);
    }
}

TEST(MisreadMarks, a_mark_of_capitals_one_m_misread_is_mended_where_the_page_names_its_currency) {
    // A misread mark needs support from the page: RH41.45 and RN8.55 both become RM and back each
    // other up, and a single RH is mended when RM stands elsewhere, even only in a heading.
    // Without support the figure stays but has no currency, written "-". FM1.00 and RH 3 are
    // missing from the expected lists because they yield no amount at all.
    const struct {
        std::vector<std::string> lines;
        // Each amount with its currency code after the mend.
        std::vector<std::string> amounts;
    } cases[] = {
        {{"SUBTOTAL RH41.45", "CHANGE RN8.55"}, {"41.45 MYR", "8.55 MYR"}},
        {{"Prepay RM 10.00", "TOTAL RH 23.00"}, {"10.00 MYR", "23.00 MYR"}},
        {{"ITEM AMOUNT(RM)", "TOTAL RN23.00"}, {"23.00 MYR"}},
        {{"Total HAD 120.00", "Montants en MAD 120.00"}, {"120.00 MAD", "120.00 MAD"}},
        // Once, and nothing else on the page names the currency: no mend.
        {{"TOTAL RH 23.00"}, {"23.00 -"}},
        {{"Prepay RM 10.00", "TOTAL RH23.00"}, {"10.00 MYR", "23.00 MYR"}},
        // Only an H or an N read for an M; marks that are currencies stay.
        {{"Prepay RM 10.00", "Paid FM1.00"}, {"10.00 MYR"}},
        {{"Prepay RM 10.00", "NOK 12.00", "NAD 3.00"}, {"10.00 MYR", "12.00 NOK", "3.00 NAD"}},
        // Capitals before a figure without cents are not taken for a mark.
        {{"Prepay RM 10.00", "JLN 2, TAMAN RH 3"}, {"10.00 MYR"}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = fixtures::stacked(c.lines);
        std::vector<AmountToken> amounts = AmountParser::find(lines);
        // The result is empty when nothing was mended. Otherwise the lines must be parsed again,
        // since letters joined to a figure can keep it from being read as an amount until they are
        // put right.
        if (const auto mended = misreadMarksMended(lines, amounts)) {
            amounts = AmountParser::find(*mended);
        }
        std::vector<std::string> read;
        for (const AmountToken& token : amounts) {
            // Joining figure and code lets one comparison check the number of amounts, their order
            // and their currencies.
            read.push_back(token.raw + " " + (token.currency ? token.currency->code() : "-"));
        }
        EXPECT_EQ(read, c.amounts) << c.lines.back();
    }
}

TEST(MisreadMarks, the_riyal_sign_misread_twice_beside_figures_on_an_arabic_scan_is_the_riyal) {
    // The misreadings need not be alike to support each other: "ue.)" and "ye.)" count as two. The
    // mend needs Arabic on the page, a recognised page, and either a second misread sign or the
    // riyal named elsewhere; the later rows take these away one at a time.
    const struct {
        std::vector<std::string> lines;
        bool recognised;
        std::vector<std::string> amounts;
    } cases[] = {
        {{"المجموع بدون ضريبة", "ue.) 1,600.50", "ye.) 240.08"},
         true,
         {"1,600.50 SAR", "240.08 SAR"}},
        {{"الإجمالي 870.55 رر.س", "757.00 uw.)"}, true, {"870.55 SAR", "757.00 SAR"}},
        {{"الإجمالي 29.00 ردس", "رأس المال 100,000 ررس"}, true, {"29.00 SAR", "100,000 SAR"}},
        // Once, with nothing else naming the riyal; once where it is named.
        {{"الإجمالي", "Lu.) 172.80"}, true, {"172.80 -"}},
        {{"الإجمالي 29.00 ر.س", "Lu.) 172.80"}, true, {"29.00 SAR", "172.80 SAR"}},
        // A page without Arabic, a text layer, or letters in brackets.
        {{"TOTAL", "ue.) 1,600.50", "ye.) 240.08"}, true, {"1,600.50 -", "240.08 -"}},
        {{"المجموع", "ue.) 1,600.50", "ye.) 240.08"}, false, {"1,600.50 -", "240.08 -"}},
        {{"المجموع", "(ue.) 1,600.50", "(ye) 240.08"}, true, {"1,600.50 -", "240.08 -"}},
        // A letter and a bracket alone are too short to stand for the sign.
        {{"المجموع", "W) 1,600.50", "u) 240.08"}, true, {"1,600.50 -", "240.08 -"}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = fixtures::stacked(c.lines);
        std::vector<AmountToken> amounts = AmountParser::find(lines);
        // Holds the numbers of the pages whose text was recognised from an image. The stacked
        // lines are on page 0, so an empty set makes the same lines count as a text layer.
        const std::set<std::int64_t> recognised =
            c.recognised ? std::set<std::int64_t>{0} : std::set<std::int64_t>{};
        if (const auto mended = riyalSignsMended(lines, amounts, recognised)) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // A mend has to keep each line's length in bytes, so that positions within the
                // line still hold. Pasting in the sign would not do: "ر.س" takes five bytes in
                // UTF-8, while "ue.)" has four.
                EXPECT_EQ((*mended)[i].text.size(), lines[i].text.size());
            }
            amounts = AmountParser::find(*mended);
        }
        std::vector<std::string> read;
        for (const AmountToken& token : amounts) {
            read.push_back(token.raw + " " + (token.currency ? token.currency->code() : "-"));
        }
        EXPECT_EQ(read, c.amounts) << c.lines.back();
    }
}

TEST(ConvertAmounts, sets_minor_units_and_rounds_extra_decimals_half_to_even) {
    struct Case {
        std::string text;
        std::string currency;
        std::optional<std::int64_t> minor;
        std::string after;
    };
    // Exact halves go to the even neighbour: 12.345 is 1234.5 cents and gives 1234, 12.355 is
    // 1235.5 and gives 1236. The text is rewritten only when it has more decimals than the
    // currency, so "12.5" stays as it is although its minor value is 1250. Text that is no number,
    // or one too large for 64 bits, such as the twenty nines, leaves the minor value unset and the
    // text untouched.
    const std::vector<Case> cases = {
        {"120", "EUR", 12000, "120"},
        {"12.5", "EUR", 1250, "12.5"},
        {"-12.50", "EUR", -1250, "-12.50"},
        {"12.345", "EUR", 1234, "12.34"},
        {"12.355", "EUR", 1236, "12.36"},
        {"-12.345", "EUR", -1234, "-12.34"},
        {"1200", "JPY", 1200, "1200"},
        {"1200.5", "JPY", 1200, "1200"},
        {"3.1415", "KWD", 3142, "3.142"},
        {"3.125", "KWD", 3125, "3.125"},
        {"abc", "EUR", std::nullopt, "abc"},
        {"", "EUR", std::nullopt, ""},
        {"99999999999999999999", "EUR", std::nullopt, "99999999999999999999"},
    };
    for (const auto& c : cases) {
        auto extraction = withTotal(c.text, *Currency::fromCode(c.currency));
        // No printed amounts are passed, so surplus decimals are rounded without a reason being
        // raised, even for 1200.5 yen.
        convertAmounts(extraction, {});
        EXPECT_EQ(extraction.fields["total"].minor, c.minor) << c.text << " " << c.currency;
        EXPECT_EQ(extraction.fields["total"].text, c.after) << c.text << " " << c.currency;
        EXPECT_TRUE(extraction.reasons.empty()) << c.text;
    }
}

TEST(ConvertAmounts, flags_printed_decimals_the_currency_does_not_have) {
    // Both figures are whole yen, but only the total is printed with decimals. It still converts
    // to 1200 and gets a reason; the net raises none.
    const Page page({"Total 1,200.00", "Net 1,000 ¥"});
    auto extraction = withTotal("", *Currency::fromCode("JPY"), &page);
    extraction.fields["net"] = page.value("Net", "net");
    convertAmounts(extraction, page.amounts);
    EXPECT_EQ(extraction.fields["total"].minor, 1200);
    EXPECT_EQ(extraction.fields["total"].text, "1200");
    EXPECT_EQ(extraction.fields["net"].minor, 1000);
    EXPECT_EQ(extraction.reasons,
              (std::vector<ReviewReason>{
                  {.code = "AMOUNT_DECIMALS_MISMATCH",
                   .text = "Decimals don't fit JPY.",
                   .field = "total",
                   .args = std::map<std::string, std::string>{{"currency", "JPY"}}}}));

    auto undecided = withTotal("", Currency::eur(), &page);
    // Without a currency the number of decimals is unknown, so no minor value may be set. The
    // helper insists on a currency, hence the reset afterwards.
    undecided.currency = std::nullopt;
    convertAmounts(undecided, page.amounts);
    EXPECT_EQ(undecided.fields["total"].minor, std::nullopt);
}

TEST(SameCurrency, refuses_only_what_the_printed_marks_show_to_differ) {
    const Page page(
        {"A 10.00 USD", "B $ 10.00", "C 10.00 €", "D 10.00", "E 10.00 CA$", "F 10.00 €"});
    struct Case {
        std::string value;
        std::optional<std::string> other;
        bool same;
    };
    // An unmarked amount fits any other and a bare dollar fits any dollar currency, so the
    // relation does not carry over: B fits D and D fits C, yet B and C differ. Fields must
    // therefore be compared pair by pair, not grouped through a shared partner.
    const std::vector<Case> cases = {
        {"A", "B", true}, {"B", "A", true},          {"C", "B", false}, {"B", "C", false},
        {"C", "D", true}, {"D", "B", true},          {"A", "C", false}, {"C", "F", true},
        {"E", "B", true}, {"A", std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The added space keeps the label apart from the marks: a plain "D" would be found first
        // in "A 10.00 USD".
        const FieldValue value = page.value(c.value + " ");
        const std::optional<FieldValue> other =
            c.other ? std::optional(page.value(*c.other + " ")) : std::nullopt;
        // A null pointer stands for no second field, which leaves nothing to differ from and
        // counts as the same currency.
        EXPECT_EQ(sameCurrency(value, other ? &*other : nullptr, page.amounts), c.same)
            << c.value << " " << c.other.value_or("none");
    }
    // Has neither page nor box, so no printed mark can be found for it, and an unknown mark must
    // not count as a difference, even beside a euro amount.
    const FieldValue unplaced{.name = "vat", .text = "10"};
    const FieldValue euro = page.value("C ");
    EXPECT_TRUE(sameCurrency(unplaced, &euro, page.amounts));
    EXPECT_TRUE(sameCurrency(unplaced, &unplaced, page.amounts));
}

} // namespace currency_decision_test
} // namespace rz::Extractor
