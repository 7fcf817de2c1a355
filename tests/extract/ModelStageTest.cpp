/*
 * Runs ModelStage against a scripted model and checks what is asked of it and which of its answers
 * reach the Extraction. An answer is a value with a quoted line: anchor() must find that line in
 * the document, parse() must read the value from it, and an amount that would replace another must
 * also satisfy addsUp(). The first tests drive this path as a whole through apply(), the later
 * ones call its parts directly. Most of the apply() tests read the same constant invoice, and some
 * address its lines by index, so the order of those lines matters.
 */
#include "extract/ModelStage.h"

#include "LineFixtures.h"
#include "ScriptedFieldModel.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz {
namespace model_stage_test {

using fixtures::ScriptedFieldModel;

// A page of lines one under the other, each a block of its own.
TextPage pageOf(std::int64_t index, const std::vector<std::string>& texts) {
    std::vector<fixtures::Placed> placed;
    for (const std::string& text : texts) {
        // The size is read before the push, so it is the row of the line being added: the first
        // text goes to row 0, the second to row 1.
        placed.push_back({text, fixtures::rowBox(static_cast<int>(placed.size()), text)});
    }
    return fixtures::page(index, placed);
}

TextDocument documentOf(const std::vector<std::vector<std::string>>& pages) {
    TextDocument document;
    for (const auto& texts : pages) {
        // A page's index is the number of pages already there, which keeps indexes running 0, 1, 2
        // in the order given.
        document.pages.push_back(pageOf(static_cast<std::int64_t>(document.pages.size()), texts));
    }
    return document;
}

// Keeps the gaps just as given, unsorted and with repeats, since putting them in order is part of
// what the tests check.
Extraction extractionWithGaps(std::vector<std::string> gaps) {
    Extraction extraction("invoice");
    extraction.gaps = std::move(gaps);
    return extraction;
}

// `minor` counts hundredths, so 10000 is 100.00. It is the figure the sums are checked on, while
// the confidence decides whether an answer may replace the value at all.
FieldValue amount(std::string_view name, std::int64_t minor, double confidence) {
    return FieldValue{.name = std::string(name),
                      .text = std::to_string(minor / 100) + "." + std::to_string(minor % 100),
                      .minor = minor,
                      .confidence = confidence};
}

// Leaves the page unset. A reason added by the stage carries a page, so the two kinds compare
// unequal even with the same code and field.
ReviewReason reason(std::string code, std::optional<std::string> field) {
    return ReviewReason{.code = std::move(code), .text = "Some text.", .field = std::move(field)};
}

// Tests rely on the positions of these lines: index 2 is the date and index 5 the VAT. The amounts
// add up, 100.00 + 20.00 = 120.00, and the due-date line holds a second date after the one that
// counts.
const TextDocument invoice = documentOf({{
    "ACME SARL",
    "Facture N° F-2024-017",
    "Date : 12/03/2024",
    "Échéance : 11/04/2024 (30 jours, avant le 15/04/2024)",
    "Total HT 100.00 EUR",
    "TVA 20% 20.00 EUR",
    "Total TTC 120.00 EUR",
}});

TEST(ModelStageGaps, asks_each_askable_gap_once_in_ascending_order) {
    struct Case {
        std::vector<std::string> gaps;
        std::vector<std::string> asked;
    };
    // The last case lists all eight names that can be asked about, with doc_date given twice. The
    // second case holds only names outside those eight, so it comes out as empty as the first.
    const std::vector<Case> cases = {
        {{}, {}},
        {{"vat_rate", "iban", "service_period", "payment_terms", "counterparty"}, {}},
        {{"total", "vat_rate", "total", "vendor"}, {"total", "vendor"}},
        {{"vendor", "vat", "total", "net", "due_date", "doc_number", "doc_date", "currency",
          "doc_date"},
         {"currency", "doc_date", "doc_number", "due_date", "net", "total", "vat", "vendor"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelStage::gaps(extractionWithGaps(c.gaps)), c.asked);
    }
}

TEST(ModelStageApply, never_asks_the_model_without_askable_gaps) {
    // An answer stands ready for a field that is no gap here, so the checks below would notice
    // both a needless call and a stored answer.
    ScriptedFieldModel model({{"total", {"120.00", "Total TTC 120.00 EUR"}}});
    Extraction extraction = extractionWithGaps({"vat_rate", "service_period"});
    ModelStage::apply(extraction, invoice, model);
    EXPECT_TRUE(model.calls.empty());
    EXPECT_TRUE(extraction.fields.empty());
}

TEST(ModelStageApply, sends_the_first_two_pages_and_the_asked_names_once) {
    const TextDocument document =
        documentOf({{"ACME SARL", "Invoice 17"}, {"Total 120.00 EUR"}, {"Terms and conditions"}});
    ScriptedFieldModel model;
    Extraction extraction = extractionWithGaps({"vendor", "total", "vendor", "iban"});
    ModelStage::apply(extraction, document, model);

    ASSERT_EQ(model.calls.size(), 1u);
    // The first two pages are joined by an empty line, and the third is left out.
    EXPECT_EQ(model.calls[0].text, document.pages[0].text() + "\n\n" + document.pages[1].text());
    // Of the four gaps, the repeated vendor is asked once and iban not at all; the rest are sorted
    // by name.
    EXPECT_EQ(model.calls[0].fields, (std::vector<std::string>{"total", "vendor"}));
}

TEST(ModelStageApply, cuts_the_text_sent_after_twelve_thousand_characters) {
    // Each "é" here is two scalars and three bytes but one character.
    std::string decomposed;
    // 13,000 characters are 1,000 more than may be sent, so the cut must fall inside this single
    // line.
    for (int i = 0; i < 13'000; ++i) {
        decomposed += "e\u0301";
    }
    const TextDocument document = documentOf({{decomposed}});
    ScriptedFieldModel model;
    Extraction extraction = extractionWithGaps({"total"});
    ModelStage::apply(extraction, document, model);

    ASSERT_EQ(model.calls.size(), 1u);
    const std::string& sent = model.calls[0].text;
    // The limit counts characters as a reader sees them. Counted in scalars, the cut would come
    // after 6,000 of these letters, and counted in bytes after 4,000.
    EXPECT_EQ(characterCount(sent), 12'000u);
    // The text sent is a byte-for-byte prefix of the page: the letters are not composed on the
    // way, and no accent is parted from its letter.
    EXPECT_EQ(sent, document.pages[0].text().substr(0, sent.size()));
    // 12,000 characters of three bytes each make 36,000 bytes.
    EXPECT_EQ(sent.size(), 12'000u * 3);
}

TEST(ModelStageApply, a_document_without_pages_is_asked_about_with_an_empty_text) {
    ScriptedFieldModel model({{"total", {"120.00", "Total TTC 120.00 EUR"}}});
    Extraction extraction = extractionWithGaps({"total"});
    // Having no pages does not stop the call, because the gap alone decides whether to ask. The
    // answer then has no line to stand on and is dropped.
    ModelStage::apply(extraction, TextDocument{}, model);
    ASSERT_EQ(model.calls.size(), 1u);
    EXPECT_EQ(model.calls[0].text, "");
    EXPECT_TRUE(extraction.fields.empty());
}

TEST(ModelStageApply, a_failing_model_leaves_the_extraction_exactly_as_it_was) {
    Extraction extraction = extractionWithGaps({"total", "vendor", "currency"});
    // The extraction starts with a field, a currency, a proposed vendor and reasons, so a
    // half-finished change to any of them would show.
    extraction.fields.emplace("net", amount("net", 10000, 0.6));
    extraction.currency = Currency::eur();
    extraction.newVendorName = "Acme";
    extraction.reasons = {reason("MISSING_FIELD", "total"), reason("VENDOR_UNKNOWN", "vendor")};
    const Extraction before = extraction;

    // The failures are a standard exception, the model's own error and a plain int, which does not
    // derive from std::exception and needs a catch-all. The extraction is carried from one round
    // to the next, so a trace left by an earlier failure would still be seen.
    for (const std::exception_ptr& failure :
         {std::make_exception_ptr(std::runtime_error("model failed")),
          std::make_exception_ptr(FieldModelError::malformedAnswer("test")),
          std::make_exception_ptr(42)}) {
        // The scripted answer would fill the total if the failure did not come first.
        ScriptedFieldModel model({{"total", {"120.00", "Total TTC 120.00 EUR"}}});
        model.failWith(failure);
        EXPECT_NO_THROW(ModelStage::apply(extraction, invoice, model));
        EXPECT_EQ(extraction.fields, before.fields);
        EXPECT_EQ(extraction.currency, before.currency);
        EXPECT_EQ(extraction.newVendorName, before.newVendorName);
        EXPECT_EQ(extraction.reasons, before.reasons);
    }
}

TEST(ModelStageApply, a_filled_date_clears_its_own_reasons_and_flags_low_confidence) {
    Extraction extraction = extractionWithGaps({"doc_date", "due_date", "vendor"});
    extraction.fields.emplace("vendor",
                              FieldValue{.name = "vendor", .text = "AC", .confidence = 0.5});
    // Three of these seven go once doc_date and vendor are filled: the missing and the unparsed
    // date, and the ambiguous vendor. The doubt about the scan's quality stays, because a model's
    // answer does not make the scan any better.
    extraction.reasons = {
        reason("MISSING_FIELD", "doc_date"),      reason("MISSING_FIELD", "due_date"),
        reason("KIND_UNSURE", std::nullopt),      reason("DATE_UNPARSED", "doc_date"),
        reason("OCR_LOW_CONFIDENCE", "doc_date"), reason("LOW_CONFIDENCE", "vendor"),
        reason("AMBIGUOUS_FIELD", "vendor"),
    };
    // The date's quote differs from the printed line in case and spacing, and its value is written
    // in words; neither form ends up in the result.
    ScriptedFieldModel model({{"doc_date", {"12 March 2024", "DATE: 12/03/2024"}},
                              {"vendor", {"ACME SARL", "ACME SARL"}}});
    ModelStage::apply(extraction, invoice, model);

    const ExLine dateLine = fixtures::linesOf(invoice.pages)[2];
    // "Date : " takes 7 characters and the date 10, hence the range 7 to 17 for the box. The text
    // and the source come from the document, not from the model. A confidence of 0.75 is below
    // 0.8, which marks a model's value as unsure.
    const FieldValue expectedDate{.name = "doc_date",
                                  .text = "2024-03-12",
                                  .date = LocalDate::make(2024, 3, 12),
                                  .confidence = 0.75,
                                  .method = FieldValue::Method::model,
                                  .page = 0,
                                  .bbox = dateLine.box(TextRange{7, 17}),
                                  .source = "Date : 12/03/2024"};
    EXPECT_EQ(extraction.fields.at("doc_date"), expectedDate);
    EXPECT_EQ(extraction.fields.at("vendor").text, "ACME SARL");
    // The gaps record what the earlier stages failed to find, and they stay unchanged after a
    // field is filled.
    EXPECT_EQ(extraction.gaps, (std::vector<std::string>{"doc_date", "due_date", "vendor"}));

    // Surviving reasons keep their order and a new one goes to the end. The vendor already had a
    // LOW_CONFIDENCE reason, so that one is kept with its own text and no second is added; only
    // the date gets a new one.
    const std::vector<ReviewReason> expectedReasons = {
        reason("MISSING_FIELD", "due_date"),
        reason("KIND_UNSURE", std::nullopt),
        reason("OCR_LOW_CONFIDENCE", "doc_date"),
        reason("LOW_CONFIDENCE", "vendor"),
        ReviewReason{.code = "LOW_CONFIDENCE",
                     .text = "Not sure about the date.",
                     .field = "doc_date",
                     .page = 0},
    };
    EXPECT_EQ(extraction.reasons, expectedReasons);
}

TEST(ModelStageApply, replaces_only_values_below_the_confident_boundary) {
    struct Case {
        double existing;
        bool replaced;
    };
    // The boundary itself counts as confident: 0.8 is kept and 0.79 is replaced.
    for (const Case c : {Case{0.8, false}, Case{0.85, false}, Case{0.79, true}, Case{0.0, true}}) {
        Extraction extraction = extractionWithGaps({"doc_number"});
        extraction.fields.emplace(
            "doc_number", FieldValue{.name = "doc_number", .text = "17", .confidence = c.existing});
        ScriptedFieldModel model({{"doc_number", {"F-2024-017", "Facture N° F-2024-017"}}});
        ModelStage::apply(extraction, invoice, model);
        EXPECT_EQ(extraction.fields.at("doc_number").text, c.replaced ? "F-2024-017" : "17")
            << c.existing;
    }
}

TEST(ModelStageApply, drops_answers_that_were_not_asked_or_not_on_the_document) {
    Extraction extraction = extractionWithGaps({"total", "vat_rate"});
    ScriptedFieldModel model({
        // One of the eight, but not asked.
        {"vendor", {"ACME SARL", "ACME SARL"}},
        // Never asked, though listed among the gaps.
        {"vat_rate", {"20", "TVA 20% 20.00 EUR"}},
        // A line the document does not have.
        {"total", {"999.00", "Grand total 999.00 USD payable now"}},
    });
    ModelStage::apply(extraction, invoice, model);
    EXPECT_TRUE(extraction.fields.empty());
    // A stored vendor answer would also have proposed a new vendor, so this confirms that the
    // unasked answer left no side effect.
    EXPECT_FALSE(extraction.newVendorName);
    // Dropping an answer is silent: no reason is added for it.
    EXPECT_TRUE(extraction.reasons.empty());
}

TEST(ModelStageApply, anchors_on_lines_of_every_page_not_only_those_sent) {
    const TextDocument document =
        documentOf({{"ACME SARL"}, {"Page two"}, {"Invoice number INV-778"}});
    // The number stands on the third page, which is not part of the text sent, yet the quote may
    // be matched against any page.
    Extraction extraction = extractionWithGaps({"doc_number"});
    ScriptedFieldModel model({{"doc_number", {"INV-778", "Invoice number INV-778"}}});
    ModelStage::apply(extraction, document, model);
    ASSERT_TRUE(extraction.fields.contains("doc_number"));
    EXPECT_EQ(extraction.fields.at("doc_number").page, 2);
    // The reason points to the same page as the value, counted from 0.
    EXPECT_EQ(extraction.reasons.back().page, 2);
}

TEST(ModelStageApply, refuses_quotes_longer_than_all_the_text_the_model_saw) {
    // "Ref " and 12,000 digits make 12,004 characters, just over the 12,000 that can be sent. The
    // value and the quote are really printed on the third page, so the quote's length is what
    // rules the answer out.
    const std::string longLine = "Ref " + std::string(12'000, '7');
    const TextDocument document = documentOf({{"ACME SARL"}, {"Page two"}, {longLine}});
    Extraction extraction = extractionWithGaps({"doc_number"});
    ScriptedFieldModel model({{"doc_number", {"Ref", longLine}}});
    ModelStage::apply(extraction, document, model);
    EXPECT_FALSE(extraction.fields.contains("doc_number"));
}

TEST(ModelStageApply, a_confident_looking_amount_must_still_add_up) {
    struct Case {
        const char* name;
        std::vector<FieldValue> existing;
        std::string value;
        std::string line;
        bool stored;
    };
    // With net 100.00 and the new VAT of 20.00, totals of 120.00 and 120.01 pass and 120.02 does
    // not. Where net or total is absent the sum cannot be checked, so the VAT already there stays.
    // The last two cases share a net and VAT that make 125.00: an absent total is still filled
    // with 120.00, but one already read as 99.00 is not replaced. The sum thus guards replacing a
    // value, not filling an empty one.
    const std::vector<Case> cases = {
        {"vat",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.6), amount("total", 12000, 0.9)},
         "20.00",
         "TVA 20% 20.00 EUR",
         true},
        {"vat",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.6), amount("total", 12001, 0.9)},
         "20.00",
         "TVA 20% 20.00 EUR",
         true},
        {"vat",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.6), amount("total", 12002, 0.9)},
         "20.00",
         "TVA 20% 20.00 EUR",
         false},
        {"vat",
         {amount("vat", 2500, 0.6), amount("total", 12000, 0.9)},
         "20.00",
         "TVA 20% 20.00 EUR",
         false},
        {"vat",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.6)},
         "20.00",
         "TVA 20% 20.00 EUR",
         false},
        {"total",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.9)},
         "120.00",
         "Total TTC 120.00 EUR",
         true},
        {"total",
         {amount("net", 10000, 0.9), amount("vat", 2500, 0.9), amount("total", 9900, 0.5)},
         "120.00",
         "Total TTC 120.00 EUR",
         false},
    };
    for (const Case& c : cases) {
        Extraction extraction = extractionWithGaps({c.name});
        extraction.currency = Currency::eur();
        for (const FieldValue& value : c.existing) {
            extraction.fields.emplace(value.name, value);
        }
        ScriptedFieldModel model({{c.name, {c.value, c.line}}});
        ModelStage::apply(extraction, invoice, model);
        const FieldValue& now = extraction.fields.at(c.name);
        // The method shows who wrote the value, so this holds even if the old and new amounts were
        // alike.
        EXPECT_EQ(now.method == FieldValue::Method::model, c.stored) << c.name << " " << c.line;
        if (c.stored) {
            // Cuts the ".00" from the expected value, as stored amounts carry no trailing zeros:
            // "120.00" is compared as "120".
            EXPECT_EQ(now.text, c.value.substr(0, c.value.find(".00")));
            // stoll stops at the decimal point, so "20.00" gives 20 and then 2000 minor units.
            EXPECT_EQ(now.minor, std::stoll(c.value) * 100);
        }
    }
}

