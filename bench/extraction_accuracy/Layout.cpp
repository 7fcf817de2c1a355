/*
 * Does the date, money and text arithmetic behind the generated documents, and appends their text
 * to the page. Amounts stay in whole cents and rates in hundredths of a percent, so no floating
 * point enters a total. Random values come from the generator's single engine, so adding, dropping
 * or reordering a draw changes every later value for the same seed.
 */
#include "Layout.h"

#include <cstdio>

namespace extraction_bench {

// `month` runs from 1 to 12 and indexes the table unchecked. 1900 is not a leap year, 2000 is.
int daysInMonth(int month, int year) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Steps one day at a time, so month ends and leap days need no special case; a zero or negative
// count returns `d` unchanged.
Day plusDays(Day d, int days) {
    while (days-- > 0) {
        if (++d.day > daysInMonth(d.month, d.year)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
    return d;
}

Day minusDays(Day d, int days) {
    while (days-- > 0) {
        if (--d.day < 1) {
            if (--d.month < 1) {
                d.month = 12;
                --d.year;
            }
            // The month and year have already moved back, so 1 March 2024 becomes 29 February.
            d.day = daysInMonth(d.month, d.year);
        }
    }
    return d;
}

std::string two(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

std::string iso(Day d) {
    return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

std::string replaced(std::string text, std::string_view key, const std::string& value) {
    // The search resumes after the inserted value, so a value containing the key is not expanded
    // again.
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

std::string plain(std::int64_t cents) {
    // The sign is taken off first because -5 / 100 is 0 and would lose it: -5 gives "-0.05".
    const bool negative = cents < 0;
    const std::int64_t magnitude = negative ? -cents : cents;
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." +
           two(static_cast<int>(magnitude % 100));
}

std::int64_t hundredthsOf(const std::string& rate) {
    const auto dot = rate.find('.');
    std::int64_t hundredths = std::stoll(rate.substr(0, dot)) * 100;
    if (dot != std::string::npos) {
        // "5.5" is five and a half: the fraction reads as two digits.
        std::string fraction = rate.substr(dot + 1);
        // Also cuts a longer fraction to two digits, without rounding.
        fraction.resize(2, '0');
        hundredths += std::stoll(fraction);
    }
    return hundredths;
}

std::int64_t vatOf(std::int64_t net, const std::string& rate) {
    // 1999 cents at "5.5" is 1999 * 550 + 5000 = 1104450, which divides down to 110 cents.
    return (net * hundredthsOf(rate) + 5000) / 10000;
}

std::string Generator::digitRun(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += static_cast<char>('0' + between(0, 9));
    }
    return out;
}

std::string Generator::number(const std::string& pattern, Day date) {
    std::string out = pattern;
    out = replaced(out, "{Y}", std::to_string(date.year));
    out = replaced(out, "{y}", two(date.year % 100));
    out = replaced(out, "{m}", two(date.month));
    for (int width = 3; width <= 6; ++width) {
        const std::string key = "{n" + std::to_string(width) + "}";
        // A number is drawn only when its placeholder occurs, and repeats of one width share it.
        if (out.find(key) != std::string::npos) {
            std::string n = std::to_string(between(1, 9999));
            while (static_cast<int>(n.size()) < width) {
                n = "0" + n;
            }
            out = replaced(out, key, n);
        }
    }
    return out;
}

void Sheet::put(double x, double y, const std::string& text, double size, bool bold, bool right) {
    if (text.empty()) {
        return;
    }
    if (rtl_) {
        // On a page 595 wide, text starting at 40 ends at 555 once mirrored, so the anchored edge
        // flips too.
        x = document_.width - x;
        right = !right;
    }
    document_.items.push_back(Placed{x, y, text, size, bold, right});
}

} // namespace extraction_bench
