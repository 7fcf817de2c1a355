/*
 * Tests that ingest outcomes compare by case and values, and that a refusal gives its exact
 * sentence.
 */
#include "intake/IngestItem.h"

#include <gtest/gtest.h>

namespace rz {
namespace ingest_item_test {

TEST(IngestOutcome, equal_only_when_case_and_values_match_reasons_in_order) {
    EXPECT_EQ(IngestOutcome::created("a", "invoice", {"X", "Y"}),
              IngestOutcome::created("a", "invoice", {"X", "Y"}));
    // The same two reasons in another order make a different outcome.
    EXPECT_NE(IngestOutcome::created("a", "invoice", {"X", "Y"}),
              IngestOutcome::created("a", "invoice", {"Y", "X"}));
    // Both outcomes carry "a", so what tells them apart includes their case.
    EXPECT_NE(IngestOutcome::duplicate("a", "label"), IngestOutcome::ignored("a"));
}

TEST(IngestError, each_refusal_has_its_sentence) {
    EXPECT_EQ(IngestError(IngestError::Case::tooLarge).description(),
              "This file is larger than 500 MB. Split it first (Tools \u2192 Split).");
    EXPECT_EQ(IngestError(IngestError::Case::noStoreFolder).description(),
              "Documents need a store folder on disk.");
}

} // namespace ingest_item_test
} // namespace rz
