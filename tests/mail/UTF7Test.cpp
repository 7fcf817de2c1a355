/*
 * Checks the conversion of mailbox names between UTF-8 and the modified UTF-7 of IMAP in both
 * directions: fixed pairs, malformed wire text that decoding has to tolerate, and round trips
 * whose wire form must stay printable ASCII.
 */
#include "mail/UTF7.h"

#include <gtest/gtest.h>

namespace rz {
namespace u_t_f7_test {

TEST(UTF7, encodes_and_decodes_the_examples_of_the_standard) {
    struct Case {
        const char* text;
        const char* wire;
    };
    // Non-ASCII runs become the base64 of their UTF-16 units. U+00C9 is the bytes 00 C9, which
    // give AMk, so the wire form is &AMk-.
    const Case cases[] = {
        {"INBOX", "INBOX"},
        {"R&D", "R&-D"},
        {"~peter/mail/\u53F0\u5317/\u65E5\u672C\u8A9E", "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},
        {"\U0001F600", "&2D3eAA-"},
        {"a\tb", "a&AAk-b"},
        {"\u00C9t\u00E9", "&AMk-t&AOk-"},
        {"Re\u00E7us", "Re&AOc-us"},
        {"\u0625\u064A\u0635\u0627\u0644\u0627\u062A", "&BiUGSgY1BicGRAYnBio-"},
        {"", ""},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(UTF7::encode(test.text), test.wire) << test.text;
        EXPECT_EQ(UTF7::decode(test.wire), test.text) << test.wire;
    }
}

TEST(UTF7, decoding_keeps_what_it_cannot_read_as_sent) {
    EXPECT_EQ(UTF7::decode("a&b"), "a&b");      // no hyphen after the ampersand
    EXPECT_EQ(UTF7::decode("&!!-x"), "&!!-x");  // not base64
    EXPECT_EQ(UTF7::decode("&A-"), "&A-");      // a length base64 cannot have
    // AGEA holds the bytes 00 61 00; the first two make "a", the third has no partner.
    EXPECT_EQ(UTF7::decode("&AGEA-"), "a");     // an odd last byte is dropped
    EXPECT_EQ(UTF7::decode("&2D0-"), "\uFFFD"); // a lone high surrogate
    EXPECT_EQ(UTF7::decode("&AGE-&-"), "a&");
}

TEST(UTF7, any_text_comes_back_from_its_wire_form) {
    const char* texts[] = {"Factures/2025 \u00E0 payer",
                           "\u0641\u0648\u0627\u062A\u064A\u0631 & co", "~/&-/\x7F\x01",
                           "mix\u00E9d\U0001F9FEand&more"};
    for (const char* text : texts) {
        const std::string wire = UTF7::encode(text);
        for (const char c : wire) {
            // Raw UTF-8 bytes fall outside this range whether char is signed or not.
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << text;
        }
        EXPECT_EQ(UTF7::decode(wire), text);
    }
}

} // namespace u_t_f7_test
} // namespace rz
