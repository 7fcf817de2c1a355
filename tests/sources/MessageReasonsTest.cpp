/*
 * Checks that a list of reasons survives being joined into one comma-separated text and split
 * again, and that an exception becomes a FAILED entry carrying its message.
 */
#include "sources/MessageReasons.h"

#include "mail/IMAPError.h"

#include <gtest/gtest.h>

namespace rz {
namespace message_reasons_test {

TEST(MessageReasons, details_with_commas_and_percent_signs_stay_one_entry) {
    // The hard cases are the empty list, an empty entry between others, entries ending in a comma,
    // and a literal %2C, which must not come back as a comma.
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"NO_CANDIDATE_PART"},
        {"PART_TOO_LARGE", "MIME_IGNORED:xml", "VANISHED"},
        {"RULE_IGNORED:Ads, promos and 100% spam", "FAILED:a,b,,c", "FAILED:%2C stays"},
        {"FAILED:", "", "FAILED:,VANISHED,"},
    };
    for (const auto& list : lists) {
        const std::string joined = MessageReasons::joined(list);
        EXPECT_EQ(MessageReasons::split(joined), list) << joined;
    }
    // The comma inside the second entry is written as %2C, so the one comma left separates the two
    // entries.
    EXPECT_EQ(MessageReasons::joined({"A", "FAILED:x, y"}), "A,FAILED:x%2C y");
    EXPECT_EQ(MessageReasons::joined({"NO_CANDIDATE_PART", "VANISHED"}),
              "NO_CANDIDATE_PART,VANISHED");
}

TEST(MessageReasons, a_failure_is_described_in_the_words_shown_to_people) {
    EXPECT_EQ(MessageReasons::failed(IMAPError::timeout()),
              "FAILED:" + IMAPError::timeout().description());
    EXPECT_EQ(MessageReasons::failed(std::runtime_error("disk full")), "FAILED:disk full");
}

} // namespace message_reasons_test
} // namespace rz
