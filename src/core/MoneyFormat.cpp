/*
 * Turns an amount into text by cutting the decimal digits of its minor units, with no division or
 * rounding. The French and English forms and Money's plain form all go through one routine, which
 * places the sign, the separators and the decimal mark; the callers choose the separators and add
 * the currency.
 */
#include "core/MoneyFormat.h"

#include <cstdint>

namespace rz::MoneyFormat {
namespace {

// Expects digits without a sign, since a "-" would be counted as a digit and shift the groups.
std::string grouped(const std::string& integerPart, std::string_view grouping) {
    if (grouping.empty() || integerPart.size() <= 3) {
        return integerPart;
    }
    std::string result;
    // The first group takes the digits left over: "1234567" starts with "1", then "234" and "567".
    // A length divisible by 3 starts with a full group, otherwise the text would begin with a
    // separator.
    std::size_t firstGroup = integerPart.size() % 3 == 0 ? 3 : integerPart.size() % 3;
    result.append(integerPart, 0, firstGroup);
    for (std::size_t at = firstGroup; at < integerPart.size(); at += 3) {
        result.append(grouping);
        result.append(integerPart, at, 3);
    }
    return result;
}

} // namespace

std::string digits(const Money& money, std::string_view grouping, std::string_view decimal) {
    // Unsigned, so that the most negative amount has a magnitude too.
    std::uint64_t magnitude = money.minor < 0 ? 0 - static_cast<std::uint64_t>(money.minor)
                                              : static_cast<std::uint64_t>(money.minor);
    std::string all = std::to_string(magnitude);
    std::int64_t units = money.currency.minorUnits();
    std::string integerPart = all;
    std::string fraction;
    if (units > 0) {
        auto width = static_cast<std::size_t>(units);
        // Guarantees one integer digit before the decimals: 5 minor units with two decimals become
        // "005", split into "0" and "05".
        if (all.size() < width + 1) {
            all.insert(0, width + 1 - all.size(), '0');
        }
        integerPart = all.substr(0, all.size() - width);
        fraction = all.substr(all.size() - width);
    }
    std::string result = money.minor < 0 ? "-" : "";
    result += grouped(integerPart, grouping);
    if (units > 0) {
        result.append(decimal);
        result += fraction;
    }
    return result;
}

std::string french(const Money& money) {
    return frenchNumber(money) + " " + money.currency.code();
}

std::string frenchNumber(const Money& money) {
    return digits(money, " ", ",");
}

// The symbol is put before the finished text, sign included: -1234 minor units of USD give
// "$-12.34".
std::string english(const Money& money) {
    std::string amount = digits(money, ",", ".");
    const std::string& code = money.currency.code();
    if (code == "EUR") {
        return "\u20AC" + amount;
    }
    if (code == "USD") {
        return "$" + amount;
    }
    if (code == "GBP") {
        return "\u00A3" + amount;
    }
    return amount + " " + code;
}

} // namespace rz::MoneyFormat
