/*
 * Wraps ICU for splitting, classifying and upper-casing UTF-8 text without regard to the user's
 * locale. Splitting yields views into the caller's bytes, and counting and capitalizing build on
 * that split. The functions share no state. Ill-formed input does not stop the decoding loops,
 * which step over it and go on.
 */
#include "search/SearchText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace rz::SearchText {

// The views borrow from the text, which must outlive them. A letter e followed by U+0301 (bytes 65
// CC 81) comes back as one view of three bytes.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    if (text.empty()) {
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utext =
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        utext_close(utext);
        // Without the break rules every code point stands alone.
        std::int32_t offset = 0;
        const auto length = static_cast<std::int32_t>(text.size());
        while (offset < length) {
            const auto start = offset;
            UChar32 c = 0;
            // Moves the offset forward even over ill-formed bytes, so the loop ends and the views
            // together still cover the whole text.
            U8_NEXT(text.data(), offset, length, c);
            result.push_back(text.substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(offset - start)));
        }
        return result;
    }
    // Over a UTF-8 UText, ICU reports boundaries as byte offsets, which is why they can go
    // straight into substr.
    iterator->setText(utext, status);
    std::int32_t start = iterator->first();
    for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        result.push_back(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    utext_close(utext);
    return result;
}

std::size_t characterCount(std::string_view text) {
    return characters(text).size();
}

// The remainder is cut at the byte length of the original first character, since upper-casing can
// change the length: "ßa" becomes "SSa".
std::string capitalized(std::string_view text) {
    const auto all = characters(text);
    if (all.empty()) {
        return {};
    }
    std::string first;
    icu::UnicodeString::fromUTF8(
        icu::StringPiece(all.front().data(), static_cast<std::int32_t>(all.front().size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(first);
    return first + std::string(text.substr(all.front().size()));
}

std::string upperCased(std::string_view text) {
    std::string result;
    icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(result);
    return result;
}

// Wider than decimal digits: ½ counts, as does the Roman numeral Ⅷ.
bool isNumeric(char32_t c) {
    return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE;
}

// The Alphabetic property reaches beyond the letter categories, so Ⅷ is both a letter and numeric
// here.
bool isLetter(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

// Uses the Unicode White_Space property, which includes the no-break space U+00A0.
bool isWhiteSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> result;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), offset, length, c);
        // U8_NEXT signals an ill-formed sequence with a negative value; "a", the byte FF and "b"
        // give a, U+FFFD, b.
        result.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return result;
}

std::string utf8(char32_t c) {
    char buffer[4];
    std::int32_t length = 0;
    UBool failed = false;
    // Four bytes hold the longest UTF-8 sequence. The macro sets the flag for surrogates and for
    // values above U+10FFFF, and those come back as the encoding of U+FFFD.
    U8_APPEND(buffer, length, 4, static_cast<UChar32>(c), failed);
    if (failed) {
        return "\xEF\xBF\xBD";
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Empty parts keep their place: "a", "" and "b" joined with "-" give "a--b".
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += parts[i];
    }
    return result;
}

} // namespace rz::SearchText
