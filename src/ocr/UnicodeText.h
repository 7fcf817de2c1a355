#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unicode/utf8.h>
#include <vector>

namespace rz {

// The Arabic blocks the text reader and the layout count as Arabic: Arabic,
// Arabic Supplement and the two presentation-form blocks.
inline bool isArabicScalar(UChar32 scalar) {
    return (scalar >= 0x0600 && scalar <= 0x06FF) || (scalar >= 0x0750 && scalar <= 0x077F) ||
           (scalar >= 0xFB50 && scalar <= 0xFDFF) || (scalar >= 0xFE70 && scalar <= 0xFEFF);
}

// Calls visit(scalar) for each Unicode scalar of UTF-8 text; a malformed
// sequence is passed as U+FFFD.
template <typename Visit>
void forEachScalar(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        visit(scalar < 0 ? UChar32{0xFFFD} : scalar);
    }
}

// The first scalar of UTF-8 text; U+FFFD for malformed or empty text.
UChar32 firstScalar(std::string_view text);

// The user-perceived characters (extended grapheme clusters) of UTF-8 text,
// as views into it.
std::vector<std::string_view> characters(std::string_view text);

// The number of user-perceived characters.
std::size_t characterCount(std::string_view text);

// The text without white space or line breaks at either end.
std::string withoutWhiteSpaceAtEnds(std::string_view text);

// The Levenshtein distance between two texts, counted in user-perceived
// characters.
std::size_t editDistance(std::string_view one, std::string_view other);

// The number of user-perceived characters that are not white space (judged by
// their first scalar).
std::size_t visibleCharacterCount(std::string_view text);

// The number of Unicode scalars, each malformed sequence counting as one.
std::size_t scalarCount(std::string_view text);

// The space separators of any width and the tab; line breaks are neither.
bool isSpaceOrTab(UChar32 scalar);

// The text without the spaces and tabs at its start, or at its end; line
// breaks and malformed bytes stay.
std::string_view withoutLeadingSpacesAndTabs(std::string_view text);
std::string_view withoutTrailingSpacesAndTabs(std::string_view text);

// The text without the spaces and tabs at either end.
std::string_view withoutSpacesAndTabsAtEnds(std::string_view text);

// The pieces of a text between U+0020 spaces, empty pieces dropped, as views into it.
std::vector<std::string_view> piecesBetweenSpaces(std::string_view text);

// Letters (general category L), and letters or numbers (L or N).
bool isLetter(UChar32 scalar);
bool isLetterOrNumber(UChar32 scalar);

// Whether a user-perceived character begins with a letter; false when empty.
bool isLetterCharacter(std::string_view character);

// The number of user-perceived characters that begin with a letter.
std::size_t letterCount(std::string_view text);

// Upper- or lower-cased by the root locale's rules, whatever the user's
// language; malformed bytes become U+FFFD.
std::string upperCased(std::string_view text);
std::string lowerCased(std::string_view text);

} // namespace rz
