/*
 * Checks how pick reduces a list of candidate readings to one value and an optional runner-up.
 * Candidates with the same text count as one, the distinct texts compete by confidence, and the
 * winner is then given the name of the first candidate. The tests call pick directly with values
 * built by candidate.
 */
#include "extract/CandidatePicking.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace candidate_picking_test {

// Name and source default to empty, so a test gives them only where it checks them.
FieldValue candidate(std::string text, double confidence, std::string name = "",
                     std::string source = "") {
    return FieldValue{.name = std::move(name),
                      .text = std::move(text),
                      .confidence = confidence,
                      .source = std::move(source)};
}

TEST(Pick, gives_nothing_for_no_candidates_and_the_only_one_without_a_runner_up) {
    EXPECT_EQ(pick({}), std::nullopt);
    const auto one = pick({candidate("INV-1", 0.9, "doc_number")});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->value, candidate("INV-1", 0.9, "doc_number"));
    EXPECT_EQ(one->second, std::nullopt);
}

TEST(Pick, counts_one_text_once_with_the_first_candidate_to_reach_its_best_confidence) {
    // A later candidate replaces an earlier one of the same text only with a strictly higher
    // confidence: 0.94 beats 0.80, and the second 0.94 changes nothing. As there is only one
    // distinct text, there is no runner-up.
    const auto picked =
        pick({candidate("120", 0.80, "", "first"), candidate("120", 0.94, "", "second"),
              candidate("120", 0.94, "", "third")});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->value.source, "second");
    EXPECT_DOUBLE_EQ(picked->value.confidence, 0.94);
    EXPECT_EQ(picked->second, std::nullopt);
}

TEST(Pick, orders_texts_by_confidence_and_keeps_first_appearance_among_equals) {
    struct Case {
        std::vector<FieldValue> candidates;
        std::string value;
        std::optional<std::string> second;
    };
    const std::vector<Case> cases = {
        {{candidate("2025-03-15", 0.91), candidate("2025-03-12", 0.94)},
         "2025-03-12",
         "2025-03-15"},
        {{candidate("A", 0.9), candidate("B", 0.9), candidate("C", 0.9)}, "A", "B"},
        {{candidate("A", 0.5), candidate("B", 0.9), candidate("C", 0.9)}, "B", "C"},
        // A text's later, stronger reading lifts it above another text.
        {{candidate("A", 0.7), candidate("B", 0.8), candidate("A", 0.85)}, "A", "B"},
        // Binary noise does not break a tie: 0.97 - 0.02 ties with 0.95.
        {{candidate("A", 0.95), candidate("B", 0.97 - 0.02)}, "A", "B"},
    };
    for (const auto& [candidates, value, second] : cases) {
        const auto picked = pick(candidates);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->value.text, value);
        // Compares only the runner-up's text, with an empty optional standing for no runner-up.
        EXPECT_EQ(picked->second ? std::optional(picked->second->text) : std::nullopt, second)
            << value;
    }
}

TEST(Pick, names_the_value_after_the_first_candidate_and_leaves_the_runner_up_unchanged) {
    // "120" wins with 0.95 but takes the name "net" from the candidate in first place. "90"
    // becomes the runner-up because 0.7 beats 0.6, and it keeps its own name "x".
    const auto picked = pick(
        {candidate("100", 0.6, "net"), candidate("120", 0.95, "other"), candidate("90", 0.7, "x")});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->value.text, "120");
    EXPECT_EQ(picked->value.name, "net");
    EXPECT_EQ(picked->second, candidate("90", 0.7, "x"));
}

} // namespace candidate_picking_test
} // namespace rz::Extractor
