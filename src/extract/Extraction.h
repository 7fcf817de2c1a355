#pragma once

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "core/RawValue.h"
#include "ocr/Box.h"
#include "ocr/DateParser.h"
#include "records/ReviewReason.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// One extracted (or edited) value of one field. Candidates of some stages carry
// an empty `name`: the field is the key they are filed under.
struct FieldValue {
    // How the value came about; the raw texts equal the case names.
    enum class Method {
        template_, // a learned vendor layout ("template")
        parser,
        model,
        rule,
        user,
    };

    std::string name{};
    // An amount's plain decimal text, a date as yyyy-mm-dd, a code, a name.
    std::string text{};
    // Amount fields: minor units of the document currency, once decided.
    std::optional<std::int64_t> minor{};
    // Date fields: the date.
    std::optional<LocalDate> date{};
    // 0 to 1; compare through Confidence (extract/Confidence.h).
    double confidence = 0;
    Method method = Method::parser;
    // The `index` of the page it was read on, from 0.
    std::optional<std::int64_t> page{};
    std::optional<Box> bbox{};
    // The line read, or a fixed word such as "email date" or "e-invoice data".
    std::string source{};

    bool operator==(const FieldValue&) const = default;
};

std::string_view toRaw(FieldValue::Method method);

template <>
std::optional<FieldValue::Method> fromRaw<FieldValue::Method>(std::string_view raw);

template <>
std::span<const FieldValue::Method> allCases<FieldValue::Method>();

// One of the business's known vendors.
struct VendorInfo {
    std::string id{};
    std::string name{};
    std::vector<std::string> aliases{};
    std::optional<std::string> vatNumber{};
    std::optional<std::string> iban{};
    // ISO country code.
    std::optional<std::string> country{};
    // Mail domains the vendor sends from.
    std::vector<std::string> emailDomains{};

    bool operator==(const VendorInfo&) const = default;
};

// What the extractor knows about the business and the document's arrival.
struct ExtractionContext {
    ExtractionContext(std::string entityName, std::optional<std::string> entityLegalName,
                      std::string entityCountry, std::optional<std::string> entityVATNumber,
                      bool entityRegistered, std::vector<Decimal> entityVATRates,
                      std::vector<VendorInfo> vendors, std::optional<std::string> senderAddress,
                      std::optional<LocalDate> messageDate, LocalDate today);

    std::string entityName;
    std::optional<std::string> entityLegalName;
    // Two letters.
    std::string entityCountry;
    std::optional<std::string> entityVATNumber;
    bool entityRegistered;
    std::vector<Decimal> entityVATRates;
    std::vector<VendorInfo> vendors;
    // The mail address the document came from.
    std::optional<std::string> senderAddress;
    // The date of that mail.
    std::optional<LocalDate> messageDate;
    LocalDate today;
    // Month first for the United States (any letter case), day first elsewhere;
    // fixed at construction.
    DateParser::Order dateOrder;
};

// The result of one extraction.
struct Extraction {
    struct VATTreatment {
        // "standard", "reverse_charge", "not_recoverable" or "unknown".
        std::string treatment;
        double confidence = 0;
    };

    // The amounts of the document in its currency.
    struct Amounts {
        std::optional<Money> net;
        std::optional<Money> vat;
        std::optional<Money> total;
    };

    // A new extraction of `kind` with nothing found yet.
    explicit Extraction(std::string kindOfDocument) : kind(std::move(kindOfDocument)) {}

    std::string kind;
    // The known vendor the document was matched to.
    std::optional<VendorInfo> vendor;
    // A name proposed for a vendor not yet known.
    std::optional<std::string> newVendorName;
    // The chosen value of each field by field name.
    std::map<std::string, FieldValue, std::less<>> fields;
    std::optional<Currency> currency;
    // The service or statement period.
    std::optional<LocalDate> serviceFrom;
    std::optional<LocalDate> serviceTo;
    std::optional<VATTreatment> vatTreatment;
    // In the order the stages added them.
    std::vector<ReviewReason> reasons;
    // Field names that are missing or ambiguous.
    std::vector<std::string> gaps;
    // Issued by the business itself rather than received.
    bool issued = false;
    // The cash rounding printed between the sum and the amount paid, kept
    // only when it makes net + VAT the total exactly; never a field row.
    std::optional<FieldValue> rounding;
    // The exact sum a receipt prints before its cash rounding, in minor
    // units, when the total filed is that sum rounded.
    std::optional<std::int64_t> roundedFrom;

    // The value filed under `name`, if any.
    std::optional<FieldValue> value(std::string_view name) const;
    // "net", "vat" and "total" as Money in `currency`; all absent without a
    // currency, each absent when its field or its minor units are missing.
    Amounts money() const;
};

// A document's review reasons as the JSON array stored with it, in list order.
std::string encodeReviewReasons(const std::vector<ReviewReason>& reasons);
// Reads what encodeReviewReasons writes; throws DataCorrupted when the text is
// not a JSON array of reasons.
std::vector<ReviewReason> decodeReviewReasons(std::string_view json);

} // namespace rz
