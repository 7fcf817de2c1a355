/*
 * Supplies the lookups, setup and stored form around an extraction's results. The context settles
 * the date order from the business's country when it is built, and the extraction answers by field
 * name, either with the whole field or with amounts joined to the document's currency. Review
 * reasons go to JSON text and back through a pair of functions that must stay in step, since one
 * reads what the other wrote.
 */
#include "extract/Extraction.h"

#include "core/Error.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace rz {
namespace {

constexpr auto methods = rawTextCases<FieldValue::Method>({
    {FieldValue::Method::template_, "template"},
    {FieldValue::Method::parser, "parser"},
    {FieldValue::Method::model, "model"},
    {FieldValue::Method::rule, "rule"},
    {FieldValue::Method::user, "user"},
});

// Only the two-letter code counts: "us" gives month first, while "USA" or an empty country gives
// day first.
DateParser::Order orderFor(std::string_view country) {
    const bool unitedStates = country.size() == 2 && (country[0] == 'U' || country[0] == 'u') &&
                              (country[1] == 'S' || country[1] == 's');
    return unitedStates ? DateParser::Order::monthFirst : DateParser::Order::dayFirst;
}

} // namespace

RZ_RAW_TEXT_CASES(FieldValue::Method, methods);

// `dateOrder` is computed from the member `entityCountry`, as the parameter has already been moved
// from. This relies on the header declaring `entityCountry` before `dateOrder`, because members
// are initialised in declaration order.
ExtractionContext::ExtractionContext(std::string entityName_,
                                     std::optional<std::string> entityLegalName_,
                                     std::string entityCountry_,
                                     std::optional<std::string> entityVATNumber_,
                                     bool entityRegistered_, std::vector<Decimal> entityVATRates_,
                                     std::vector<VendorInfo> vendors_,
                                     std::optional<std::string> senderAddress_,
                                     std::optional<LocalDate> messageDate_, LocalDate today_)
    : entityName(std::move(entityName_)), entityLegalName(std::move(entityLegalName_)),
      entityCountry(std::move(entityCountry_)), entityVATNumber(std::move(entityVATNumber_)),
      entityRegistered(entityRegistered_), entityVATRates(std::move(entityVATRates_)),
      vendors(std::move(vendors_)), senderAddress(std::move(senderAddress_)),
      messageDate(messageDate_), today(today_), dateOrder(orderFor(entityCountry)) {}

// The caller gets a copy, so changing it leaves the filed value as it was.
std::optional<FieldValue> Extraction::value(std::string_view name) const {
    const auto found = fields.find(std::string(name));
    if (found == fields.end()) {
        return std::nullopt;
    }
    return found->second;
}

Extraction::Amounts Extraction::money() const {
    if (!currency) {
        return {};
    }
    // Works from `minor` alone and never parses `text`: a total with minor 1210 in EUR gives
    // Money{1210, EUR}, while a VAT field with text but no minor units stays absent. Nothing is
    // derived from the other two amounts.
    const auto amount = [&](const char* name) -> std::optional<Money> {
        const auto found = fields.find(name);
        if (found == fields.end() || !found->second.minor) {
            return std::nullopt;
        }
        return Money{*found->second.minor, *currency};
    };
    return Amounts{amount("net"), amount("vat"), amount("total")};
}

// An empty list is written as "[]", which decodes to an empty list again.
std::string encodeReviewReasons(const std::vector<ReviewReason>& reasons) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& reason : reasons) {
        array.push_back(reason);
    }
    return array.dump();
}

std::vector<ReviewReason> decodeReviewReasons(std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value, so it and valid
    // JSON of another shape, such as "{}", end in the same DataCorrupted.
    const auto array = nlohmann::json::parse(json, nullptr, false);
    if (array.is_discarded() || !array.is_array()) {
        throw DataCorrupted("Review reasons are not a JSON array");
    }
    std::vector<ReviewReason> reasons;
    reasons.reserve(array.size());
    for (const auto& element : array) {
        reasons.push_back(element.get<ReviewReason>());
    }
    return reasons;
}

} // namespace rz
