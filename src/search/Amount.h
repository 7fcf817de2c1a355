#pragma once

#include "core/Decimal.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// An amount phrase of the search line ("100", ">50", "10..20", "~86.40",
// "between 5 and 9") understood as one SQL condition on the document row `d`.
// The typed amount has no currency: it is converted into minor units inside
// the SQL, per document, by the minor units of that document's own currency.
// Every typed value reaches the SQL only as a bound argument.
struct Amount {
    std::string sql;               // boolean expression over `d` with "?" placeholders
    std::vector<std::string> args; // whole numbers in plain digits, in placeholder order
    std::string words;             // what was understood, for the interpretation line
    // An exact amount: `sql` is answered from the amount columns' indexes,
    // by the few documents that hold the amount.
    bool fromIndexes = false;

    bool operator==(const Amount&) const = default;

    // The columns an exact amount is compared with, in order.
    static const std::vector<std::string>& columns();

    // Absent when the phrase is not recognised.
    static std::optional<Amount> parse(std::string_view phrase);
    // The decimal number inside a piece of text, with either decimal mark.
    static std::optional<Decimal> number(std::string_view text);
    // An SQL expression giving `value` in the minor units of the currency held
    // in `column`, with its three arguments.
    static std::pair<std::string, std::vector<std::string>> minor(const Decimal& value,
                                                                  std::string_view column);
    // Short plain text: no grouping, "." as mark, at most three decimals.
    static std::string plain(const Decimal& value);
};

} // namespace rz
