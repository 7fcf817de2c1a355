#pragma once

#include <string>
#include <string_view>

namespace rz {

// The extraction's own text foldings, independent of the user's language and
// distinct from the search index's SearchFold. Pure functions: any thread.
namespace Fold {

// Case folded and diacritics removed (the same on every computer), digits
// folded as by digits(), then the pieces between spaces and tabs joined by
// one space. Other white space (no-break spaces, line breaks) stays inside
// its piece.
std::string text(std::string_view text);

// Arabic-Indic and Extended Arabic-Indic digits become ASCII digits, the
// Arabic thousands separator ",", the Arabic decimal separator "."; every
// other scalar, and every malformed byte, is kept.
std::string digits(std::string_view text);

// Diacritics removed and nothing else (no case folding): the canonical
// decomposition without its non-spacing marks, composed again.
std::string withoutDiacritics(std::string_view text);

} // namespace Fold
} // namespace rz
