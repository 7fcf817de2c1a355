/*
 * Turns a typed amount phrase into an SQL condition, the arguments bound to its placeholders and
 * the words that say what was understood. parse() tries the forms in a fixed order: "between", a
 * leading ">" or "<", a ".." range, a leading "~", then an exact amount. Each form reads its
 * digits through number() and scales them through minor(), which builds an SQL CASE because the
 * currency is known only per document row. The arguments are matched to the "?" marks by position,
 * so SQL text and argument list have to grow in the same order.
 */
#include "search/Amount.h"

#include "core/Localized.h"
#include "rules/RuleText.h"

#include <charconv>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz {

namespace {

// ASCII lower case: the phrase words ("between", "and") are ASCII, and
// digits of other scripts must pass untouched.
std::string amountLowered(std::string_view text) {
    // Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z', so changing the text byte by
    // byte leaves them whole.
    std::string result(text);
    for (auto& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

// The nearest whole number, halves away from zero, as plain digits.
std::string roundedAwayFromZero(const Decimal& value) {
    const std::string magnitude = value.magnitude().text();
    const auto point = magnitude.find('.');
    Decimal whole = *Decimal::fromText(magnitude.substr(0, point));
    // The first digit after the point settles the rounding: "12.49" gives 12 and "12.5" gives 13.
    // The sign is put back afterwards, so -12.5 becomes -13.
    if (point != std::string::npos && magnitude[point + 1] >= '5') {
        whole = whole + Decimal(1);
    }
    // A value such as -0.4 rounds to zero and stays "0" rather than being negated.
    if (value.isNegative() && !whole.isZero()) {
        whole = -whole;
    }
    return whole.text();
}

// A signed decimal integer in ASCII digits that fits in 64 bits, as plain digits.
std::optional<std::string> wholeCount(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Anything besides one sign and digits is refused here, so "€100" or "1 000" is no whole
    // count.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // The text is rebuilt without a "+", which std::from_chars does not accept. Going through the
    // integer also normalises it: "+007" comes back as "7".
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    const auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) {
        return std::nullopt;
    }
    return std::to_string(value);
}

// Both ends carry their own CASE expression, so there are six placeholders: three for the low end,
// then three for the high end. BETWEEN includes both ends.
Amount amountBetween(const Decimal& low, const Decimal& high, std::string words) {
    auto [lowSql, lowArgs] = Amount::minor(low, "d.currency");
    auto [highSql, highArgs] = Amount::minor(high, "d.currency");
    Amount result;
    result.sql = "d.total_minor BETWEEN " + lowSql + " AND " + highSql;
    result.args = std::move(lowArgs);
    result.args.insert(result.args.end(), highArgs.begin(), highArgs.end());
    result.words = std::move(words);
    return result;
}

} // namespace

// These names are pasted into the SQL as they stand. Each one adds a comparison with six
// placeholders to an exact amount in parse().
const std::vector<std::string>& Amount::columns() {
    static const std::vector<std::string> names{"d.total_minor", "d.net_minor", "d.vat_minor",
                                                "d.total_base_minor"};
    return names;
}

std::optional<Decimal> Amount::number(std::string_view text) {
    // Kept characters: digits as ASCII, other numeric characters as typed
    // (they then fail to read), and the two marks.
    std::vector<std::string> kept;
    // Marks alone do not make a number: without at least one numeric character, text such as ","
    // or "abc" is refused before any mark is interpreted.
    bool anyNumeric = false;
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        const auto start = offset;
        UChar32 c = 0;
        // U8_NEXT moves offset past the whole character and sets c negative for malformed UTF-8,
        // which the tests below then drop. Letters, spaces and currency signs are dropped as well.
        U8_NEXT(text.data(), offset, length, c);
        if (c == ',' || c == '.') {
            kept.emplace_back(1, static_cast<char>(c));
        } else if (c >= 0 && u_getNumericValue(c) != U_NO_NUMERIC_VALUE) {
            anyNumeric = true;
            const auto digit = u_charDigitValue(c);
            if (digit >= 0 && digit <= 9) {
                kept.emplace_back(1, static_cast<char>('0' + digit));
            } else {
                kept.emplace_back(text.substr(static_cast<std::size_t>(start),
                                              static_cast<std::size_t>(offset - start)));
            }
        }
    }
    if (!anyNumeric) {
        return std::nullopt;
    }
    // kept.size() stands for "no mark found", which the bounds test in decimalMark relies on.
    std::size_t lastMark = kept.size();
    for (std::size_t i = kept.size(); i-- > 0;) {
        if (kept[i] == "," || kept[i] == ".") {
            lastMark = i;
            break;
        }
    }
    std::string result;
    // The last mark is a decimal mark when at most two characters follow it; all other marks count
    // as grouping. "€ 1 234,50" becomes 1234.50, while "1,234" has three digits after the mark and
    // becomes 1234.
    const bool decimalMark = lastMark < kept.size() && kept.size() - lastMark - 1 <= 2;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (decimalMark && i == lastMark) {
            result += '.';
        } else if (kept[i] != "," && kept[i] != ".") {
            result += kept[i];
        }
    }
    return Decimal::fromText(result);
}

