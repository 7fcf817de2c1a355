/*
 * Tests how the readings of a page become the fields of an invoice or receipt: which candidate is
 * filed and at what confidence, which labels announce an amount or a date, and how recognised
 * words are sorted into lines and rows. The early tests call a single step on hand-made values.
 * The larger ones build a TextDocument from texts and boxes, pass it to extract with an
 * ExtractionContext, and compare the normalised text of the fields, such as 2903.7 or 2025-07-19.
 * Label tests place whole rows through the fixtures, while layout tests set the left edge of each
 * word themselves. Each test builds its own data, so none depends on another having run.
 */
#include "extract/Extractor.h"

#include "extract/DateCandidates.h"
#include "extract/LineFixtures.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace extractor_test {

// The name stays empty so that a test can see whether filing fills it in. The default page of 1 is
// the one expected again in the review reason.
FieldValue candidate(std::string text, double confidence,
                     FieldValue::Method method = FieldValue::Method::parser,
                     std::optional<std::int64_t> page = 1) {
    return FieldValue{.name = "",
                      .text = std::move(text),
                      .confidence = confidence,
                      .method = method,
                      .page = page};
}

// A runner-up that comes close costs the winner confidence, and a very close one also asks for a
// review. The winner's text is filed either way.
TEST(FileCandidates, judges_the_runner_up_by_its_distance_and_method) {
    struct Case {
        double first;
        double second;
        FieldValue::Method secondMethod;
        bool ambiguous;
        double filed;
    };
    const auto parser = FieldValue::Method::parser;
    // Against 0.9, runners-up of 0.87 and 0.85 are ambiguous; 0.82 and 0.8 are not, but still take
    // 0.15 off; 0.79 leaves 0.9 whole. The rows starting from 0.94 end at 0.79, which shows a
    // deduction of 0.15 and not a cap at 0.75. In the last row the runner-up is only 0.02 behind
    // but comes from another method: the deduction stays and the ambiguity goes.
    const std::vector<Case> cases = {
        {0.9, 0.87, parser, true, 0.75},   {0.9, 0.85, parser, true, 0.75},
        {0.9, 0.82, parser, false, 0.75},  {0.9, 0.8, parser, false, 0.75},
        {0.9, 0.79, parser, false, 0.9},   {0.94, 0.91, parser, true, 0.79},
        {0.94, 0.86, parser, false, 0.79}, {0.9, 0.88, FieldValue::Method::rule, false, 0.75},
    };
    for (const auto& c : cases) {
        Extraction extraction("invoice");
        // The distances sit on rounding edges. In doubles 0.9 - 0.85 comes out slightly above
        // 0.05, so a limit of 0.05 compared without a tolerance would lose the second row's
        // ambiguity.
        fileCandidates(extraction, {{"doc_number",
                                     {candidate("A-100", c.first),
                                      candidate("B-200", c.second, c.secondMethod)}}});
        const std::string label = std::to_string(c.first) + " " + std::to_string(c.second);
        // Must come before the lookups below: operator[] would insert an empty field for a missing
        // key and hide that nothing was filed.
        ASSERT_TRUE(extraction.fields.contains("doc_number"));
        EXPECT_EQ(extraction.fields["doc_number"].text, "A-100");
        EXPECT_DOUBLE_EQ(extraction.fields["doc_number"].confidence, c.filed) << label;
        if (c.ambiguous) {
            // The reason takes its page from the candidates, and the field is listed as a gap as
            // well, although a value has been filed for it.
            EXPECT_EQ(extraction.reasons, (std::vector<ReviewReason>{
                                              {.code = "AMBIGUOUS_FIELD",
                                               .text = "Found two possible values for the number.",
                                               .field = "doc_number",
                                               .page = 1}}))
                << label;
            EXPECT_EQ(extraction.gaps, std::vector<std::string>{"doc_number"}) << label;
        } else {
            EXPECT_TRUE(extraction.reasons.empty()) << label;
            EXPECT_TRUE(extraction.gaps.empty()) << label;
        }
    }
}

