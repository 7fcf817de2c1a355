#pragma once

#include "ocr/TextDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz::Extractor {

// A recogniser often reads an Arabic letter with a dot too many, too few or
// misplaced: "القاتورة" for "الفاتورة", "الاستخقاق" for "الاستحقاق". The
// label words the extractor looks for are told apart from such misreadings by
// their letters' shapes without the dots: a word of the same shapes as
// exactly one label word is that label word.

// The label word `word` was misread from, with any marks around it kept
// ("القاتورة:" gives "الفاتورة:"); the word itself when it is one already or
// matches none.
std::string mendedArabicWord(std::string_view word);

// The document with the Arabic words of its recognised pages mended, the
// lines' text joined anew from their words; none when nothing changed.
std::optional<TextDocument> recognisedArabicMended(const TextDocument& document);

} // namespace rz::Extractor
