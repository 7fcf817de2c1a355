#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/Error.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <variant>

namespace rz {

// Failures of parsing and safe arithmetic on Money. The error has no sentence
// of its own: callers phrase one from the case and payload.
class MoneyError : public Error {
public:
    enum class Case { currencyMismatch, notAnAmount, tooManyDecimals, overflow };

    struct CurrencyMismatch {
        Currency receiver;
        Currency argument;
        bool operator==(const CurrencyMismatch&) const = default;
    };
    struct NotAnAmount {
        std::string text; // exactly as passed to the parser, untrimmed
        bool operator==(const NotAnAmount&) const = default;
    };
    struct TooManyDecimals {
        std::string text;
        Currency currency;
        bool operator==(const TooManyDecimals&) const = default;
    };
    struct Overflow {
        bool operator==(const Overflow&) const = default;
    };
    // Alternatives in the order of Case.
    using Payload = std::variant<CurrencyMismatch, NotAnAmount, TooManyDecimals, Overflow>;

    static MoneyError currencyMismatch(Currency receiver, Currency argument);
    static MoneyError notAnAmount(std::string_view text);
    static MoneyError tooManyDecimals(std::string_view text, Currency currency);
    static MoneyError overflow();

    Case errorCase() const { return static_cast<Case>(payload_.index()); }
    const Payload& payload() const { return payload_; }

    bool operator==(const MoneyError& other) const { return payload_ == other.payload_; }

    std::string errorDomain() const override { return "Core.MoneyError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(errorCase()); }
    // Named for the cases with a payload; overflow is logged by its number.
    std::optional<std::string> errorCaseName() const override;

private:
    explicit MoneyError(Payload payload);
    Payload payload_;
};

// An amount: a whole number of minor units of one currency (12.34 EUR is
// 1234). Never a floating-point number.
struct Money {
    std::int64_t minor;
    Currency currency;

    static Money zero(Currency currency) { return Money{0, currency}; }

    // Reads the plain machine form: optional "-", ASCII digits, at most one
    // ".", at most the currency's number of decimals. Horizontal whitespace
    // around the text is ignored, line breaks are not. Throws MoneyError
    // (notAnAmount, tooManyDecimals, overflow).
    static Money parse(std::string_view text, Currency currency);

    // 10^n built by multiplying 1 by 10 n times; 1 for n <= 0.
    static Decimal powerOfTenPublic(std::int64_t n);

    // minor / 10^minorUnits, exactly.
    Decimal decimalValue() const;

    // Throw MoneyError::currencyMismatch (receiver's currency first) or
    // MoneyError::overflow instead of producing a wrapped amount.
    Money adding(const Money& other) const;
    Money subtracting(const Money& other) const;

    // For callers that guarantee one currency and a result in range. A caller
    // that breaks that contract gets the MoneyError of adding/subtracting,
    // never a wrapped or mis-currencied amount.
    Money operator+(const Money& other) const { return adding(other); }
    Money operator-(const Money& other) const { return subtracting(other); }

    // No grouping, "." as the decimal mark: -1234.56.
    std::string plainString() const;
    // plainString, a space and the code: -1234.56 EUR.
    std::string description() const;

    bool operator==(const Money&) const = default;
};

// Zero of `currency` plus every amount in order, with Money's `+`: every
// amount must be in `currency` and every running total must fit.
template <std::ranges::input_range Amounts>
requires std::convertible_to < std::ranges::range_reference_t<Amounts>,
const Money& > Money sum(Amounts&& amounts, Currency currency) {
    Money total = Money::zero(currency);
    for (const Money& amount : amounts) {
        total = total + amount;
    }
    return total;
}

// Reads the "minor" entry of a coded amount; throws DataCorrupted unless it is
// a whole number within 64 bits (a fraction or a wrapped value is never read).
template <typename BasicJson>
std::int64_t decodeMinorUnits(const BasicJson& j) {
    if (!j.is_object() || !j.contains("minor") || !j.contains("currency")) {
        throw DataCorrupted("An amount needs the keys minor and currency");
    }
    const auto& minor = j.at("minor");
    if (minor.is_number_unsigned()) {
        auto value = minor.template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw DataCorrupted("Amount minor units beyond 64 bits");
        }
        return static_cast<std::int64_t>(value);
    }
    if (!minor.is_number_integer()) {
        throw DataCorrupted("Amount minor units are not a whole number");
    }
    return minor.template get<std::int64_t>();
}

} // namespace rz

template <>
struct std::hash<rz::Money> {
    std::size_t operator()(const rz::Money& money) const noexcept {
        std::size_t h = std::hash<std::int64_t>{}(money.minor);
        return h * 31 + std::hash<rz::Currency>{}(money.currency);
    }
};

// Coded as {"minor": integer, "currency": code}, written in that order (an
// ordered JSON keeps it; the default JSON type sorts keys on its own).
template <>
struct nlohmann::adl_serializer<rz::Money> {
    template <typename BasicJson>
    static rz::Money from_json(const BasicJson& j) {
        std::int64_t minor = rz::decodeMinorUnits(j);
        return rz::Money{minor, j.at("currency").template get<rz::Currency>()};
    }
    template <typename BasicJson>
    static void to_json(BasicJson& j, const rz::Money& money) {
        j = BasicJson::object();
        j["minor"] = money.minor;
        j["currency"] = money.currency;
    }
};