// The two totals have the same text and lie 0.35 apart, so one field is filed at the full 0.95.
// The map key decides where a value is filed, but it is not copied into the value's name: an empty
// name stays empty.
TEST(FileCandidates, files_one_value_per_field_under_its_key_and_nothing_for_an_empty_list) {
    Extraction extraction("invoice");
    fileCandidates(
        extraction,
        {{"total", {candidate("120", 0.95), candidate("120", 0.6)}},
         {"due_date", {}},
         {"doc_date", {FieldValue{.name = "doc_date", .text = "2025-03-01", .confidence = 0.62}}}});
    // The count is taken before any operator[] lookup, which could add an entry of its own. For
    // the same reason the missing due_date is checked with contains.
    EXPECT_EQ(extraction.fields.size(), 2u);
    EXPECT_DOUBLE_EQ(extraction.fields["total"].confidence, 0.95);
    EXPECT_EQ(extraction.fields["total"].name, "");
    EXPECT_EQ(extraction.fields["doc_date"].name, "doc_date");
    EXPECT_FALSE(extraction.fields.contains("due_date"));
}

TEST(LowerWeakPages, lowers_fields_of_weakly_recognised_pages_but_not_e_invoice_data) {
    // Page 0 is recognised text below the limit, page 1 stands exactly at 0.7 and still counts as
    // good, and page 2 has a poor score but comes from a text layer, where the score is not held
    // against it.
    TextDocument document;
    for (const auto& [index, source, meanConf] :
         std::vector<std::tuple<int, TextPage::Source, double>>{
             {0, TextPage::Source::ocr, 0.65},
             {1, TextPage::Source::ocr, 0.7},
             {2, TextPage::Source::layer, 0.3}}) {
        TextPage page;
        page.index = index;
        page.source = source;
        page.mean_conf = meanConf;
        document.pages.push_back(page);
    }
    Extraction extraction("invoice");
    // Starts below the deduction of 0.2, so that the result has to stop at zero: 0.15 - 0.2 would
    // be -0.05. The vat field on the same page shows the plain case, 0.9 to 0.7.
    extraction.fields["total"] = FieldValue{.name = "total", .confidence = 0.15, .page = 0};
    extraction.fields["vat"] = FieldValue{.name = "vat", .confidence = 0.9, .page = 0};
    // Lies on the weak page too, but its source exempts it: the value was not read from the
    // recognised text.
    extraction.fields["net"] =
        FieldValue{.name = "net", .confidence = 0.99, .page = 0, .source = "e-invoice data"};
    extraction.fields["doc_date"] = FieldValue{.name = "doc_date", .confidence = 0.9, .page = 1};
    extraction.fields["vendor"] = FieldValue{.name = "vendor", .confidence = 0.9, .page = 2};
    // Names no page, so no page's score can lower it.
    extraction.fields["iban"] = FieldValue{.name = "iban", .confidence = 0.9};
    lowerWeakPages(extraction, document);
    EXPECT_EQ(extraction.fields["total"].confidence, 0.0);
    EXPECT_DOUBLE_EQ(extraction.fields["vat"].confidence, 0.7);
    EXPECT_DOUBLE_EQ(extraction.fields["net"].confidence, 0.99);
    EXPECT_DOUBLE_EQ(extraction.fields["doc_date"].confidence, 0.9);
    EXPECT_DOUBLE_EQ(extraction.fields["vendor"].confidence, 0.9);
    EXPECT_DOUBLE_EQ(extraction.fields["iban"].confidence, 0.9);
}

TEST(Labels, joins_the_vat_exclusions_from_the_total_exclusions_the_net_labels_and_totals) {
    // The parts are alternatives of one pattern, joined by a bar. The comparison is of the whole
    // string, so adding, dropping or reordering a part shows up here.
    EXPECT_EQ(Labels::vatExclusions(),
              std::string(Labels::totalExclusions) + "|" + std::string(Labels::net) + "|" +
                  std::string(Labels::totalIncludingVAT) + "|" +
                  std::string(Labels::vatIdentifier) + "|" + std::string(Labels::vatNone));
    EXPECT_EQ(moneyKinds(),
              (std::set<std::string, std::less<>>{"invoice", "receipt", "credit_note", "payout"}));
}

