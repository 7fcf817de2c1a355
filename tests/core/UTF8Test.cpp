#include "core/UTF8.h"

#include <gtest/gtest.h>

namespace rz {
namespace utf8_test {

TEST(UTF8, ill_formed_bytes_become_one_replacement_character_each_maximal_part) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"plain.pdf", "plain.pdf"},
        {"\u00E9t\u00E9 \u0641\U0001F4C4", "\u00E9t\u00E9 \u0641\U0001F4C4"},
        {"\xE9t\xE9.pdf", "\uFFFDt\uFFFD.pdf"},           // Latin-1
        {"a\xFF\xFE", "a\uFFFD\uFFFD"},                   // bytes that start nothing
        {"\xE2\x82.pdf", "\uFFFD.pdf"},                   // a sequence cut short
        {"x\xE2\x82", "x\uFFFD"},                         // cut short by the end
        {"\xC0\xAF", "\uFFFD\uFFFD"},                     // an overlong "/"
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8::lossy(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(UTF8::isValid(c.bytes), c.bytes == c.text) << c.bytes;
        EXPECT_TRUE(UTF8::isValid(UTF8::lossy(c.bytes))) << c.bytes;
    }
}

} // namespace utf8_test
} // namespace rz