std::pair<std::string, std::vector<std::string>> Amount::minor(const Decimal& value,
                                                               std::string_view column) {
    const std::string name(column);
    // The order of the THEN branches fixes the order of the arguments below: no decimals, three,
    // two. A value of 12.5 gives "13", "12500" and "1250". A NULL currency matches neither list
    // and takes the ELSE. The column name becomes part of the SQL text, so it must never be typed
    // text.
    std::string sql = "(CASE WHEN " + name +
                      " IN ('JPY','KRW','VND','CLP','ISK','XOF','XAF') THEN ? WHEN " + name +
                      " IN ('KWD','BHD','OMR','JOD','TND','LYD','IQD') THEN ? ELSE ? END)";
    return {std::move(sql),
            {roundedAwayFromZero(value), roundedAwayFromZero(value.timesPowerOfTen(3)),
             roundedAwayFromZero(value.timesPowerOfTen(2))}};
}

std::string Amount::plain(const Decimal& value) {
    // parse() uses this for the words alone; the SQL arguments are made from the unrounded value.
    return value.timesPowerOfTen(3).roundedToInteger().timesPowerOfTen(-3).text();
}

std::optional<Amount> Amount::parse(std::string_view typed) {
    std::string phrase = amountLowered(RuleText::trimmed(typed));
    // The try also covers the scaling and multiplication, so a DecimalError from any of them ends
    // as "not recognised" instead of reaching the caller.
    try {
        static constexpr std::string_view between = "between ";
        if (phrase.starts_with(between)) {
            const auto joint = phrase.find(" and ", between.size());
            if (joint != std::string::npos) {
                // Rewritten as a range for the branch below: "between 5 and 9" becomes "5..9". The
                // 5 added to joint is the length of " and ".
                phrase = phrase.substr(between.size(), joint - between.size()) + ".." +
                         phrase.substr(joint + 5);
            }
        }
        if (!phrase.empty() && (phrase.front() == '>' || phrase.front() == '<')) {
            const auto n = number(std::string_view(phrase).substr(1));
            if (!n) {
                return std::nullopt;
            }
            auto [sql, args] = minor(*n, "d.currency");
            Amount result;
            result.sql = std::string("d.total_minor ") + phrase.front() + " " + sql;
            result.args = std::move(args);
            result.words = phrase.front() == '>' ? L("over %@", {plain(*n)}, "Search: an amount")
                                                 : L("under %@", {plain(*n)}, "Search: an amount");
            return result;
        }
        // This has to come before the exact amount, because number() would take the dots of
        // "10..20" for marks and read 10.20.
        if (const auto range = phrase.find(".."); range != std::string::npos) {
            const auto low = number(std::string_view(phrase).substr(0, range));
            const auto high = number(std::string_view(phrase).substr(range + 2));
            if (!low || !high) {
                return std::nullopt;
            }
            return amountBetween(*low, *high, plain(*low) + "\u2013" + plain(*high));
        }
        if (!phrase.empty() && phrase.front() == '~') {
            const auto n = number(std::string_view(phrase).substr(1));
            if (!n) {
                return std::nullopt;
            }
            // The ends are widened first and rounded to minor units afterwards. "~86.40" gives
            // 85.968 to 86.832, which is 8597 to 8683 for a currency with two decimals.
            return amountBetween(
                *n * *Decimal::fromText("0.995"), *n * *Decimal::fromText("1.005"),
                L("about %@ (±0.5 %%)", {plain(*n)}, "Search: an amount, give or take"));
        }
        const auto n = number(phrase);
        if (!n) {
            return std::nullopt;
        }
        auto [sql, args] = minor(*n, "d.currency");
        Amount result;
        std::string comparisons;
        for (const auto& column : columns()) {
            if (!comparisons.empty()) {
                comparisons += " OR ";
            }
            // The three values the amount can take lead, so that the
            // column's index finds the few documents holding one of them;
            // the currency then says which of the three is meant.
            comparisons += "(" + column + " IN (?, ?, ?) AND " + column + " = " + sql + ")";
            // The three values go in twice for each column: once for the IN list and once for the
            // CASE expression after it.
            result.args.insert(result.args.end(), args.begin(), args.end());
            result.args.insert(result.args.end(), args.begin(), args.end());
        }
        // Digits typed without a mark are also compared directly as minor units, so "8640" finds a
        // total of 86.40 as well as one of 8640. The extra argument goes last, like its
        // placeholder.
        if (phrase.find_first_of(",.") == std::string::npos) {
            if (const auto count = wholeCount(phrase)) {
                comparisons += " OR d.total_minor = ?";
                result.args.push_back(*count);
            }
        }
        // The outer parentheses hold the ORs together when the condition is joined to others with
        // AND.
        result.sql = "(" + comparisons + ")";
        result.fromIndexes = true;
        result.words = L("exactly %@", {plain(*n)}, "Search: an amount");
        return result;
    } catch (const DecimalError&) {
        // A number beyond the decimal range is no amount anyone stores.
        return std::nullopt;
    }
}

} // namespace rz