// A scan that garbles the total's own label leaves the sums of the net and
// of the tax printed above it under a total word: neither is the total.
TEST(Labels, a_total_word_over_the_tax_or_the_net_announces_no_total) {
    // In each case the net and the tax add up to the last amount, for instance 98.00 + 21.56 =
    // 119.56, while most of the last labels are garbled. Taking the first or the nearest "total"
    // word would give the net or the tax. The rupee case also has Indian digit grouping:
    // 1,15,640.00 is expected as 115640, without separators or empty decimals.
    const struct {
        std::vector<std::string> lines;
        std::string total;
    } cases[] = {
        {{"Totale imponibile 98,00 €", "Totale IVA 21,56 €", "Tot@le 119,56 €"}, "119.56"},
        {{"Base imponible 98,00 €", "Total IVA 20,58 €", "T0TAL 118,58 €"}, "118.58"},
        {{"Summe netto 98,00 €", "Summe USt. 18,62 €", "Gesamtbetr@g 116,62 €"}, "116.62"},
        {{"Subtotaal € 98,00", "Totaal btw € 20,58", "Tot@al € 118,58"}, "118.58"},
        {{"المجموع بدون ضريبة 2,139.50", "ضريبة القيمة المضافة 15% 320.93",
          "المبلغ الاجمالى 2,460.43"},
         "2460.43"},
        {{"Total Taxable Value \u20B9 98,000.00", "IGST @ 18% \u20B9 17,640.00",
          "Tota1 \u20B9 1,15,640.00"},
         "115640"},
    };
    for (const auto& c : cases) {
        std::vector<fixtures::Placed> placed{{"Fattura n. F2025-7476", fixtures::rowBox(0, "F")},
                                             {"Data: 07/09/2025", fixtures::rowBox(1, "D")}};
        // The sums start at row 10, well clear of the number and date on rows 0 and 1, so that
        // they form a block of their own.
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const int row = 10 + static_cast<int>(i);
            placed.push_back({c.lines[i], fixtures::rowBox(row, c.lines[i])});
        }
        TextDocument text;
        text.pages.push_back(fixtures::page(0, placed));
        // The date passed last is fixed and later than the dates on the page, so the test does not
        // change with the day it runs.
        const ExtractionContext context("Atlas Studio", std::nullopt, "IT", std::nullopt, true, {},
                                        {}, std::nullopt, std::nullopt,
                                        *LocalDate::make(2025, 12, 31));
        const Extraction extraction = extract(text, "invoice", context, std::nullopt);
        // Looked up with find because the extraction is const, and a missing total then compares
        // as an empty text and fails with a readable message.
        const auto total = extraction.fields.find("total");
        EXPECT_EQ(total == extraction.fields.end() ? "" : total->second.text, c.total)
            << c.lines.front();
    }
}

// A scan that lost the amount of one rate of its VAT summary still prints the
// sum of the VAT under its own total's label.
TEST(Labels, the_total_of_the_vat_is_the_vat) {
    // The 5.5 % row has no amount, so the rates that can be read add up to only 51.55. The
    // expected VAT is the printed sum, which fits the rest: 950.25 + 89.64 = 1039.89.
    const struct {
        const char* country;
        std::vector<std::string> lines;
    } cases[] = {
        {"FR",
         {"Total HT 950,25 €", "TVA 20 % 51,55 €", "TVA 5,5 %", "Total TVA 89,64 €",
          "Total TTC 1 039,89 €"}},
        {"GB",
         {"Subtotal £950.25", "VAT 20% £51.55", "VAT 5.5%", "Total VAT £89.64", "Total £1,039.89"}},
        {"GB",
         {"Subtotal £950.25", "Tax 20% £51.55", "Tax 5.5%", "Total tax £89.64", "Total £1,039.89"}},
    };
    for (const auto& c : cases) {
        std::vector<fixtures::Placed> placed{{"Invoice n. F2025-7476", fixtures::rowBox(0, "F")},
                                             {"Date: 07/09/2025", fixtures::rowBox(1, "D")}};
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const int row = 10 + static_cast<int>(i);
            placed.push_back({c.lines[i], fixtures::rowBox(row, c.lines[i])});
        }
        TextDocument text;
        text.pages.push_back(fixtures::page(0, placed));
        const ExtractionContext context("Atlas Studio", std::nullopt, c.country, std::nullopt, true,
                                        {}, {}, std::nullopt, std::nullopt,
                                        *LocalDate::make(2025, 12, 31));
        const Extraction extraction = extract(text, "invoice", context, std::nullopt);
        EXPECT_EQ(extraction.value("vat").value_or(FieldValue{}).text, "89.64") << c.country;
        EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).text, "1039.89") << c.country;
    }
}

