#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The one text normalisation behind every question of whether two texts match:
// the full-text index folds what it stores and what it is asked with it, and
// every other search-like comparison folds both sides with it. It works for
// English, French and Arabic at once and never depends on the user's locale.
// Pure functions: any thread may call them at any time.
namespace SearchFold {

// Lower case, no diacritics, ordinary width, then the Arabic, ligature,
// apostrophe and digit rules. Spaces and punctuation pass unchanged. Never
// fails; ill-formed UTF-8 reads as U+FFFD. The empty text gives the empty text.
std::string fold(std::string_view text);

// A folded token without the Arabic article "ال" when it begins with it and at
// least two user-perceived characters follow; nothing otherwise.
std::optional<std::string> withoutArticle(std::string_view token);

} // namespace SearchFold
} // namespace rz
