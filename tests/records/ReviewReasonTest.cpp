/*
 * Pins down how a ReviewReason turns into JSON and back: a full value survives the round trip,
 * unset optionals leave no key behind, and input that cannot fill the struct raises DataCorrupted.
 * The cases go through nlohmann's own conversions, so they also show that its hooks are found for
 * this type.
 */
#include "records/ReviewReason.h"

#include "core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace review_reason_test {

TEST(ReviewReasonJson, writes_only_the_members_that_are_present) {
    const ReviewReason bare{.code = "TOTALS_DONT_ADD_UP", .text = "The totals do not add up."};
    EXPECT_EQ(nlohmann::json(bare),
              nlohmann::json::parse(
                  R"({"code":"TOTALS_DONT_ADD_UP","text":"The totals do not add up."})"));

    // With the optionals filled, the member documentId has to appear under the key document_id; if
    // writer and reader disagreed on a key, the round trip at the end would lose that value.
    const ReviewReason full{.code = "POSSIBLE_DUPLICATE",
                            .text = "This may repeat another document.",
                            .field = "total",
                            .page = 2,
                            .documentId = "d2",
                            .match = "strong",
                            .args = std::map<std::string, std::string>{{"vendor", "ACME"}}};
    const nlohmann::json written = full;
    EXPECT_EQ(written, nlohmann::json::parse(R"({"code":"POSSIBLE_DUPLICATE",
        "text":"This may repeat another document.","field":"total","page":2,
        "document_id":"d2","match":"strong","args":{"vendor":"ACME"}})"));
    EXPECT_EQ(written.get<ReviewReason>(), full);
}

TEST(ReviewReasonJson, reads_missing_and_null_optionals_as_absent_and_ignores_other_keys) {
    const auto reason = nlohmann::json::parse(R"({"code":"LATE_DOCUMENT","text":"Late.",
        "field":null,"page":null,"args":null,"severity":"high"})")
                            .get<ReviewReason>();
    EXPECT_EQ(reason, (ReviewReason{.code = "LATE_DOCUMENT", .text = "Late."}));
}

TEST(ReviewReasonJson, refuses_objects_without_code_or_text_or_with_mistyped_members) {
    // nlohmann's plain number conversion would turn 2.5 into 2 and 18446744073709551615, the
    // largest unsigned 64-bit value, into -1 for a signed integer, so page has to be checked
    // before it is converted.
    for (const char* text : {
             R"({"text":"No code."})",
             R"({"code":"X"})",
             R"({"code":null,"text":"Null code."})",
             R"({"code":7,"text":"Number code."})",
             R"({"code":"X","text":"Page as text.","page":"2"})",
             R"({"code":"X","text":"Fractional page.","page":2.5})",
             R"({"code":"X","text":"Huge page.","page":18446744073709551615})",
             R"({"code":"X","text":"Args not texts.","args":{"n":1}})",
             R"({"code":"X","text":"Args not an object.","args":["a"]})",
             R"(["code","text"])",
         }) {
        EXPECT_THROW(nlohmann::json::parse(text).get<ReviewReason>(), DataCorrupted) << text;
    }
}

} // namespace review_reason_test
} // namespace rz
