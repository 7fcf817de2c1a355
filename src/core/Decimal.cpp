/*
 * Does decimal arithmetic on a sign, a coefficient of at most 38 digits and a power-of-ten
 * exponent. Operations compute an exact result, in 128-bit integers where it fits and in digit
 * strings otherwise, and pass it to one of the two rounded() overloads. These round half to even
 * and bring the value to a single canonical form, on which toInt64, comparison and hashing depend.
 */
#include "core/Decimal.h"

#include <algorithm>
#include <vector>

namespace rz {
namespace {

using Coefficient = DecimalCoefficient;

// Holds for n up to 38: 10^38 still fits in 128 bits, 10^39 does not.
constexpr Coefficient powerOfTen(int n) {
    Coefficient result = 1;
    for (int i = 0; i < n; ++i) {
        result *= 10;
    }
    return result;
}

constexpr Coefficient coefficientLimit = powerOfTen(Decimal::maxDigits); // 10^38

std::string digitsOf(Coefficient value) {
    if (value == 0) {
        return "0";
    }
    std::string reversed;
    while (value != 0) {
        reversed.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    return {reversed.rbegin(), reversed.rend()};
}

// Zero counts as one digit, matching the "0" of digitsOf.
int digitCount(Coefficient value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Precondition: at most 38 ASCII digits.
Coefficient coefficientOf(std::string_view digits) {
    Coefficient value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<Coefficient>(c - '0');
    }
    return value;
}

// A text of zeros alone becomes empty, which rounded() takes as the value zero.
std::string_view withoutLeadingZeros(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Schoolbook arithmetic on digit strings (most significant digit first) for
// the rare operands whose exact result does not fit in 128 bits.
std::string multiplyDigits(std::string_view a, std::string_view b) {
    std::vector<std::uint64_t> sums(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Columns are summed first and carried afterwards. For "12" times "34" the sums are 0,
            // 3, 10, 8, and the carry pass turns them into "0408"; rounded() strips the leading
            // zero.
            sums[i + j + 1] +=
                static_cast<std::uint64_t>(a[i] - '0') * static_cast<std::uint64_t>(b[j] - '0');
        }
    }
    std::string result(sums.size(), '0');
    std::uint64_t carry = 0;
    for (std::size_t k = sums.size(); k-- > 0;) {
        std::uint64_t v = sums[k] + carry;
        result[k] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    return result;
}

std::string addDigits(std::string_view a, std::string_view b) {
    // One place more than the longer operand, for a last carry; it stays '0' when there is none.
    std::size_t length = std::max(a.size(), b.size()) + 1;
    std::string result(length, '0');
    int carry = 0;
    for (std::size_t k = 0; k < length; ++k) {
        int v = carry;
        if (k < a.size()) {
            v += a[a.size() - 1 - k] - '0';
        }
        if (k < b.size()) {
            v += b[b.size() - 1 - k] - '0';
        }
        result[length - 1 - k] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    return result;
}

// Precondition: a >= b as numbers.
std::string subtractDigits(std::string_view a, std::string_view b) {
    std::string result(a.size(), '0');
    int borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        int v = (a[a.size() - 1 - k] - '0') - borrow;
        if (k < b.size()) {
            v -= b[b.size() - 1 - k] - '0';
        }
        // A negative column borrows ten from the next: 2 − 5 gives −3, written as 7 with a borrow
        // of 1. By the precondition no borrow is left at the end.
        borrow = v < 0 ? 1 : 0;
        result[a.size() - 1 - k] = static_cast<char>('0' + v + 10 * borrow);
    }
    return result;
}

int compareDigits(std::string_view a, std::string_view b) {
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    // Without leading zeros the longer number is the larger, and at equal length the order of the
    // characters is the numeric order.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

Decimal::Decimal(std::int64_t value) {
    // Adding 1 before negating keeps the smallest value in range: −2^63 becomes 2^63 − 1, and the
    // 1 is put back after the cast.
    Coefficient magnitude =
        value < 0 ? static_cast<Coefficient>(-(value + 1)) + 1 : static_cast<Coefficient>(value);
    *this = rounded(value < 0, magnitude, 0, minExponent);
}

Decimal Decimal::rounded(bool negative, Coefficient coefficient, std::int64_t exponent,
                         std::int64_t floorExponent) {
    // Too many digits or too fine an exponent needs cutting, which the digit overload does before
    // coming back here with a value that fits.
    if (coefficient >= coefficientLimit || exponent < floorExponent) {
        return rounded(negative, digitsOf(coefficient), exponent, floorExponent);
    }
    // Zero has one form, without a sign; the loops below would otherwise only move its exponent
    // about.
    if (coefficient == 0) {
        return Decimal();
    }
    // Trailing zeros move into the exponent, so 1250 with exponent −2 and 125 with −1 both end as
    // 125 with −1.
    while (coefficient % 10 == 0 && exponent < maxExponent) {
        coefficient /= 10;
        ++exponent;
    }
    // A large exponent can be traded for trailing zeros while 38 digits allow.
    while (exponent > maxExponent && coefficient < coefficientLimit / 10) {
        coefficient *= 10;
        --exponent;
    }
    // Only the large end throws; values too small are rounded towards zero by the digit overload.
    if (exponent > maxExponent) {
        throw DecimalError::overflow();
    }
    return Decimal(negative, coefficient, static_cast<std::int32_t>(exponent));
}

Decimal Decimal::rounded(bool negative, std::string_view digits, std::int64_t exponent,
                         std::int64_t floorExponent) {
    digits = withoutLeadingZeros(digits);
    auto count = static_cast<std::int64_t>(digits.size());
    if (count == 0) {
        return Decimal();
    }
    std::int64_t keep = std::min<std::int64_t>(count, maxDigits);
    // Dropping digits raises the exponent by one each. If 38 digits would still leave it below the
    // floor, more are dropped: 2.51 is "251" with exponent −2, and a floor of 0 keeps 3 − 2 = 1
    // digit.
    if (exponent + (count - keep) < floorExponent) {
        keep = count - (floorExponent - exponent);
    }
    if (keep >= count) {
        return rounded(negative, coefficientOf(digits), exponent, floorExponent);
    }
    // A keep of exactly 0 goes on, since the first digit can still round up to one unit: 0.7
    // becomes 1, whereas 0.07 has a keep of −1 and ends here.
    if (keep < 0) {
        return Decimal(); // below half a unit of the smallest exponent
    }
    auto kept = coefficientOf(digits.substr(0, static_cast<std::size_t>(keep)));
    char roundingDigit = digits[static_cast<std::size_t>(keep)];
    bool sticky =
        digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string_view::npos;
    // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Any non-zero digit
    // after the 5 makes it more than half, so 2.51 gives 3.
    if (roundingDigit > '5' || (roundingDigit == '5' && (sticky || kept % 2 == 1))) {
        ++kept;
    }
    // kept may now be 10^38: the coefficient-based overload drops the zero.
    return rounded(negative, kept, exponent + (count - keep), floorExponent);
}

// Accepts an optional minus, digits and at most one point, so ".5" and "5." pass; a plus sign,
// spaces, an exponent or a second point give none. "12.50" is collected as 1250 with exponent −2.
// Digits beyond the 38th are rounded, and a value too large gives none.
std::optional<Decimal> Decimal::fromText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::string digits;
    digits.reserve(text.size());
    std::int64_t fractionDigits = 0;
    bool seenPoint = false;
    for (char c : text) {
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(c);
            if (seenPoint) {
                ++fractionDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    try {
        return rounded(negative, digits, -fractionDigits, minExponent);
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

std::string Decimal::text() const {
    std::string digits = digitsOf(coefficient_);
    std::string result = negative_ ? "-" : "";
    if (exponent_ >= 0) {
        if (coefficient_ != 0) {
            digits.append(static_cast<std::size_t>(exponent_), '0');
        }
        return result + digits;
    }
    // Number of digits before the point: 125 with exponent −1 gives 2 and "12.5"; 5 with exponent
    // −3 gives −2, hence two zeros after the point and "0.005".
    auto pointAt = static_cast<std::int64_t>(digits.size()) + exponent_;
    if (pointAt <= 0) {
        return result + "0." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    }
    auto split = static_cast<std::size_t>(pointAt);
    return result + digits.substr(0, split) + "." + digits.substr(split);
}

Decimal Decimal::operator-() const {
    Decimal result = *this;
    // Zero must not gain a sign, or it would differ from plain zero in comparison and hash.
    if (!isZero()) {
        result.negative_ = !negative_;
    }
    return result;
}

Decimal Decimal::operator+(const Decimal& other) const {
    if (other.isZero()) {
        return *this;
    }
    if (isZero()) {
        return other;
    }
    // Both operands are brought to the smaller exponent: for 1.5 + 20, 15 and 2 become 15 and 200
    // at exponent −1, and 215 is 21.5.
    std::int32_t exponent = std::min(exponent_, other.exponent_);
    int shiftThis = exponent_ - exponent;
    int shiftOther = other.exponent_ - exponent;
    bool sameSign = negative_ == other.negative_;
    if (digitCount(coefficient_) + shiftThis <= maxDigits &&
        digitCount(other.coefficient_) + shiftOther <= maxDigits) {
        // Both aligned coefficients are below 10^38, so even their sum fits.
        Coefficient a = coefficient_ * powerOfTen(shiftThis);
        Coefficient b = other.coefficient_ * powerOfTen(shiftOther);
        if (sameSign) {
            return rounded(negative_, a + b, exponent, minExponent);
        }
        if (a == b) {
            return Decimal();
        }
        // With opposite signs the smaller magnitude is taken from the larger, whose sign the
        // result keeps.
        return a > b ? rounded(negative_, a - b, exponent, minExponent)
                     : rounded(other.negative_, b - a, exponent, minExponent);
    }
    // Digit strings hold the aligned operands in full, so the sum is still rounded only once.
    std::string a = digitsOf(coefficient_) + std::string(static_cast<std::size_t>(shiftThis), '0');
    std::string b =
        digitsOf(other.coefficient_) + std::string(static_cast<std::size_t>(shiftOther), '0');
    if (sameSign) {
        return rounded(negative_, addDigits(a, b), exponent, minExponent);
    }
    int order = compareDigits(a, b);
    if (order == 0) {
        return Decimal();
    }
    return order > 0 ? rounded(negative_, subtractDigits(a, b), exponent, minExponent)
                     : rounded(other.negative_, subtractDigits(b, a), exponent, minExponent);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + (-other);
}

Decimal Decimal::operator*(const Decimal& other) const {
    bool negative = negative_ != other.negative_;
    std::int64_t exponent = std::int64_t{exponent_} + other.exponent_;
    // Two factors below 2^64 have a product below 2^128. It may exceed 38 digits, which rounded()
    // then cuts.
    constexpr Coefficient wordLimit = Coefficient{1} << 64;
    if (coefficient_ < wordLimit && other.coefficient_ < wordLimit) {
        return rounded(negative, coefficient_ * other.coefficient_, exponent, minExponent);
    }
    return rounded(negative, multiplyDigits(digitsOf(coefficient_), digitsOf(other.coefficient_)),
                   exponent, minExponent);
}

Decimal Decimal::timesPowerOfTen(std::int64_t n) const {
    if (isZero()) {
        return *this;
    }
    // Beyond these shifts every value overflows or rounds to zero anyway;
    // clamping keeps the exponent arithmetic far from 64-bit limits.
    n = std::clamp<std::int64_t>(n, -1000, 1000);
    return rounded(negative_, coefficient_, std::int64_t{exponent_} + n, minExponent);
}

Decimal Decimal::roundedToInteger() const {
    if (exponent_ >= 0) {
        return *this;
    }
    // A floor of 0 removes the whole fraction in a single rounding; going by way of fewer decimals
    // could turn 2.49 into 2.5 and then into something else.
    return rounded(negative_, coefficient_, exponent_, 0);
}

// Never rounds: a value with a fraction gives none, so callers wanting a whole number use
// roundedToInteger() first.
std::optional<std::int64_t> Decimal::toInt64() const {
    if (isZero()) {
        return 0;
    }
    // Canonical values with a negative exponent end in a non-zero fraction digit.
    if (exponent_ < 0 || exponent_ > 18) {
        return std::nullopt;
    }
    Coefficient scale = powerOfTen(exponent_);
    // The negative range reaches one further than the positive one, to 2^63.
    Coefficient limit = negative_ ? (Coefficient{1} << 63) : (Coefficient{1} << 63) - 1;
    // Dividing the limit tests the product before it is formed: at exponent 18 the quotient is 9,
    // so 9 passes and 11 does not.
    if (coefficient_ > limit / scale) {
        return std::nullopt;
    }
    Coefficient magnitude = coefficient_ * scale;
    if (negative_) {
        // -(magnitude - 1) - 1 reaches the most negative value without overflow.
        return -static_cast<std::int64_t>(magnitude - 1) - 1;
    }
    return static_cast<std::int64_t>(magnitude);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    if (negative_ != other.negative_) {
        return negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    std::strong_ordering magnitude = std::strong_ordering::equal;
    if (isZero() || other.isZero()) {
        magnitude = other.isZero()
                        ? (isZero() ? std::strong_ordering::equal : std::strong_ordering::greater)
                        : std::strong_ordering::less;
    } else {
        // Compares the place of the leading digit first: 12.5 gives 2 and 9 gives 1, which decides
        // without aligning. For 12.5 and 12 both give 2, and the aligned 125 and 120 decide.
        int adjusted = exponent_ + digitCount(coefficient_);
        int otherAdjusted = other.exponent_ + digitCount(other.coefficient_);
        if (adjusted != otherAdjusted) {
            magnitude = adjusted <=> otherAdjusted;
        } else {
            // Same leading position: the aligned coefficients have at most 38 digits.
            std::int32_t exponent = std::min(exponent_, other.exponent_);
            Coefficient a = coefficient_ * powerOfTen(exponent_ - exponent);
            Coefficient b = other.coefficient_ * powerOfTen(other.exponent_ - exponent);
            magnitude = a <=> b;
        }
    }
    if (negative_) {
        // Among negatives the larger magnitude is the smaller number, so the order is turned
        // round.
        return 0 <=> magnitude;
    }
    return magnitude;
}

// Equal values hash alike because their stored fields are the same: 1.5 and 1.50 are both 15 with
// exponent −1. The coefficient is hashed in two 64-bit halves.
std::size_t Decimal::hashValue() const {
    std::size_t h = std::hash<bool>{}(negative_);
    h = h * 31 + std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(coefficient_ >> 64));
    h = h * 31 + std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(coefficient_));
    return h * 31 + std::hash<std::int32_t>{}(exponent_);
}

} // namespace rz