TEST(ModelStageApply, a_currency_answer_sets_the_document_currency) {
    struct Case {
        std::string value;
        std::optional<std::string> code;
    };
    // A code is accepted in any case and with blanks around it. A well-formed code that names no
    // currency, a sign and two codes in one answer are all refused.
    for (const Case& c : {Case{" eur\t", "EUR"}, Case{"mad", "MAD"}, Case{"XYZ", std::nullopt},
                          Case{"€", std::nullopt}, Case{"EUR\nUSD", std::nullopt}}) {
        Extraction extraction = extractionWithGaps({"currency"});
        extraction.reasons = {reason("CURRENCY_UNKNOWN", "currency")};
        // The quoted line says EUR in each case, also where the answer is "mad" and MAD is
        // expected, so the code is taken from the value and the line serves only as its place.
        ScriptedFieldModel model({{"currency", {c.value, "TVA 20% 20.00 EUR"}}});
        ModelStage::apply(extraction, invoice, model);
        if (c.code) {
            ASSERT_TRUE(extraction.currency) << c.value;
            EXPECT_EQ(extraction.currency->code(), *c.code);
            EXPECT_EQ(extraction.fields.at("currency").text, *c.code);
            // The box is that of the whole line, index 5, since the code itself need not be
            // printed there.
            EXPECT_EQ(extraction.fields.at("currency").bbox,
                      fixtures::linesOf(invoice.pages)[5].bbox);
            // Filling the currency removes CURRENCY_UNKNOWN and adds one reason for the low
            // confidence, so the count stays at one.
            ASSERT_EQ(extraction.reasons.size(), 1u);
            EXPECT_EQ(extraction.reasons[0].code, "LOW_CONFIDENCE");
        } else {
            EXPECT_FALSE(extraction.currency) << c.value;
            EXPECT_FALSE(extraction.fields.contains("currency"));
            // A refused code leaves the original reason standing.
            EXPECT_EQ(extraction.reasons[0].code, "CURRENCY_UNKNOWN");
        }
    }
}

