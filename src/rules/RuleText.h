#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rz {

// The text comparisons of rules, also used wherever a typed piece of text is
// looked for in a document's facts. None depends on the user's locale.
namespace RuleText {

// Case and diacritics folded ("CAFÉ" gives "cafe"), white space kept: the
// store's vendor folding, not the search index's.
std::string folded(std::string_view text);

// Whether `foldedHaystack` (already folded) holds the folding of `needle`
// as a plain substring.
bool foldedContains(std::string_view foldedHaystack, std::string_view needle);

// The text without the spaces and tabs (any width) at either end; line
// breaks stay.
std::string_view trimmed(std::string_view text);

// Lower-cased by the root locale's rules.
std::string lowerCased(std::string_view text);

// The canonical composition (NFC): texts that differ only in how an accented
// letter is spelt give the same result.
std::string canonical(std::string_view text);

// Equal up to canonical equivalence.
bool sameText(std::string_view a, std::string_view b);

// Equal when letter case is ignored (full case folding); accents still count.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The first `limit` user-perceived characters of the text.
std::string firstCharacters(std::string text, std::size_t limit);

} // namespace RuleText

} // namespace rz
