/*
 * Turns the euro feed's text into exchange rates and prices them in another currency, with the
 * arithmetic done on digit strings. parseECB cuts the text into day blocks and passes those within
 * the limits to readDayBlock, which picks out attribute pairs with currencyRateAt. toBase groups
 * such rates by day, divides with quotient and shortens the results with round12. Both of these
 * build plain decimal text and let Decimal::fromText make the value. No state is kept between
 * calls, and input that does not read is skipped rather than reported.
 */
#include "rates/RateFetcher.h"

#include <algorithm>
#include <map>

namespace rz {
namespace {

// A decimal's magnitude as its digits (no leading zeros, "0" for zero) and
// the power of ten of the last one.
struct DecimalDigits {
    std::string digits;
    std::int64_t exponent = 0;
};

// Drops the sign and the point: 0.025 gives first "0025" with exponent -3, then "25". Removing
// leading zeros leaves the exponent as it is, because that belongs to the last digit.
DecimalDigits digitsOf(const Decimal& value) {
    const std::string text = value.magnitude().text();
    DecimalDigits out;
    const std::size_t point = text.find('.');
    if (point == std::string::npos) {
        out.digits = text;
    } else {
        out.digits = text.substr(0, point) + text.substr(point + 1);
        out.exponent = -static_cast<std::int64_t>(text.size() - point - 1);
    }
    const std::size_t first = out.digits.find_first_not_of('0');
    out.digits = first == std::string::npos ? "0" : out.digits.substr(first);
    return out;
}

// Compares two digit strings without leading zeros.
int compareDigits(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number ("100" against "99"); at equal
    // length, text order is number order.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// a - b for digit strings with a >= b; the result has no leading zeros.
std::string subtractDigits(const std::string& a, const std::string& b) {
    std::string out = a;
    int borrow = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t ai = out.size() - 1 - i;
        // Works from the last digit back, reading b as 0 once it runs out. For 100 - 1 the last
        // place gives -1, stored as 9 with a borrow; the next gives 9 again, the first 0, and
        // "099" is cut to "99".
        int digit = (out[ai] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        out[ai] = static_cast<char>('0' + (digit + 10 * borrow));
    }
    const std::size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? "0" : out.substr(first);
}

// Plain decimal text of digits × 10^exponent.
std::string plainText(bool negative, const std::string& digits, std::int64_t exponent) {
    std::string text = negative ? "-" : "";
    if (exponent >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent), '0');
        return text;
    }
    // Digits "125" with exponent -2 give 1.25; with -3 they give 0.125, and "5" with -3 is padded
    // to 0.005.
    const std::size_t fraction = static_cast<std::size_t>(-exponent);
    if (digits.size() > fraction) {
        text += digits.substr(0, digits.size() - fraction) + "." +
                digits.substr(digits.size() - fraction);
    } else {
        text += "0." + std::string(fraction - digits.size(), '0') + digits;
    }
    return text;
}

// A "<Cube time=" start tag and its double quote.
constexpr std::string_view dayBlockMark = "<Cube time=\"";

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isRateChar(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

// The code and number of the attribute pair `currency="XXX" rate="n"` that
// starts at `at`, or nothing when the text there is not exactly that.
std::optional<std::pair<std::string_view, std::string_view>>
currencyRateAt(std::string_view block, std::size_t at, std::size_t& end) {
    constexpr std::string_view head = "currency=\"";
    constexpr std::string_view middle = "\" rate=\"";
    std::string_view rest = block.substr(at);
    if (!rest.starts_with(head)) {
        return std::nullopt;
    }
    rest.remove_prefix(head.size());
    if (rest.size() < 3 || !isCapital(rest[0]) || !isCapital(rest[1]) || !isCapital(rest[2])) {
        return std::nullopt;
    }
    const std::string_view code = rest.substr(0, 3);
    rest.remove_prefix(3);
    if (!rest.starts_with(middle)) {
        return std::nullopt;
    }
    rest.remove_prefix(middle.size());
    std::size_t length = 0;
    while (length < rest.size() && isRateChar(rest[length])) {
        ++length;
    }
    // The number must have a character and be closed by a quote. Reaching the end of the block
    // first means the text was cut off, so the pair is refused.
    if (length == 0 || length == rest.size() || rest[length] != '"') {
        return std::nullopt;
    }
    // rest is a tail of block, so the size difference is its offset; the 1 steps over the closing
    // quote.
    end = block.size() - rest.size() + length + 1;
    return std::pair{code, rest.substr(0, length)};
}

void readDayBlock(std::string_view block, LocalDate day, std::vector<ExchangeRate>& out) {
    std::size_t at = 0;
    while ((at = block.find("currency=\"", at)) != std::string_view::npos) {
        std::size_t end = 0;
        const auto pair = currencyRateAt(block, at, end);
        if (!pair) {
            // One step on is enough for find to miss this same match, and a pair that starts
            // inside the faulty text can still be found.
            ++at;
            continue;
        }
        at = end;
        const auto currency = Currency::fromCode(pair->first);
        if (!currency) {
            continue;
        }
        if (auto rate = ExchangeRate::fromText(Currency::eur(), *currency, pair->second, day,
                                               ExchangeRate::Source::ecb)) {
            out.push_back(*rate);
        }
    }
}

} // namespace

std::optional<Decimal> RateFetcher::quotient(const Decimal& dividend, const Decimal& divisor) {
    if (divisor.isZero()) {
        return std::nullopt;
    }
    if (dividend.isZero()) {
        // A zero dividend must leave here: the loop below would never count a significant digit
        // and so never end.
        return Decimal();
    }
    // Long division of the digits until the quotient holds two digits more
    // than Decimal keeps, then one more nonzero digit when a remainder is
    // left, so that Decimal's half-even rounding of the text is exact.
    const DecimalDigits a = digitsOf(dividend);
    const DecimalDigits b = digitsOf(divisor);
    constexpr std::size_t wanted = Decimal::maxDigits + 2;
    std::string quotientDigits;
    std::string remainder = "0";
    std::size_t significant = 0;
    std::int64_t zerosAppended = 0;
    // Takes in all the dividend's digits even when enough quotient digits exist, then goes on with
    // zeros. 1 / 8 brings down 1, 0, 0, 0 and yields 1, 2, 5 before the padding zeros.
    for (std::size_t next = 0; next < a.digits.size() || significant < wanted; ++next) {
        const char digit = next < a.digits.size() ? a.digits[next] : '0';
        if (next >= a.digits.size()) {
            ++zerosAppended;
        }
        remainder = remainder == "0" ? std::string(1, digit) : remainder + digit;
        char q = '0';
        // The remainder is below the divisor before a digit is brought down, so at most nine
        // subtractions fit and q stays a single digit.
        while (compareDigits(remainder, b.digits) >= 0) {
            remainder = subtractDigits(remainder, b.digits);
            ++q;
        }
        // Leading zeros are left out, but zeros after the first nonzero digit hold a place and are
        // kept.
        if (q != '0' || significant > 0) {
            quotientDigits += q;
            ++significant;
        }
    }
    // Each appended zero multiplied the dividend by ten, so it is taken off the exponent again.
    std::int64_t exponent = a.exponent - b.exponent - zerosAppended;
    // Without this trailing 1, a quotient slightly above a halfway point would look like an exact
    // tie and could round down to even.
    if (remainder != "0") {
        quotientDigits += '1';
        --exponent;
    }
    const std::string text =
        plainText(dividend.isNegative() != divisor.isNegative(), quotientDigits, exponent);
    return Decimal::fromText(text);
}

Decimal RateFetcher::round12(const Decimal& value) {
    if (value.isZero()) {
        return value;
    }
    const std::string text = value.magnitude().text();
    const std::size_t point = text.find('.');
    const std::string integer = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // e is the power of ten of the first nonzero digit: 3 for 1234.5, -2 for 0.05.
    std::int64_t e = 0;
    if (const std::size_t lead = integer.find_first_not_of('0'); lead != std::string::npos) {
        e = static_cast<std::int64_t>(integer.size() - lead) - 1;
    } else if (!fraction.empty()) {
        e = -static_cast<std::int64_t>(fraction.find_first_not_of('0') + 1);
    }
    // Twelve significant digits end 11 places after the first: 1234.5 may keep 8 fraction digits
    // and 0.05 may keep 13. From e = 11 upwards none are kept, and the integer part stays whole.
    const std::size_t places = static_cast<std::size_t>(std::max<std::int64_t>(0, 11 - e));
    if (fraction.size() <= places) {
        return value;
    }
    // Keep `places` fraction digits; a cut-off digit of 5 or more rounds the
    // magnitude up, which is away from zero for either sign.
    std::string digits = integer + fraction.substr(0, places);
    if (fraction[places] >= '5') {
        std::size_t i = digits.size();
        // The carry runs through trailing nines. If all digits are nines, as in 9.999999999996,
        // they turn to zeros and a 1 goes in front, giving 10; the number of fraction places
        // doesn't change.
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    const auto rounded = Decimal::fromText(
        plainText(value.isNegative(), digits, -static_cast<std::int64_t>(places)));
    return rounded ? *rounded : value;
}

std::vector<ExchangeRate> RateFetcher::parseECB(std::string_view text,
                                                std::optional<LocalDate> first,
                                                std::optional<LocalDate> last) {
    std::vector<ExchangeRate> out;
    std::size_t at = text.find(dayBlockMark);
    while (at != std::string_view::npos) {
        const std::size_t start = at + dayBlockMark.size();
        const std::size_t next = text.find(dayBlockMark, start);
        // A block runs to the next day mark, or to the end of the text for the last one, and
        // begins with the date itself.
        const std::string_view block = text.substr(
            start, next == std::string_view::npos ? std::string_view::npos : next - start);
        // Moved on before the date is tested, so that skipping a block can't repeat it. Days
        // outside the limits are passed over one by one, so the feed's order doesn't matter.
        at = next;
        const auto day = LocalDate::fromIso(block.substr(0, 10));
        if (!day || (first && *day < *first) || (last && *day > *last)) {
            continue;
        }
        readDayBlock(block, *day, out);
    }
    return out;
}

std::vector<ExchangeRate> RateFetcher::toBase(const std::vector<ExchangeRate>& rates,
                                              const Currency& base) {
    // Days in the order they first appear; a currency named twice in a day
    // keeps its first value.
    std::vector<LocalDate> days;
    std::map<LocalDate, std::vector<ExchangeRate>> byDay;
    for (const ExchangeRate& rate : rates) {
        auto [entry, added] = byDay.try_emplace(rate.date);
        if (added) {
            days.push_back(rate.date);
        }
        auto& list = entry->second;
        if (std::none_of(list.begin(), list.end(),
                         [&](const ExchangeRate& seen) { return seen.to == rate.to; })) {
            list.push_back(rate);
        }
    }
    const Decimal one(1);
    std::vector<ExchangeRate> out;
    for (const LocalDate day : days) {
        // The feed prices the euro; a line of the euro against itself would
        // give a euro-to-euro rate, or a second euro rate beside the real one.
        auto& list = byDay[day];
        std::erase_if(list, [](const ExchangeRate& rate) { return rate.to == Currency::eur(); });
        if (base == Currency::eur()) {
            for (const ExchangeRate& rate : list) {
                // The feed says how much one euro buys, so the rate to the euro is the inverse:
                // 1.25 becomes 0.8. A zero rate has no quotient and is left out.
                if (const auto inverse = quotient(one, rate.value)) {
                    out.push_back(
                        {rate.to, base, round12(*inverse), day, ExchangeRate::Source::ecb});
                }
            }
            continue;
        }
        const auto own = std::find_if(list.begin(), list.end(),
                                      [&](const ExchangeRate& rate) { return rate.to == base; });
        if (own == list.end()) {
            continue;
        }
        // The published value is stored as it stands, without rounding, and comes before the day's
        // cross rates.
        out.push_back({Currency::eur(), base, own->value, day, ExchangeRate::Source::ecb});
        for (const ExchangeRate& rate : list) {
            if (rate.to == base) {
                continue;
            }
            // Both rates start from one euro, so their quotient prices the other currency in base:
            // with base at 10 and the other at 1.25 per euro, one unit of the other is worth 8.
            const auto cross = quotient(own->value, rate.value);
            if (cross && !round12(*cross).isZero()) {
                out.push_back(
                    {rate.to, base, round12(*cross), day, ExchangeRate::Source::ecbCross});
            }
        }
    }
    return out;
}

} // namespace rz
