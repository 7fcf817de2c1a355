#pragma once

#include "core/Error.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// GCC's 128-bit integer; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 DecimalCoefficient;

// Failures of decimal arithmetic. The only one is a result whose magnitude
// lies beyond the representable range; results are never wrapped.
class DecimalError : public Error {
public:
    enum class Case { overflow };

    static DecimalError overflow() { return DecimalError(Case::overflow); }

    Case errorCase() const { return case_; }
    bool operator==(const DecimalError& other) const { return case_ == other.case_; }

    std::string errorDomain() const override { return "Core.DecimalError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    explicit DecimalError(Case errorCase) : Error("DecimalError.overflow"), case_(errorCase) {}
    Case case_;
};

// An exact base-10 number of at most 38 significant digits: a sign, a
// coefficient below 10^38 and a power-of-ten exponent between -128 and 127.
// Every result that needs more digits is rounded half-even (banker's rounding)
// to 38 significant digits, or to the smallest exponent when it is that small;
// a result too large for the range throws DecimalError::overflow.
//
// Values are kept in one canonical form (trailing zeros of the coefficient
// removed while the exponent allows), so equal numbers compare and hash alike.
class Decimal {
public:
    static constexpr int maxDigits = 38;
    static constexpr std::int32_t minExponent = -128;
    static constexpr std::int32_t maxExponent = 127;

    Decimal() = default;
    explicit Decimal(std::int64_t value);

    // Reads the plain POSIX form: an optional "-", ASCII digits with at most
    // one "." (".5" and "5." are numbers), nothing before or after, no exponent
    // and no grouping. Digits beyond 38 are rounded half-even; absent when the
    // text is not of that form or the number is beyond the range.
    static std::optional<Decimal> fromText(std::string_view text);

    // Plain text: "-" for negatives, "." as the decimal mark, no grouping, no
    // exponent, no trailing zeros after the point ("0" for zero).
    std::string text() const;

    bool isZero() const { return coefficient_ == 0; }
    bool isNegative() const { return negative_; }
    // The value without its sign.
    Decimal magnitude() const { return negative_ ? -*this : *this; }

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;

    // This value times 10^n: exact unless the result leaves the range.
    Decimal timesPowerOfTen(std::int64_t n) const;
    // The nearest whole number; exactly one half goes to the even neighbour.
    Decimal roundedToInteger() const;
    // Absent when the value is not a whole number or does not fit in 64 bits.
    std::optional<std::int64_t> toInt64() const;

    bool operator==(const Decimal& other) const = default;
    std::strong_ordering operator<=>(const Decimal& other) const;

    std::size_t hashValue() const;

private:
    Decimal(bool negative, DecimalCoefficient coefficient, std::int32_t exponent)
        : negative_(negative), coefficient_(coefficient), exponent_(exponent) {}

    // The canonical value nearest to (-1)^negative * digits * 10^exponent with
    // an exponent no smaller than floorExponent (itself at least minExponent).
    // `digits` is ASCII digits of any length, leading zeros allowed.
    static Decimal rounded(bool negative, std::string_view digits, std::int64_t exponent,
                           std::int64_t floorExponent);
    static Decimal rounded(bool negative, DecimalCoefficient coefficient, std::int64_t exponent,
                           std::int64_t floorExponent);

    bool negative_ = false;
    DecimalCoefficient coefficient_ = 0;
    std::int32_t exponent_ = 0;
};

} // namespace rz

template <>
struct std::hash<rz::Decimal> {
    std::size_t operator()(const rz::Decimal& value) const noexcept { return value.hashValue(); }
};
