#pragma once

#include "core/LocalDate.h"
#include "core/Money.h"
#include "income/Statistics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The sentences and figures of the statistics screen and of its ranked rows,
// each from the one statistics value; the views only lay them out.
namespace StatisticsTexts {

// The lists the screen's picker offers, in picker order.
enum class Tab { vendors, clients, categories };

// A line's part of the whole: 0 when the whole is not above 0 or the line is
// negative; no upper bound.
double share(const Money& total, const Money& whole);
// 100 × share rounded half away from zero, then " %", in every language.
std::string percentage(double share);
// "1 document", "%lld documents", then " · latest " and the short date.
std::string detail(std::int64_t documents, const std::optional<LocalDate>& last);
// Base-currency digits: a space between groups, a comma before decimals.
std::string amountDigits(const Money& money);
// What a row reads aloud: name, amount with its code, percentage.
std::string spoken(const Statistics::Line& line, double share);

// A row's month bars in a box `height` high: per month the height of its
// bar over the baseline, 0 for a month of zero or below (no bar), at least
// 1.5 otherwise; the largest month (at least 1 minor unit) fills height − 2.
std::vector<double> monthBarHeights(const std::vector<Money>& months, double height);
// Each bar's width in a box `width` wide: 0.7 of a month's slot, between 1
// and 3.5 points.
double monthBarWidth(std::size_t months, double width);

// The months of the span, the base currency and the documents left out.
std::string subline(const Statistics& stats);
// "1 month" or "%lld months", over the list's month bars.
std::string monthsHeading(std::size_t months);

struct Figure {
    std::string title;
    Money amount;
    // "text", "good" or "danger": the palette role of the amount.
    std::string role;
    std::string detail;
    bool operator==(const Figure&) const = default;
};
// Expenses, income, income − expenses and the monthly average.
std::vector<Figure> figures(const Statistics& stats);

// A name as one value of the search line, read back whole by the search's
// parser: quoted, keeping the name's own double quotes where the parser
// reads them back unchanged, and dropping them where they would split the
// line (the language has no escape; its matching ignores them anyway).
std::string quotedName(std::string_view name, std::string_view prefix);
// The search line that shows the documents of a row of `tab`: the vendor,
// the client's name as a phrase, or the category.
std::string openSearch(Tab tab, std::string_view name);

} // namespace StatisticsTexts
} // namespace rz