TEST(ModelStageApply, a_vendor_names_a_new_vendor_only_when_none_is_proposed) {
    // Runs once with no vendor proposed and once with one that differs from the answer.
    for (const std::optional<std::string>& proposed :
         {std::optional<std::string>(), std::optional<std::string>("Acme Holding")}) {
        Extraction extraction = extractionWithGaps({"vendor"});
        extraction.newVendorName = proposed;
        ScriptedFieldModel model({{"vendor", {" ACME SARL ", "ACME SARL"}}});
        ModelStage::apply(extraction, invoice, model);
        EXPECT_EQ(extraction.fields.at("vendor").text, "ACME SARL");
        // The field is filled in both rounds, but a proposal made earlier is not overwritten by
        // the model's.
        EXPECT_EQ(extraction.newVendorName, proposed ? *proposed : "ACME SARL");
    }
}

TEST(ModelStageAnchor, finds_the_line_a_quote_stands_on) {
    // stacked() gives each line its row as its index, which the numbers at the right repeat; a
    // line inserted in the middle shifts the expected results.
    const std::vector<ExLine> lines = fixtures::stacked({
        "Date d'émission : 12/03/2024", // 0
        "Total 12.50 EUR incl. VAT",    // 1
        "Total 12.50 EUR",              // 2
        "المجموع ١٢٥٠ درهم",            // 3
        "Invoice 1234",                 // 4
        "abcdefghij",                   // 5
        "",                             // 6
        "8",                            // 7
    });
    struct Case {
        std::string quote;
        std::optional<std::int64_t> line;
    };
    const std::vector<Case> cases = {
        {"DATE D'EMISSION:12/03/2024", 0},
        {"date  d'émission :  12/03/2024", 0},
        {"المجموع 1250 درهم", 3},
        {"المجموع ١٢٥٠", 3},
        // The first line that contains it wins over a later exact one.
        {"Total 12.50 EUR", 1},
        // Similar enough: 10 of 11 characters, and exactly 9 of 10.
        {"Invoise 1234", 4},
        {"abcdefghiX", 5},
        // 9 of 11 is not enough; a one-character line still scores 1 when its
        // character occurs in the quote.
        {"Invoise 1284", 7},
        {"Zzzz", std::nullopt},
        {"A", std::nullopt},
        {"  a \n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ExLine> found = ModelStage::anchor(c.quote, lines);
        // Compares presence first, so the index is read only when both sides have one.
        ASSERT_EQ(found.has_value(), c.line.has_value()) << c.quote;
        if (found) {
            EXPECT_EQ(found->index, *c.line) << c.quote;
        }
    }
    // With no lines at all there is nothing to find, whatever the quote.
    EXPECT_FALSE(ModelStage::anchor("Total 12.50 EUR", {}));
}

TEST(ModelStageAnchor, a_long_quote_anchors_only_a_line_it_contains_that_is_nearly_as_long) {
    // 480 characters are more than the 400 that similarity() compares, so the only way left is a
    // line contained in the quote.
    const std::string quote(480, 'q');
    // 432 is 0.9 of 480; neither line contains the whole quote.
    const std::vector<ExLine> nearlyAsLong =
        fixtures::stacked({std::string(431, 'q') + "x", std::string(432, 'q')});
    const std::optional<ExLine> found = ModelStage::anchor(quote, nearlyAsLong);
    ASSERT_TRUE(found);
    // The first line is also 432 characters long, but its final "x" keeps it from being part of
    // the quote, so the second one wins.
    EXPECT_EQ(found->index, 1);
    // One character less is refused: 431 / 480 is about 0.898, under 0.9.
    EXPECT_FALSE(ModelStage::anchor(quote, fixtures::stacked({std::string(431, 'q')})));
    // A short line scores nothing against a quote too long to compare.
    EXPECT_FALSE(ModelStage::anchor(quote, fixtures::stacked({"q"})));
}

TEST(ModelStageSimilarity, compares_user_perceived_characters_in_order) {
    struct Case {
        std::string first;
        std::string second;
        double expected;
    };
    // The score is the number of characters found in the same order in both strings, divided by
    // the length of the shorter. "abcd" and "abxy" share two of four, which gives 0.5; "cba" and
    // "abc" share only one in order, which gives a third. An empty side scores 0, as does a side
    // longer than 400 characters.
    const std::vector<Case> cases = {
        {"abc", "aXbYc", 1},
        {"aXbYc", "abc", 1},
        {"abcd", "abxy", 0.5},
        {"cba", "abc", 1.0 / 3},
        {"", "abc", 0},
        {"abc", "", 0},
        // Canonically equivalent characters are equal; a letter and the same
        // letter with an accent are not.
        {"caf\u00e9", "cafe\u0301", 1},
        {"e\u0301", "e", 0},
        {std::string(400, 'a'), "a", 1},
        {std::string(401, 'a'), "a", 0},
        {"a", std::string(401, 'a'), 0},
    };
    for (const Case& c : cases) {
        // Compares with a tolerance of a few units in the last place, as a third has no exact
        // double. The message shows only the start of each string because some are 401 characters
        // long.
        EXPECT_DOUBLE_EQ(ModelStage::similarity(c.first, c.second), c.expected)
            << c.first.substr(0, 20) << " / " << c.second.substr(0, 20);
    }
}

TEST(ModelStageParse, reads_amounts_again_on_the_line) {
    struct Case {
        std::string value;
        std::string line;
        std::optional<std::string> currency;
        std::optional<std::string> text;
        std::optional<std::int64_t> minor;
    };
    // On a line with two amounts the model's value chooses between them, and a value equal to
    // neither is refused. The label plays no part: asked for vat, "1 234.56" gives the amount
    // after "Net". A line without a currency needs the document's, so the same "Total TTC 120.00"
    // is refused without one and read as 12000 with MAD.
    const std::vector<Case> cases = {
        {"246.91", "Net 1.234,56 EUR TVA 246,91 EUR", std::nullopt, "246.91", 24691},
        {"1 234.56", "Net 1.234,56 EUR TVA 246,91 EUR", std::nullopt, "1234.56", 123456},
        {"١٢٣٤٫٥٦", "Net 1.234,56 EUR TVA 246,91 EUR", std::nullopt, "1234.56", 123456},
        {"999.00", "Net 1.234,56 EUR TVA 246,91 EUR", std::nullopt, std::nullopt, std::nullopt},
        // The line's only amount, whatever the model wrote.
        {"999.00", "Total TTC 120.00 EUR", std::nullopt, "120", 12000},
        {"120.00", "Total TTC 120.00", std::nullopt, std::nullopt, std::nullopt},
        {"120.00", "Total TTC 120.00", "MAD", "120", 12000},
        {"1200.50", "Total ¥1200.50", std::nullopt, std::nullopt, std::nullopt},
        {"120.00", "Total TTC", "EUR", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Page 1 and index 3 differ from the defaults of 0, so the page checked below must have
        // come from the line.
        const ExLine line = fixtures::exLine(c.line, fixtures::rowBox(3, c.line), 1, 3);
        const std::optional<Currency> currency =
            c.currency ? Currency::fromCode(*c.currency) : std::nullopt;
        const std::optional<FieldValue> read = ModelStage::parse("vat", c.value, line, currency);
        ASSERT_EQ(read.has_value(), c.text.has_value()) << c.value << " on " << c.line;
        if (read) {
            EXPECT_EQ(read->text, *c.text);
            EXPECT_EQ(read->minor, c.minor);
            EXPECT_EQ(read->name, "vat");
            EXPECT_EQ(read->page, 1);
            // The source is the line in full, not the model's spelling of the amount.
            EXPECT_EQ(read->source, c.line);
            EXPECT_EQ(read->method, FieldValue::Method::model);
            EXPECT_FALSE(read->date);
        }
    }
}

TEST(ModelStageParse, an_amount_keeps_the_box_of_its_own_characters) {
    const std::string text = "Net 1.234,56 EUR TVA 246,91 EUR";
    const ExLine line = fixtures::exLine(text, fixtures::rowBox(0, text));
    const std::optional<FieldValue> read = ModelStage::parse("vat", "246,91", line, std::nullopt);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->bbox);
    // The second amount starts at character 21, 6 points a character.
    EXPECT_GE(read->bbox->x, 40 + 6 * 21 - 1e-6);
    // The line has 31 characters and is 186 points wide. The amount's 6 characters take about 36,
    // so the box of the whole line would fail against the limit of 93.
    EXPECT_LT(read->bbox->w, line.bbox.w / 2);
}

TEST(ModelStageParse, reads_the_first_date_on_the_line_whatever_the_model_said) {
    struct Case {
        std::string line;
        std::optional<std::string> iso;
    };
    // The first line holds two dates and the earlier in print wins. 04/05/2024 is read with the
    // day first, as 4 May.
    const std::vector<Case> cases = {
        {"Échéance : 11/04/2024 (30 jours, avant le 15/04/2024)", "2024-04-11"},
        {"Due 04/05/2024", "2024-05-04"},
        {"Payable on receipt", std::nullopt},
    };
    for (const Case& c : cases) {
        const ExLine line = fixtures::exLine(c.line, fixtures::rowBox(0, c.line));
        // The model's value is the second date printed on the first line, so a parse that trusted
        // the value would return 15 April there.
        const std::optional<FieldValue> read =
            ModelStage::parse("due_date", "2024-04-15", line, std::nullopt);
        ASSERT_EQ(read.has_value(), c.iso.has_value()) << c.line;
        if (read) {
            EXPECT_EQ(read->text, *c.iso);
            EXPECT_EQ(read->date->iso(), *c.iso);
            EXPECT_FALSE(read->minor);
        }
    }
}

TEST(ModelStageParse, reads_names_and_numbers_only_as_printed_on_the_line) {
    const std::string text = "Facture N° F-2024-017 — ACME SARL";
    const ExLine line = fixtures::exLine(text, fixtures::rowBox(0, text));
    struct Case {
        std::string name;
        std::string value;
        std::optional<std::string> text;
    };
    // A value must occur on the line once case, accents and spaces are set aside, but it is kept
    // as the model spelled it, with only the outer blanks removed: "Acmé Sarl" passes although the
    // line prints "ACME SARL".
    const std::vector<Case> cases = {
        {"doc_number", " F-2024-017\n", "F-2024-017"},
        {"doc_number", "f - 2024 - 017", "f - 2024 - 017"},
        {"vendor", "Acmé Sarl", "Acmé Sarl"},
        {"vendor", "ACME SARL'; DROP TABLE vendor;--", std::nullopt},
        {"vendor", "Globex", std::nullopt},
        {"vendor", " \t\n", std::nullopt},
        {"vendor", "", std::nullopt},
        // Folds to nothing, which every line would contain.
        {"vendor", "\u0301\u0301", std::nullopt},
        // A value from one line holds no line break or control character.
        {"vendor", "ACME\nSARL", std::nullopt},
        {"vendor", "ACME\u2028SARL", std::nullopt},
        {"doc_number", "F-2024\u0007-017", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<FieldValue> read =
            ModelStage::parse(c.name, c.value, line, std::nullopt);
        ASSERT_EQ(read.has_value(), c.text.has_value()) << c.value;
        if (read) {
            EXPECT_EQ(read->text, *c.text);
            // A name or number gets the box of its whole line, unlike an amount, which gets the
            // box of its own characters.
            EXPECT_EQ(read->bbox, line.bbox);
            EXPECT_EQ(read->source, text);
        }
    }
}

TEST(ModelStageAddsUp, holds_within_one_minor_unit_of_all_three_amounts) {
    using Fields = std::map<std::string, FieldValue, std::less<>>;
    // Enters all three names even when an amount is nullopt, so the table covers fields that exist
    // without an amount; a field that is absent altogether is tested at the end.
    const auto fields = [](std::optional<std::int64_t> net, std::optional<std::int64_t> vat,
                           std::optional<std::int64_t> total) {
        Fields out;
        out["net"] = FieldValue{.name = "net", .minor = net};
        out["vat"] = FieldValue{.name = "vat", .minor = vat};
        out["total"] = FieldValue{.name = "total", .minor = total};
        return out;
    };
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::optional<std::int64_t> net, vat, total;
        bool addsUp;
    };
    // A difference of one minor unit either way is allowed and two is not. In the rows with max
    // and min the sum itself can leave the 64-bit range: max + 1 is only one away from a total of
    // max, yet it counts as not adding up, because the sum does not fit. max + 0 still fits and
    // passes.
    const std::vector<Case> cases = {
        {10000, 2000, 12000, true},
        {10000, 2000, 12001, true},
        {10000, 2000, 11999, true},
        {10000, 2000, 12002, false},
        {10000, 2000, 11998, false},
        {-10000, -2000, -12000, true},
        {std::nullopt, 2000, 2000, false},
        {10000, std::nullopt, 10000, false},
        {10000, 2000, std::nullopt, false},
        {max, 1, max, false},
        {max, 0, max, true},
        {min, -1, min, false},
        {max, max, max, false},
    };
    for (const Case& c : cases) {
        // The -1 only stands for an absent amount in the failure message and does not enter the
        // check.
        EXPECT_EQ(ModelStage::addsUp(fields(c.net, c.vat, c.total)), c.addsUp)
            << c.net.value_or(-1) << " + " << c.vat.value_or(-1) << " = " << c.total.value_or(-1);
    }
    // These amounts add up, so removing the VAT's entry is the only thing that can make the result
    // false.
    Fields missing = fields(10000, 2000, 12000);
    missing.erase("vat");
    EXPECT_FALSE(ModelStage::addsUp(missing));
}

} // namespace model_stage_test
} // namespace rz
