#pragma once

#include "core/LocalDate.h"
#include "core/Money.h"

#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The month chart's reckoning: its scale, the numbers of its axis, the bars'
// geometry and which months carry a name. The view only lays these out.
namespace MonthChart {

struct Scale {
    double top = 1;
    double step = 1;
    bool operator==(const Scale&) const = default;
};

// A step of 1, 2, 2.5, 5 or 10 times a power of ten, at least a third of the
// largest value, and the top as a whole number of steps: two or three
// gridlines. Nothing to draw (zero, negative, not a number): top and step 1.
Scale scale(double largest);
// An axis number: "3M", "2.5M", "12.5k", "250"; a full stop in every
// language, never localized.
std::string shortNumber(double value);
// The same number as the axis shows it, in the interface language's digits
// and its words for thousands and millions: "20k", "20 k", "٢٠ ألف".
std::string axisNumber(double value);
// The values that carry an axis number: step, 2 × step, … strictly below top.
std::vector<double> axisValues(const Scale& scale);
// The gridlines' values: step, 2 × step, … up to top included.
std::vector<double> gridValues(const Scale& scale);
// A month's amount in whole currency units.
double amount(const Money& money);
// The width of each of a month's two bars in a column `slot` points wide.
double barWidth(double slot);
// A bar's height on a plot `plotHeight` points high; nothing for an amount
// of zero or below.
double barHeight(double amount, double top, double plotHeight);
// The name under each month, in order: every month up to twelve; from
// thirteen on every k-th month from the first (k = ⌈n / 8⌉, at least 2) with
// its year, the others empty. `languageCode` "en" writes the fixed English
// abbreviations, any other language its calendar's short month names.
std::vector<std::string> labels(const std::vector<LocalDate>& months,
                                std::string_view languageCode);

} // namespace MonthChart
} // namespace rz
