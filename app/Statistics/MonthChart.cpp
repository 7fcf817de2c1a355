/*
 * Turns amounts into the plain numbers a month chart is drawn from: a rounded scale, axis and grid
 * values, axis texts, bar sizes and month names. The functions hold no state. The chain starts at
 * the largest amount: scale() picks step and top from it, axisValues() and gridValues() list
 * multiples of that step, and barHeight() measures bars against the same top. Mixing values from
 * two scales would put bars and gridlines out of line.
 */
#include "Statistics/MonthChart.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/NumberText.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

namespace rz::MonthChart {

Scale scale(double largest) {
    // Written as a negation so that NaN, for which every comparison is false, also leaves here
    // before log10 sees it.
    if (!(largest > 0)) {
        return {};
    }
    // 2500 gives a third of 833.3 and a power of 100; 1, 2, 2.5 and 5 times 100 are too small, so
    // the step is 1000 and the top 3000.
    const double third = largest / 3;
    const double power = std::pow(10.0, std::floor(std::log10(third)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (factor * power >= third) {
            step = factor * power;
            break;
        }
    }
    return {std::ceil(largest / step) * step, step};
}

namespace {

// One decimal appears only when the unit leaves a remainder: 2000 is "2k", 12500 is "12.5k".
std::string scaled(double value, double unit, const char* suffix) {
    const double whole = value / unit;
    return fixedDecimalText(whole, std::fmod(value, unit) == 0 ? 0 : 1) + suffix;
}

} // namespace

std::string shortNumber(double value) {
    if (value >= 1'000'000) {
        return scaled(value, 1'000'000, "M");
    }
    if (value >= 1'000) {
        return scaled(value, 1'000, "k");
    }
    return fixedDecimalText(std::trunc(value), 0);
}

std::string axisNumber(double value) {
    const auto number = [value](double unit) {
        return Interface::decimal(fixedDecimalText(value / unit, std::fmod(value, unit) == 0 ? 0 : 1));
    };
    if (value >= 1'000'000) {
        return L("%@M", {number(1'000'000)}, "A chart's axis number in millions: 3M, 2.5M");
    }
    if (value >= 1'000) {
        return L("%@k", {number(1'000)}, "A chart's axis number in thousands: 20k, 2.5k");
    }
    return Interface::digits(fixedDecimalText(std::trunc(value), 0));
}

namespace {

// Multiples of the step counted as whole numbers, so that repeated addition
// never drifts past the top (0.1 × 3 is not 0.3 in binary).
std::vector<double> multiples(const Scale& scale, bool withTop) {
    std::vector<double> values;
    if (!(scale.step > 0)) {
        return values;
    }
    // The quotient of two doubles can land just beside a whole number, so it is rounded, not cut,
    // or the last line could be lost. The default scale of 1 and 1 gives no axis value and one
    // gridline.
    const auto count = static_cast<long>(std::llround(scale.top / scale.step));
    for (long i = 1; i <= count; ++i) {
        if (i == count && !withTop) {
            break;
        }
        values.push_back(static_cast<double>(i) * scale.step);
    }
    return values;
}

} // namespace

std::vector<double> axisValues(const Scale& scale) {
    return multiples(scale, false);
}

std::vector<double> gridValues(const Scale& scale) {
    return multiples(scale, true);
}

double amount(const Money& money) {
    return static_cast<double>(money.minor) / std::pow(10.0, money.currency.minorUnits());
}

// Half of the slot less 6 points, kept between 2 and 14: a slot of 20 gives 7, one of 8 gives 2,
// one of 40 gives 14.
double barWidth(double slot) {
    return std::min(std::max((slot - 6) * 0.5, 2.0), 14.0);
}

// With a top of 3000, 1500 on a plot of 118 is 59 high; a plotHeight of 1 gives the bare fraction.
double barHeight(double value, double top, double plotHeight) {
    if (!(top > 0)) {
        return 0;
    }
    return std::max(value, 0.0) * plotHeight / top;
}

std::vector<std::string> labels(const std::vector<LocalDate>& months,
                                std::string_view languageCode) {
    static const std::array<const char*, 12> english{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto n = months.size();
    // 24 months name every third one and 30 every fourth, so a long span never carries more than
    // eight names.
    const std::size_t every =
        n <= 12 ? 1 : std::max<std::size_t>(2, static_cast<std::size_t>(std::ceil(n * 0.125)));
    const QLocale locale(QString::fromUtf8(languageCode.data(),
                                           static_cast<qsizetype>(languageCode.size())));
    std::vector<std::string> names;
    names.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i % every != 0) {
            // An empty name keeps the list as long as `months`, so index i still belongs to month
            // i.
            names.emplace_back();
            continue;
        }
        const auto month = static_cast<int>(months[i].month());
        std::string name = languageCode == "en"
                               ? std::string(english[static_cast<std::size_t>(month - 1)])
                               : locale.monthName(month, QLocale::ShortFormat).toStdString();
        if (n >= 13) {
            name += " " + std::to_string(months[i].year());
        }
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace rz::MonthChart