TEST(Labels, an_l_read_as_an_i_or_an_exclamation_mark_in_a_long_label_word_still_labels) {
    // labelPattern loosens the letter l in the longer words of a label, so "total ht" also finds
    // "Totai HT" and "total" finds "Tota!". The search ignores case. The rows expecting false mark
    // where loosening has to stop, since a wider match would turn ordinary short words into
    // labels.
    const struct {
        const char* labels;
        const char* text;
        bool labelled;
    } cases[] = {
        {"total ht", "Totai HT", true},
        {"vervaldatum", "Vervaidatum: 15-03-2025", true},
        {"zahlbar", "ZAHIBAR innerhalb von 30 Tagen", true},
        {"total ht", "Total HT", true},
        {"total", "Tota! inclusive GST: 217.00", true},
        // A quantifier after the last letter still binds to it alone.
        {"totale?", "Totai", true},
        {"totale?", "Totaie", true},
        {"gesamtbetrag|summe", "Summe", true},
        // Short words keep their letters: these are words of their own.
        {"al|del", "ai", false},
        {"al|del", "dei", false},
        // Inside a class or after an escape, letters stay as written.
        {"[lz]ahlen", "iahlen", false},
        {"\\bsaldo", "saido", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pattern(labelPattern(c.labels)).foundIn(c.text), c.labelled)
            << c.labels << " / " << c.text;
    }

    // The same misreading, now through the whole extraction: the due date is found only if
    // "Vervaidatum" is taken for its label, and not for the plain "Datum" that it ends in.
    std::vector<fixtures::Placed> placed;
    for (const char* line : {"Factuur", "Factuurnr.: 20256753", "Datum: 28-02-2025",
                             "Vervaidatum: 15-03-2025", "Totaal € 121,00"}) {
        // The row number is the count of lines placed so far, read before this one is added, so
        // the lines fill rows 0 to 4 in order.
        placed.push_back({line, fixtures::rowBox(static_cast<int>(placed.size()), line)});
    }
    TextDocument text;
    text.pages.push_back(fixtures::page(0, placed));
    text.pages.front().source = TextPage::Source::ocr;
    const ExtractionContext context("Atlas Studio", std::nullopt, "NL", std::nullopt, true, {}, {},
                                    std::nullopt, std::nullopt, *LocalDate::make(2025, 12, 31));
    const Extraction extraction = extract(text, "invoice", context, std::nullopt);
    EXPECT_EQ(extraction.value("due_date").value_or(FieldValue{}).text, "2025-03-15");
}

// A scan cuts each row of the totals in two, and reads the currency after
// the total ("ر.س") as ").0%": the figure after a stray mark is no rate, and
// the amount is still the total's, not a line of the tax summary.
TEST(Labels, a_total_beside_a_stray_per_cent_sign_is_still_the_total) {
    // The sums agree with the rate: 15% of 2,139.50 is 320.93 after rounding, and both together
    // make 2,460.43. A reader that took ").0%" for a rate would file the last row under the tax.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"المجموع بدون ضريبة", "2,139.50 ر.س"},
        {"ضريبة القيمة المضافة 15%", "320.93 ر.س"},
        {"المبلغ الإجمالي", "2,460.43 ).0%"},
    };
    std::vector<fixtures::Placed> placed{
        {"فاتورة ضريبية", fixtures::rowBox(0, "فاتورة ضريبية", 400)},
        {"التاريخ: 2025-11-27", fixtures::rowBox(1, "D", 400)}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = 10 + static_cast<int>(i);
        // Label and amount are two separate pieces on one row, the label at 400 and the amount at
        // 60, because Arabic runs from right to left. The extraction has to pair them again.
        placed.push_back({rows[i].first, fixtures::rowBox(row, rows[i].first, 400)});
        placed.push_back({rows[i].second, fixtures::rowBox(row, rows[i].second, 60)});
    }
    TextDocument text;
    text.pages.push_back(fixtures::page(0, placed));
    text.pages.front().source = TextPage::Source::ocr;
    const ExtractionContext context("Atlas Studio", std::nullopt, "SA", std::nullopt, true,
                                    {Decimal(15)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 12, 31));
    const Extraction extraction = extract(text, "invoice", context, std::nullopt);
    EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).text, "2460.43");
}

