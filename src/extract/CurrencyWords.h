#pragma once

#include "core/Currency.h"
#include "ocr/Pattern.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The currency a text names in words: a phrase such as "montants exprimés en
// MAD", "amounts in USD" or "Amount (EUR)" first, then the currency words
// (dirhams, euros, pounds sterling, ringgit, rupees, …) and the codes printed
// in capitals as words of their own ("USD" heading a column) counted, the
// most frequent winning and ties going to the earlier row of a fixed table.
// A code that is also a word ("ALL", "TOP", "BHD" of "SDN BHD") counts only
// in a phrase. Absent when the text names none.
std::optional<Currency> currencyFromWords(std::string_view text);

// A currency's mark printed as a word of its own in a label or a column
// heading, where it stands for the amounts beside or under it ("Total RM",
// "Amount (RM)", "Prix €", "Total EUR"): a sign with its currency, a sign
// made of letters or a code in capitals (or in parentheses, for a code that
// is also a word). Not the bare "$", which names no currency.
struct CurrencyMark {
    TextRange range;
    Currency currency;
    // Printed in parentheses, as a column's heading prints it.
    bool bracketed = false;
};

// The marks of `text`, in the order printed.
std::vector<CurrencyMark> currencyMarks(std::string_view text);

} // namespace rz::Extractor
