#pragma once

#include "core/Currency.h"

#include <optional>
#include <string_view>

namespace rz::Extractor {

// The currency a text names in words: a phrase such as "montants exprimés en
// MAD", "amounts in USD" or "Amount (EUR)" first, then the currency words
// (dirhams, euros, pounds sterling, ringgit, rupees, …) and the codes printed
// in capitals as words of their own ("USD" heading a column) counted, the
// most frequent winning and ties going to the earlier row of a fixed table.
// A code that is also a word ("ALL", "TOP", "BHD" of "SDN BHD") counts only
// in a phrase. Absent when the text names none.
std::optional<Currency> currencyFromWords(std::string_view text);

} // namespace rz::Extractor