TEST(Labels, a_date_label_naming_another_date_gives_no_issue_date) {
    // Many of these labels begin with the plain word for a date, or end in it as "Vervaldatum"
    // does, so finding that word is not enough. What stands around it decides whether the line
    // gives the issue date.
    const struct {
        const char* line;
        bool issue;
    } cases[] = {
        {"Data: 12/03/2025", true},
        {"Data scadenza: 30/04/2025", false},
        {"Fecha: 12/03/2025", true},
        {"Fecha de vencimiento: 30/04/2025", false},
        {"Fecha de entrega: 02/03/2025", false},
        {"Datum: 12.03.2025", true},
        {"Datum zahlbar bis 30.04.2025", false},
        {"Vervaldatum: 30-04-2025", false},
        {"Datum levering: 02-03-2025", false},
        {"Data di consegna: 02/03/2025", false},
        {"تاريخ: 2025/03/12", true},
        {"تاريخ الاستحقاق: "
         "2025/04/30",
         false},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = fixtures::stacked({c.line});
        // DateParser finds the dates first and dateCandidates then keeps those whose label fits.
        // Calling both directly leaves out the rest of the extraction, which could drop or replace
        // a date for other reasons.
        const auto found =
            dateCandidates(Labels::issueDate, Labels::issueDateSkip, lines,
                           DateParser::find(lines, DateParser::Order::dayFirst), 0.94);
        EXPECT_EQ(!found.empty(), c.issue) << c.line;
    }
}

// A recognised line of words, each given by its text and left edge, on the
// baseline row `top` points high and 10 high, 6 points a character.
TextLine recognised(const std::vector<std::pair<std::string, double>>& words, double top) {
    TextLine line{"", 0.9, {}, {}};
    for (const auto& [text, x] : words) {
        // The width counts bytes, not letters. An Arabic letter takes two bytes in UTF-8 and so 12
        // points, which the left edges in the Arabic tests allow for.
        const Box box{x, top, 6.0 * static_cast<double>(text.size()), 10};
        line.text += (line.text.empty() ? "" : " ") + text;
        // The first word sets the box and later ones widen it. This has to run before the word is
        // added, or the test for the first word would fail and the initial box would join the
        // union.
        line.bbox = line.words.empty() ? box : line.bbox.union_(box);
        line.words.push_back(TextWord{text, 0.9, box});
    }
    return line;
}

