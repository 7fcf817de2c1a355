#pragma once

#include "core/Currency.h"

#include <optional>
#include <string_view>

namespace rz::Extractor {

// The currency a text names in words: a phrase such as "montants exprimés en
// MAD" or "amounts in USD" first, then the currency words (dirhams, euros,
// pounds sterling, …) counted, the most frequent winning and ties going to
// the earlier row of a fixed table. Absent when the text names none.
std::optional<Currency> currencyFromWords(std::string_view text);

} // namespace rz::Extractor
