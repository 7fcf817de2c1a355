/*
 * Checks the plain data an extraction is made of: the context and the date order it derives from a
 * country, field values and the money drawn from them, review reasons in their JSON form, and
 * comparisons of confidences. The tests share two small builders and no state. Enumerations and
 * reasons are taken to text and back, so the written form and the reader have to agree.
 */
#include "extract/Extraction.h"

#include "core/Error.h"
#include "extract/Confidence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace extraction_test {

LocalDate day(int year, int month, int dayOfMonth) {
    // The result is dereferenced unchecked, so callers may pass only days that exist.
    return *LocalDate::make(year, month, dayOfMonth);
}

ExtractionContext contextFor(std::string country) {
    return ExtractionContext("Atlas Studio", std::nullopt, std::move(country), std::nullopt, true,
                             {}, {}, std::nullopt, std::nullopt, day(2025, 3, 1));
}

TEST(ExtractionContext, reads_numeric_dates_month_first_only_for_the_united_states) {
    // The country is matched as a whole two-letter code in either case. "USA" and an empty country
    // are no match and fall back to day first.
    const std::vector<std::pair<std::string, DateParser::Order>> cases = {
        {"US", DateParser::Order::monthFirst}, {"us", DateParser::Order::monthFirst},
        {"uS", DateParser::Order::monthFirst}, {"CA", DateParser::Order::dayFirst},
        {"FR", DateParser::Order::dayFirst},   {"", DateParser::Order::dayFirst},
        {"USA", DateParser::Order::dayFirst},
    };
    for (const auto& [country, order] : cases) {
        EXPECT_EQ(contextFor(country).dateOrder, order) << country;
    }
}

TEST(FieldValueMethod, is_read_from_its_exact_case_name_only) {
    for (const auto method : allCases<FieldValue::Method>()) {
        EXPECT_EQ(fromRaw<FieldValue::Method>(toRaw(method)), method);
    }
    // The enumerator ends in an underscore because `template` is a C++ keyword; the raw text drops
    // it.
    EXPECT_EQ(toRaw(FieldValue::Method::template_), "template");
    EXPECT_EQ(fromRaw<FieldValue::Method>("parser"), FieldValue::Method::parser);
    EXPECT_EQ(fromRaw<FieldValue::Method>("Parser"), std::nullopt);
    EXPECT_EQ(fromRaw<FieldValue::Method>(""), std::nullopt);
    // Fixes the number of methods, so adding one makes this test fail until it is looked at.
    EXPECT_EQ(allCases<FieldValue::Method>().size(), 5u);
}

TEST(FieldValue, differs_when_only_the_box_is_absent_on_one_side) {
    FieldValue boxed{.name = "total", .text = "12.5", .confidence = 0.9, .bbox = Box{1, 2, 3, 4}};
    FieldValue unboxed = boxed;
    unboxed.bbox = std::nullopt;
    EXPECT_NE(boxed, unboxed);
    // Giving the same box back restores equality, which shows that the box was the only
    // difference.
    unboxed.bbox = Box{1, 2, 3, 4};
    EXPECT_EQ(boxed, unboxed);
}

TEST(Extraction, starts_empty_with_its_kind) {
    const Extraction extraction("receipt");
    EXPECT_EQ(extraction.kind, "receipt");
    EXPECT_FALSE(extraction.vendor || extraction.newVendorName || extraction.currency ||
                 extraction.serviceFrom || extraction.serviceTo || extraction.vatTreatment);
    EXPECT_TRUE(extraction.fields.empty() && extraction.reasons.empty() && extraction.gaps.empty());
    EXPECT_FALSE(extraction.issued);
    EXPECT_EQ(extraction.value("total"), std::nullopt);
}