TEST(Extract, a_recognised_row_is_read_as_two_lines_where_a_wide_gap_parts_it) {
    // Words of one phrase stand 4 to 6 points apart; "Ltd" ends at 136 and "Date" starts at 330, a
    // gap of 194. Left whole, that row would put the date label into the customer's name. Heights
    // grow upwards, so 780 is near the top of the page.
    const std::vector<TextLine> lines = {
        recognised({{"Northgate", 40}, {"Print", 100}, {"INVOICE", 490}}, 780),
        recognised({{"Customer:", 40}}, 730),
        recognised({{"Atlas", 40},
                    {"Studio", 76},
                    {"Ltd", 118},
                    {"Date", 330},
                    {"of", 360},
                    {"issue:", 376},
                    {"19/07/2025", 416}},
                   716),
        recognised({{"5", 40}, {"rue", 50}, {"Victor", 72}, {"Hugo", 112}}, 702),
        recognised({{"Total", 340}, {"£2,903.70", 505}}, 460),
    };
    TextPage page;
    page.width_pt = 595;
    page.height_pt = 842;
    page.source = TextPage::Source::ocr;
    page.mean_conf = 0.9;
    for (const TextLine& line : lines) {
        // Each line becomes a block of its own, so nothing in the input says which lines belong
        // together.
        page.blocks.push_back(
            TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}});
    }
    const ExtractionContext context("Atlas Studio", "Atlas Studio Ltd", "GB", std::nullopt, true,
                                    {Decimal(20)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 8, 1));
    const Extraction extraction = extract(TextDocument{{page}}, "invoice", context, std::nullopt);
    // INVOICE stands on the same recognised row as the vendor's name and must not end up in it.
    EXPECT_EQ(extraction.newVendorName, "Northgate Print");
    EXPECT_EQ(extraction.value("counterparty").value_or(FieldValue{}).text, "Atlas Studio Ltd");
    EXPECT_EQ(extraction.value("doc_date").value_or(FieldValue{}).text, "2025-07-19");
    EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).text, "2903.7");
}

TEST(Extract, a_business_that_reads_the_month_first_reads_the_day_first_in_other_languages) {
    const auto receipt = [](const std::vector<std::string>& texts) {
        TextPage page;
        page.width_pt = 226;
        page.height_pt = 600;
        page.source = TextPage::Source::ocr;
        page.mean_conf = 0.9;
        double top = 560;
        for (const auto& text : texts) {
            std::vector<std::pair<std::string, double>> words;
            double x = 10;
            // Without a further space, end becomes the text's length and start moves one past it,
            // which ends the loop after the last word. Two spaces in a row would add an empty
            // word, so the texts use single ones.
            for (std::size_t start = 0; start <= text.size();) {
                const auto end = std::min(text.find(' ', start), text.size());
                words.emplace_back(text.substr(start, end - start), x);
                x += 6.0 * static_cast<double>(end - start + 1);
                start = end + 1;
            }
            const TextLine line = recognised(words, top);
            page.blocks.push_back(
                TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}});
            top -= 20;
        }
        return TextDocument{{page}};
    };
    const ExtractionContext context("Atlas Studio", "Atlas Studio LLC", "US", std::nullopt, false,
                                    {}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 8, 1));
    // Both receipts print 05/03/2024 under nearly the same label for the same US business. Only
    // the language around the date differs: the French one means 5 March, the English one 3 May.
    const struct {
        std::vector<std::string> lines;
        const char* date;
    } cases[] = {
        {{"Boulangerie du Marché", "Date : 05/03/2024", "Merci de votre visite et à bientôt",
          "dans notre boutique de la rue", "Total TTC 12,50"},
         "2024-03-05"},
        {{"Corner Bakery", "Date: 05/03/2024", "Thank you for your visit and see you",
          "soon in our shop on the street", "Total 12.50"},
         "2024-05-03"},
    };
    for (const auto& c : cases) {
        const Extraction extraction = extract(receipt(c.lines), "receipt", context, std::nullopt);
        EXPECT_EQ(extraction.value("doc_date").value_or(FieldValue{}).text, c.date)
            << c.lines.front();
    }
}

