#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "ocr/ExLine.h"
#include "ocr/Pattern.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// A money amount printed in a line.
struct AmountToken {
    // Negative when printed as a debit.
    Decimal value;
    // The whole match as printed, sign marks and a trailing "CR" included.
    std::string raw;
    // The currency written next to the amount, when one was recognised.
    std::optional<Currency> currency;
    // The only mark next to the amount is a bare "$" naming no dollar in particular.
    bool dollarAmbiguous = false;
    // Digits printed after the decimal mark; 0 when none.
    std::int64_t decimals = 0;
    // The line it was found in, shared by every token of that line (a copy
    // per token would repeat the whole line, word boxes and all).
    std::shared_ptr<const ExLine> line;
    // The whole match in line->text.
    TextRange range;
    // Read with its decimal mark where recognition printed the grouping one
    // ("5.708.35"): the value rests on mending the mark.
    bool markMisread = false;

    // The value in plain notation: "." as decimal mark, no grouping.
    std::string plain() const { return value.text(); }
    Box box() const { return line->box(range); }

    // Lines compare by value.
    bool operator==(const AmountToken& other) const;
};

// Finds the money amounts printed in a document's lines. The decimal mark
// (dot or comma) is decided once for all the lines before any value is read,
// since 1.234 means a thousand and more in one convention and little more than
// one in the other. Pure functions: any thread.
namespace AmountParser {

enum class Locale { dot, comma, unknown };

// A currency mark printed next to an amount, and the currency it names;
// no code for the bare "$".
struct Symbol {
    std::string_view mark;
    std::optional<std::string_view> code;
};

// The marks that count wherever they stand next to the amount, in the order
// they are tried (the first that fits wins), the bare "$" last. Signs that
// begin with a letter ("RM", "Rs.", "S$", "zł") count only as whole words and
// are tried after these, before the bare "$"; three-letter codes of the
// currency table count beside any amount.
std::span<const Symbol> symbols();
// The signs that begin with a letter, in the order they are tried.
std::span<const Symbol> letterSymbols();
// The currencies a bare "$" may stand for.
std::span<const std::string_view> dollarCodes();

// Every amount of the lines, in line order and text order within a line.
// Percentages, parts of dates, bare integers with no currency mark, numbers
// glued to letters other than their currency code, and numbers whose decimal
// mark cannot be told are left out.
std::vector<AmountToken> find(const std::vector<ExLine>& lines);

// The document's decimal mark from the number texts of all its matches. A
// number with both marks votes for the last; a single kind of mark followed by
// exactly three digits may be grouping and does not vote unless the number is
// also grouped by spaces or apostrophes. A tie goes to the dot.
Locale decide(const std::vector<std::string>& numbers);

// A number text read under the document's mark: its value and the number of
// decimals printed. Absent when the text cannot be read, or when its one
// separator is followed by three digits and the mark is unknown.
std::optional<std::pair<Decimal, std::int64_t>> parse(std::string_view number, Locale locale);

// Whether the match is a short number such as 12.05 that stands in a date or a
// time printed around it.
bool looksLikeDate(std::string_view text, TextRange match);

// The currency code written next to the match, and whether the only mark is
// a bare "$".
struct CurrencyNear {
    std::optional<std::string> code;
    bool dollarAmbiguous = false;

    bool operator==(const CurrencyNear&) const = default;
};
CurrencyNear currencyNear(std::string_view text, TextRange match);

} // namespace AmountParser
} // namespace rz
