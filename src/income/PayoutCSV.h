#pragma once

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "records/PayoutRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A payment provider's payout or balance export (Stripe, PayPal, Wise) as
// read: the provider and one line per money movement, amounts in minor units
// of each line's currency (two decimals for a line without one). Reading
// never fails: a file of no known layout yields nothing and a row that does
// not fit is left out.
struct PayoutCSV {
    struct Line {
        std::optional<LocalDate> date;
        std::optional<Currency> currency;
        // A payment's gross; 0 on a refund.
        std::int64_t gross = 0;
        // Never negative; on a refund, the refunded amount plus the fee.
        std::int64_t fees = 0;
        // On a refund, minus the refunded amount and the fee.
        std::int64_t net = 0;
        // The refunded amount, positive, on a refund; 0 on a payment.
        std::int64_t refund = 0;
        // The row's descriptive cells joined by " · ".
        std::string reference;

        bool operator==(const Line&) const = default;
    };

    // Exports are small: a year of daily payouts is a few hundred rows. A
    // file beyond these is not read at all, so a hostile one costs nothing.
    static constexpr std::size_t maxBytes = 32 * 1024 * 1024;
    static constexpr std::size_t maxRecords = 200'000;

    PayoutRecord::Provider provider = PayoutRecord::Provider::other;
    std::string providerName;
    // In file order; never empty in a parsed value.
    std::vector<Line> lines;

    // The export read from its bytes (UTF-8, else Latin-1; a byte-order mark
    // dropped); absent when it is no payout export of a known layout.
    static std::optional<PayoutCSV> parse(std::span<const std::uint8_t> data);
    static std::optional<PayoutCSV> parse(std::string_view data);

    // The records of a CSV text, cells untrimmed, in the separator its first
    // line uses most (comma, semicolon or tab; ties to the earlier). Absent
    // when the text holds more than maxRecords records.
    static std::optional<std::vector<std::vector<std::string>>> table(std::string_view text);
    // Whether the file's dates put the day first, decided by the first cell
    // that tells; day first when none does.
    static bool dayFirst(std::span<const std::string> cells);
    // An ISO day, or three numbers in the file's order ("15/03/24").
    static std::optional<LocalDate> date(std::string_view cell, bool dayFirst);

    // The currency most lines carry, ties to the code first in order.
    std::optional<Currency> currency() const;
    // More than one currency among the lines that have one.
    bool mixesCurrencies() const;
    // What the lines in the currency count as fees, refunds included; and
    // how much of that the refunds are. A sum beyond 64 bits is absent.
    std::optional<std::int64_t> fees(const Currency& in) const;
    std::optional<std::int64_t> refunds(const Currency& in) const;
    std::optional<LocalDate> firstDate() const;
    std::optional<LocalDate> lastDate() const;

    bool operator==(const PayoutCSV&) const = default;
};

} // namespace rz