// With 12 points a letter, words of one phrase stand at most 14 points apart here. The narrowest
// gap to be cut is 54 points, between the customer's name, which starts at 360, and the number's
// label, which ends at 306.
TEST(Extract, a_recognised_arabic_row_is_cut_at_its_wide_gap_too) {
    // Arabic words come in reading order, leftwards: the customer's label and
    // name at the right margin, the date label and date at the left, read as
    // one row each.
    const std::vector<TextLine> lines = {
        recognised({{"شركة", 520}, {"الأفق", 455}, {"للمقاولات", 340}, {"فاتورة", 40}}, 780),
        recognised({{"اسم", 545},
                    {"العميل:", 460},
                    {"تاريخ", 250},
                    {"الفاتورة:", 140},
                    {"2025/04/01", 70}},
                   716),
        recognised({{"شركة", 530},
                    {"المدار", 450},
                    {"للتقنية", 360},
                    {"رقم", 270},
                    {"الفاتورة:", 160},
                    {"004872", 110}},
                   702),
        recognised({{"الإجمالي", 430}, {"2,825.55", 60}}, 460),
    };
    TextPage page;
    page.width_pt = 595;
    page.height_pt = 842;
    page.source = TextPage::Source::ocr;
    page.mean_conf = 0.9;
    for (const TextLine& line : lines) {
        page.blocks.push_back(
            TextBlock{line.bbox, TextBlock::Script::arabic, TextBlock::Align::right, {line}});
    }
    const ExtractionContext context("استوديو أطلس", "مؤسسة استوديو أطلس", "SA", std::nullopt, true,
                                    {Decimal(15)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 8, 1));
    const Extraction extraction = extract(TextDocument{{page}}, "invoice", context, std::nullopt);
    EXPECT_EQ(extraction.newVendorName, "شركة الأفق للمقاولات");
    EXPECT_EQ(extraction.value("counterparty").value_or(FieldValue{}).text, "شركة المدار للتقنية");
    EXPECT_EQ(extraction.value("doc_date").value_or(FieldValue{}).text, "2025-04-01");
    // The number is kept as text, with its leading zeros.
    EXPECT_EQ(extraction.value("doc_number").value_or(FieldValue{}).text, "004872");
}

// A recognised line photographed askew: each word lies higher the further
// right it stands, by `slope` points a point. Words are given in reading
// order, by their text and left edge, on the row `top` points high. As the
// recogniser boxes print, a word with a comma reaches below the others, and
// a dash or a tilde read beside the line is a short box at mid-height.
TextLine askew(const std::vector<std::pair<std::string, double>>& words, double top,
               double slope = 0.03) {
    TextLine line{"", 0.9, {}, {}};
    for (const auto& [text, x] : words) {
        // 297.5 is the middle of a page 595 points wide, so a word there lies at `top`. A word at
        // 40 lies 7.7 points lower and one at 498 lies 6 points higher. The boxes themselves stay
        // upright, as only their height on the page follows the slope.
        Box box{x, top + slope * (x - 297.5), 6.0 * static_cast<double>(text.size()), 10};
        if (text.find(',') != std::string::npos) {
            // Lowering y and adding the same to the height keeps the upper edge in place, so only
            // the lower edge moves.
            box.y -= 2.5;
            box.h += 2.5;
        } else if (text == "-" || text == "~") {
            box.y += 4;
            box.h = 2;
        }
        line.text += (line.text.empty() ? "" : " ") + text;
        line.bbox = line.words.empty() ? box : line.bbox.union_(box);
        line.words.push_back(TextWord{text, 0.9, box});
    }
    return line;
}

