#pragma once

#include "core/Currency.h"
#include "intake/LineItems.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the detail pane's line-items section shows of a document's stored
// lines: which columns it needs, how a line amount is written, how many rows
// show, and the sentence that says the lines miss the document's amounts.
// Texts are in the interface language, looked up on every call.
namespace rz::line_items {

// Rows shown while the section is collapsed; from one more line on, the
// section collapses and offers its toggle.
inline constexpr std::size_t collapsedRows = 6;

// The optional columns, each on when any line (shown or not) has its value.
struct Columns {
    bool quantity = false;
    bool unitPrice = false;
    bool vat = false;

    bool operator==(const Columns&) const = default;
};
Columns columns(const std::vector<LineItems::Line>& lines);

// Whether the section offers "Show all …" / "Show fewer".
bool collapses(std::size_t lineCount);
// How many rows the section shows.
std::size_t shownCount(std::size_t lineCount, bool expanded);

// A line's amount as bare digits in the currency's style: "1,234.56" for
// EUR, USD and GBP, "1 234,56" for every other code; empty without an amount
// or a currency.
std::string number(const std::optional<std::int64_t>& minor,
                   const std::optional<Currency>& currency);

// The unit-price cell: the unit price as printed when there is one, else the
// unit amount's digits.
std::string unitPrice(const LineItems::Line& line, const std::optional<Currency>& currency);

// The quantity cell: the quantity as read ("3", "2.5"), in the interface's
// decimal mark and digits; empty without one.
std::string quantity(const LineItems::Line& line);

// The VAT cell: the rate with the interface's percent sign, empty without one.
std::string vatCell(const LineItems::Line& line);

// "Lines · 7".
std::string heading(std::size_t lineCount);
// "Show fewer" while expanded, "Show all 7 lines" otherwise.
std::string toggleTitle(std::size_t lineCount, bool expanded);

// The sum check's sentence: none while the lines add up (to the net or the
// total within one minor unit), without lines, without a net and a total, or
// without a currency. It names the net whenever there is one, else the
// total. The sum is added exactly; a sum outside the range of amounts is
// written "—".
std::optional<std::string> mismatch(const std::vector<LineItems::Line>& lines,
                                    const std::optional<Currency>& currency,
                                    const std::optional<std::int64_t>& netMinor,
                                    const std::optional<std::int64_t>& totalMinor);

} // namespace rz::line_items
