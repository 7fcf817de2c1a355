#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The normalised content of one structured e-invoice, whichever syntax it was
// written in. Only the e-invoice readers make one; texts are trimmed and never
// stored empty, amounts are exact decimals in the document currency.
struct EInvoice {
    enum class Syntax { cii, ubl };

    struct Line {
        std::string description;
        std::optional<std::string> quantity;
        std::optional<Decimal> unitPrice;
        std::optional<Decimal> net;
        std::optional<std::string> rate;

        bool operator==(const Line&) const = default;
    };

    // The source text of every field value taken from an e-invoice; other parts
    // of the system recognise such values by it.
    static constexpr std::string_view source = "e-invoice data";

    Syntax syntax = Syntax::cii;
    std::optional<std::string> profile;
    std::optional<std::string> typeCode;
    std::string kind = "invoice";
    std::optional<std::string> number;
    std::optional<LocalDate> issueDate;
    std::optional<LocalDate> dueDate;
    std::optional<std::string> currency;
    std::optional<std::string> sellerName;
    std::optional<std::string> sellerVATNumber;
    std::optional<std::string> buyerName;
    std::optional<std::string> buyerVATNumber;
    std::optional<Decimal> net;
    std::optional<Decimal> vat;
    std::optional<Decimal> total;
    std::optional<Decimal> amountDue;
    std::vector<std::string> rates;
    std::optional<LocalDate> periodFrom;
    std::optional<LocalDate> periodTo;
    std::vector<Line> lines;
    std::optional<std::string> paymentTerms;
    std::optional<std::string> iban;

    // "CII" or "UBL", followed by " · " and the profile when there is one.
    std::string syntaxLabel() const;
    // The one VAT rate of the document; absent when it has none or several.
    std::optional<std::string> vatRate() const;

    // The amount in minor units of the currency, rounded half-even; absent when
    // its magnitude reaches 9 × 10^15.
    static std::optional<std::int64_t> minor(const Decimal& amount, const Currency& currency);

    // Decimals compare by value, so 100 and 100.00 are equal.
    bool operator==(const EInvoice&) const = default;
};

std::string_view toRaw(EInvoice::Syntax syntax);

template <>
std::optional<EInvoice::Syntax> fromRaw<EInvoice::Syntax>(std::string_view raw);

template <>
std::span<const EInvoice::Syntax> allCases<EInvoice::Syntax>();

} // namespace rz