TEST(Extract, the_rows_of_a_page_photographed_askew_are_read_level) {
    // About 1.7 degrees: an amount at the far end of its row stands level
    // with the label of the next row. Arabic lines give their words leftwards.
    struct Case {
        std::string name;
        std::string country;
        std::vector<TextLine> lines;
        // The line of the total's amount, and its word.
        std::size_t totalLine;
        // Amounts may be split into words: "1 200,00" is read as "1" and "200,00". The index names
        // the word with the comma, whose lower edge is the lowest of the amount and so gives the y
        // of the whole value.
        std::size_t totalWord;
        std::string net, vat, total;
    };
    // The French totals, each amount at the far end of its label's row.
    const auto french = [](std::vector<TextLine> header) {
        // The temporary list lives as long as the loop, so its lines can be moved into the header.
        // They follow the three header lines, which puts the total's amount at index 8.
        for (TextLine& line : std::vector<TextLine>{
                 askew({{"Total", 40}, {"HT", 76}}, 500),
                 askew({{"1", 490}, {"000,00", 498}, {"€", 538}}, 500),
                 askew({{"TVA", 40}, {"20", 64}, {"%", 80}}, 486),
                 askew({{"200,00", 498}, {"€", 538}}, 486),
                 askew({{"Total", 40}, {"TTC", 76}}, 472),
                 askew({{"1", 490}, {"200,00", 498}, {"€", 538}}, 472),
             }) {
            header.push_back(std::move(line));
        }
        return header;
    };
    // In the French page the upper edge of "200,00" is at 502.0 and that of "Total" in the row
    // above at 502.3, so pairing by raw height would make the tax the net. A speck at 28 has its
    // lower edge 3.6 points above that of "Moreau", against the slope, although their middles
    // still follow it. In the Arabic page the labels are on the right and thus higher: "150.00" at
    // 478.6 is closest to the label of the row below, at 476.3.
    const std::vector<Case> cases = {
        {"French",
         "FR",
         french({
             askew({{"Moreau", 40}, {"Conseil", 82}}, 780),
             askew({{"Facture", 40}, {"n°", 90}, {"F-2025-0042", 110}}, 740),
             askew({{"Date", 40}, {":", 70}, {"12/03/2025", 80}}, 726),
         }),
         8,
         1,
         "1000",
         "200",
         "1200"},
        // Specks read at the start of the header's lines tilt each of them
        // the other way.
        {"French, with specks beside its lines",
         "FR",
         french({
             askew({{"-", 28}, {"Moreau", 40}, {"Conseil", 82}}, 780),
             askew({{"~", 28}, {"Facture", 40}, {"n°", 90}, {"F-2025-0042", 110}}, 740),
             askew({{"-", 28}, {"Date", 40}, {":", 70}, {"12/03/2025", 80}}, 726),
         }),
         8,
         1,
         "1000",
         "200",
         "1200"},
        {"Arabic",
         "SA",
         {
             askew({{"شركة", 500}, {"الأفق", 440}, {"للمقاولات", 330}}, 780),
             askew({{"رقم", 520}, {"الفاتورة:", 400}, {"F-2025-0042", 320}}, 740),
             askew({{"تاريخ", 520}, {"الفاتورة:", 400}, {"12/03/2025", 320}}, 726),
             askew({{"المبلغ", 480}, {"قبل", 450}, {"الضريبة", 360}}, 500),
             askew({{"1,000.00", 50}}, 500),
             askew({{"ضريبة", 500}, {"القيمة", 420}, {"المضافة", 330}, {"15%", 300}}, 486),
             askew({{"150.00", 50}}, 486),
             askew({{"الإجمالي", 440}}, 472),
             askew({{"1,150.00", 50}}, 472),
         },
         8,
         0,
         "1000",
         "150",
         "1150"},
    };
    for (const Case& c : cases) {
        // Names the case in every failure below, as the checks themselves print only the values.
        SCOPED_TRACE(c.name);
        TextPage page;
        page.width_pt = 595;
        page.height_pt = 842;
        page.source = TextPage::Source::ocr;
        page.mean_conf = 0.9;
        for (const TextLine& line : c.lines) {
            page.blocks.push_back(
                TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}});
        }
        // Both rates are given so that one context serves the French pages at 20 % and the Arabic
        // one at 15 %.
        const ExtractionContext context("Atlas Studio", "Atlas Studio SARL", c.country,
                                        std::nullopt, true, {Decimal(20), Decimal(15)}, {},
                                        std::nullopt, std::nullopt, *LocalDate::make(2025, 8, 1));
        const Extraction extraction =
            extract(TextDocument{{page}}, "invoice", context, std::nullopt);
        EXPECT_EQ(extraction.value("net").value_or(FieldValue{}).text, c.net);
        EXPECT_EQ(extraction.value("vat").value_or(FieldValue{}).text, c.vat);
        EXPECT_EQ(extraction.value("total").value_or(FieldValue{}).text, c.total);
        // The box of a value is where the page prints it.
        const FieldValue total = extraction.value("total").value_or(FieldValue{});
        // Stops the test before an empty box is dereferenced in the next check.
        ASSERT_TRUE(total.bbox);
        // The rows may be levelled for reading, but the reported box must keep its place on the
        // tilted page. In the French case that is 475.5, while the level row would be at 472. The
        // tolerance of 1 point also rules out the box of the "1" alone, which lies at 477.8.
        EXPECT_NEAR(total.bbox->y, c.lines[c.totalLine].words[c.totalWord].bbox.y, 1.0);
    }
}

} // namespace extractor_test
} // namespace rz::Extractor
