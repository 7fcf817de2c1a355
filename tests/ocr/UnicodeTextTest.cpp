#include "ocr/UnicodeText.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace rz {
namespace unicode_text_test {

// Text whose scalars are each a character of their own is split without the
// break iterator; what joins scalars must still make one character of them.
TEST(UnicodeText, splits_text_into_the_characters_a_reader_sees) {
    const struct {
        std::string text;
        std::vector<std::string> characters;
    } cases[] = {
        {"Total", {"T", "o", "t", "a", "l"}},
        {"\u00e9t\u00e9 \u2019\u2013\u20ac",
         {"\u00e9", "t", "\u00e9", " ", "\u2019", "\u2013", "\u20ac"}},
        {"\u0421\u0447\u0451\u0442 \u8acb\u6c42",
         {"\u0421", "\u0447", "\u0451", "\u0442", " ", "\u8acb", "\u6c42"}},
        {"a\u00ad\nb", {"a", "\u00ad", "\n", "b"}},
        // A carriage return and the line feed after it are one character.
        {"a\r\nb", {"a", "\r\n", "b"}},
        // A combining accent, a Thai tone mark and a Devanagari virama join
        // the letter before them.
        {"e\u0301t\u00e9", {"e\u0301", "t", "\u00e9"}},
        {"\u0e01\u0e48\u0e32", {"\u0e01\u0e48", "\u0e32"}},
        {"\u0915\u094d", {"\u0915\u094d"}},
        // A Hangul syllable written as its jamo.
        {"\u1100\u1161x", {"\u1100\u1161", "x"}},
    };
    for (const auto& [text, expected] : cases) {
        const std::vector<std::string_view> split = characters(text);
        EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), expected) << text;
        EXPECT_EQ(characterCount(text), expected.size()) << text;
    }
    EXPECT_EQ(visibleCharacterCount("\u00e9t\u00e9 \u2019\n"), 4u);
    // A malformed byte is a character of its own.
    EXPECT_EQ(characterCount("a\xC3"), 2u);
}

} // namespace unicode_text_test
} // namespace rz