TEST(Extraction, gives_money_only_for_fields_with_minor_units_in_a_decided_currency) {
    Extraction extraction("invoice");
    // Minor units are cents here, so 10000 is 100.00 euros. The total has text but no minor units,
    // and must therefore yield no money even once the currency is known.
    extraction.fields["net"] = FieldValue{.name = "net", .text = "100", .minor = 10000};
    extraction.fields["vat"] = FieldValue{.name = "vat", .text = "20", .minor = 2000};
    extraction.fields["total"] = FieldValue{.name = "total", .text = "120"};

    const auto withoutCurrency = extraction.money();
    EXPECT_FALSE(withoutCurrency.net || withoutCurrency.vat || withoutCurrency.total);

    extraction.currency = Currency::eur();
    const auto amounts = extraction.money();
    EXPECT_EQ(amounts.net, (Money{10000, Currency::eur()}));
    EXPECT_EQ(amounts.vat, (Money{2000, Currency::eur()}));
    EXPECT_EQ(amounts.total, std::nullopt);

    extraction.fields.erase("vat");
    EXPECT_EQ(extraction.money().vat, std::nullopt);
    EXPECT_EQ(extraction.value("net")->minor, 10000);
}

TEST(ReviewReasonList, writes_only_the_members_that_are_present) {
    // Page 0 is a real page and must be written, not dropped as if it were absent. The doubled
    // braces make `args` present but empty, which is written as an empty object; a single pair
    // would leave it absent.
    const std::vector<ReviewReason> reasons = {
        {.code = "MISSING_FIELD", .text = "Couldn't find the total.", .field = "total"},
        {.code = "LOW_CONFIDENCE", .text = "Not sure about the date.", .page = 0, .args = {{}}},
    };
    const auto json = nlohmann::json::parse(encodeReviewReasons(reasons));
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0], (nlohmann::json{{"code", "MISSING_FIELD"},
                                       {"text", "Couldn't find the total."},
                                       {"field", "total"}}));
    EXPECT_TRUE(json[1]["page"].is_number_integer());
    EXPECT_EQ(json[1]["page"], 0);
    EXPECT_EQ(json[1]["args"], nlohmann::json::object());
    EXPECT_FALSE(json[1].contains("field"));
    EXPECT_EQ(decodeReviewReasons(encodeReviewReasons(reasons)), reasons);
}

TEST(ReviewReasonList, reads_null_members_as_absent_and_refuses_what_is_not_a_list_of_reasons) {
    // A null member reads like a missing one, and the unknown member "extra" is ignored.
    const auto reasons = decodeReviewReasons(
        R"([{"code":"DATE_UNPARSED","text":"Couldn't read the date.","field":null,"extra":1}])");
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].field, std::nullopt);
    EXPECT_EQ(decodeReviewReasons("[]"), std::vector<ReviewReason>{});

    // In turn: no code, no text, a page given as text, an argument that is no text, an object
    // instead of a list, a list of numbers, and no JSON at all. All of them surface as
    // DataCorrupted, so callers need not handle the JSON library's own exceptions.
    for (const char* bad :
         {R"([{"text":"Couldn't read the date."}])", R"([{"code":"X"}])",
          R"([{"code":"X","text":"t","page":"0"}])", R"([{"code":"X","text":"t","args":{"a":1}}])",
          R"({"code":"X","text":"t"})", "[1]", "not json"}) {
        EXPECT_THROW(decodeReviewReasons(bad), DataCorrupted) << bad;
    }
}

TEST(Confidence, compares_at_the_written_boundaries_despite_binary_sums) {
    // Differences of binary fractions miss the written value slightly: 0.9 - 0.85 comes out a
    // little above 0.05, yet has to count as at most 0.05. A true difference such as 0.9499
    // against 0.95 must still be noticed.
    EXPECT_FALSE(Confidence::isBelow(0.97 - 0.02, 0.95));
    EXPECT_TRUE(Confidence::isBelow(0.9499, 0.95));
    EXPECT_TRUE(Confidence::isAtMost(0.9 - 0.85, 0.05));
    EXPECT_FALSE(Confidence::isAtMost(0.9 - 0.84, 0.05));
    EXPECT_TRUE(Confidence::isAtMost(0.94 - 0.84, 0.1));
    // 0.15 - 0.2 would be negative; the result stops at zero.
    EXPECT_DOUBLE_EQ(Confidence::adjusted(0.15, -0.2), 0.0);
    EXPECT_DOUBLE_EQ(Confidence::adjusted(0.9, -0.15), 0.75);
    // Stricter than the line before, which tolerates a few units in the last place.
    EXPECT_EQ(Confidence::adjusted(0.9, -0.15), 0.75);
}

} // namespace extraction_test
} // namespace rz
