/*
 * Decides what the line-items section shows and words it, from the lines and amounts passed in and
 * without keeping state. The row limit collapsedRows governs both whether the section collapses
 * and how many rows it then shows. Amounts are in minor units and become text only together with a
 * currency.
 */
#include "Detail/LineItemsTexts.h"

#include "Detail/DetailFieldsTexts.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <algorithm>
#include <limits>

namespace rz::line_items {

namespace {

// The lines' amounts added without a limit (each is a 64-bit count, so 128
// bits hold any realistic number of them); absent amounts count 0.
__extension__ typedef __int128 LineItemsWideSum;

// The result stays wide until mismatch has checked its range; narrowing it earlier would lose the
// reason for adding in 128 bits.
LineItemsWideSum lineItemsSum(const std::vector<LineItems::Line>& lines) {
    LineItemsWideSum sum = 0;
    for (const auto& line : lines) {
        sum += line.amountMinor.value_or(0);
    }
    return sum;
}

} // namespace

Columns columns(const std::vector<LineItems::Line>& lines) {
    Columns found;
    for (const auto& line : lines) {
        found.quantity = found.quantity || line.quantity.has_value();
        // A printed price or an amount turns the column on, the same two sources that the
        // unitPrice cell draws on.
        found.unitPrice =
            found.unitPrice || line.unitMinor.has_value() || line.unitText.has_value();
        found.vat = found.vat || line.vatRate.has_value();
    }
    return found;
}

bool collapses(std::size_t lineCount) {
    return lineCount > collapsedRows;
}

std::size_t shownCount(std::size_t lineCount, bool expanded) {
    return expanded || !collapses(lineCount) ? lineCount : collapsedRows;
}

std::string number(const std::optional<std::int64_t>& minor,
                   const std::optional<Currency>& currency) {
    if (!minor || !currency) {
        return {};
    }
    return Interface::amountDigits(Money{*minor, *currency});
}

std::string unitPrice(const LineItems::Line& line, const std::optional<Currency>& currency) {
    // The printed text is used as it stands and needs no currency; only the fallback to the amount
    // does, and it is empty without one.
    return line.unitText ? *line.unitText : number(line.unitMinor, currency);
}

std::string quantity(const LineItems::Line& line) {
    return line.quantity ? Interface::decimal(*line.quantity) : std::string();
}

std::string vatCell(const LineItems::Line& line) {
    return line.vatRate ? L("%@%%", {Interface::decimal(*line.vatRate)}, "A percentage: a VAT rate")
                        : std::string();
}

std::string heading(std::size_t lineCount) {
    return L("Lines · %lld", {static_cast<long long>(lineCount)},
             "Detail pane: heading of the invoice lines, with their number");
}

std::string toggleTitle(std::size_t lineCount, bool expanded) {
    if (expanded) {
        return L("Show fewer");
    }
    return L("Show all %lld lines", {static_cast<long long>(lineCount)},
             "Detail pane: link that shows every invoice line");
}

std::optional<std::string> mismatch(const std::vector<LineItems::Line>& lines,
                                    const std::optional<Currency>& currency,
                                    const std::optional<std::int64_t>& netMinor,
                                    const std::optional<std::int64_t>& totalMinor) {
    // The check has three outcomes: adds up, does not, or cannot be told. Comparing with an
    // optional holding false lets only a definite mismatch through; testing for a value alone
    // would not tell the first two apart.
    if (LineItems::addsUp(lines, netMinor, totalMinor) != std::optional(false) || !currency) {
        return std::nullopt;
    }
    const LineItemsWideSum sum = lineItemsSum(lines);
    std::string sumText = "—";
    // The cast below is exact only within this range. Two lines of 5,000,000,000,000,000,000 minor
    // units add up to 10^19, above the 64-bit maximum of about 9.22 * 10^18, so the dash stays.
    if (sum >= std::numeric_limits<std::int64_t>::min() &&
        sum <= std::numeric_limits<std::int64_t>::max()) {
        sumText = detail_fields::amountText(static_cast<std::int64_t>(sum), currency);
    }
    // The net takes precedence when both amounts are known: lines adding up to 90.00 against a net
    // of 100.00 and a total of 119.00 are reported against the 100.00.
    if (netMinor) {
        return L("The lines add up to %@, not the net of %@.",
                 {sumText, detail_fields::amountText(netMinor, currency)},
                 "Detail pane: the invoice lines' sum and the document's net amount");
    }
    return L("The lines add up to %@, not the total of %@.",
             {sumText, detail_fields::amountText(totalMinor, currency)},
             "Detail pane: the invoice lines' sum and the document's total amount");
}

} // namespace rz::line_items
