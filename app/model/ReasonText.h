#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Review reasons as sentences in the interface language. The reason's stored
// English text is what English shows; other languages build the sentence anew
// from the code and its arguments, so the translation catalogs hold each
// sentence once, with placeholders, rather than every filled-in variant.
namespace ReasonText {

using Arguments = std::map<std::string, std::string>;

// The name of a field inside a sentence ("the vendor", "the VAT rate"); "a
// value" for a key without a name of its own, or no key.
std::string fieldName(const std::optional<std::string>& field);

// The sentence for `code` with its arguments (values already formatted by
// whoever raised the reason, inserted unchanged). Nothing for an unknown code
// (codes are compared exactly) or when an argument the sentence needs is
// missing; the caller then shows the stored English text.
std::optional<std::string> localized(std::string_view code, const std::optional<std::string>& field,
                                     const Arguments& args);

// What a review item shows for a reason: the stored text in English;
// otherwise the sentence, with the field taken from the argument "field" when
// there is one, or the stored text when there is no sentence.
std::string shown(std::string_view languageCode, std::string_view code,
                  const std::optional<std::string>& field, const Arguments& args,
                  const std::string& storedText);

} // namespace ReasonText

} // namespace rz
