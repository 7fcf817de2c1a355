/*
 * Describes to a language model the answer wanted from it, then reads that answer back strictly.
 * One constant table drives all three steps: schema() writes the text the model is given,
 * fromGenerated() turns the generated JSON into optional quotes or throws, and answers() hands on
 * the wanted ones under the extractor's field names. A property is therefore added or renamed in
 * its table row, together with the struct member the row points to.
 */
#include "extract/ModelFields.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Row order is the order of the schema. Names must stay distinct, because fromGenerated() counts
// one member of the answer for each row it finds.
constexpr std::array<ModelFields::Property, 8> table = {{
    {"vendor", "The company or person who issued the document (not the customer)", "vendor",
     &ModelFields::vendor},
    {"docNumber", "The invoice or receipt number", "doc_number", &ModelFields::docNumber},
    {"docDate", "The date the document was issued", "doc_date", &ModelFields::docDate},
    {"dueDate", "The date payment is due", "due_date", &ModelFields::dueDate},
    {"total", "The total amount to pay, including tax", "total", &ModelFields::total},
    {"net", "The amount before tax", "net", &ModelFields::net},
    {"vat", "The tax amount (VAT, TVA, MwSt)", "vat", &ModelFields::vat},
    {"currency", "The ISO 4217 currency code of the total, like EUR, MAD or USD", "currency",
     &ModelFields::currency},
}};

constexpr std::string_view valueName = "value";
constexpr std::string_view sourceTextName = "sourceText";

// Built as ordered JSON, which keeps insertion order where plain nlohmann::json sorts its keys;
// the value so stays ahead of its source line.
OrderedJson quoteSchema(std::string_view description) {
    OrderedJson properties = OrderedJson::object();
    properties[std::string(valueName)] = {{"type", "string"},
                                          {"description", ModelFields::valueDescription}};
    properties[std::string(sourceTextName)] = {{"type", "string"},
                                               {"description", ModelFields::sourceTextDescription}};
    return OrderedJson{{"type", "object"},
                       {"description", description},
                       {"properties", std::move(properties)},
                       {"required", {valueName, sourceTextName}},
                       {"additionalProperties", false}};
}

[[noreturn]] void malformed(std::string description) {
    throw FieldModelError::malformedAnswer(std::move(description));
}

ModelQuote quoteOf(const Json& quote, std::string_view property) {
    const std::string where = "the property " + std::string(property);
    if (!quote.is_object()) {
        malformed(where + " is not an object");
    }
    const auto value = quote.find(valueName);
    const auto sourceText = quote.find(sourceTextName);
    if (value == quote.end() || sourceText == quote.end()) {
        malformed(where + " lacks its value or its source line");
    }
    // Both names were found above, so a size of two proves there is nothing else. A quote with an
    // extra "page" member has size three and is refused.
    if (quote.size() != 2) {
        malformed(where + " has members the schema does not name");
    }
    if (!value->is_string() || !sourceText->is_string()) {
        malformed(where + " holds something other than text");
    }
    return ModelQuote{value->get<std::string>(), sourceText->get<std::string>()};
}

} // namespace

std::span<const ModelFields::Property> ModelFields::properties() {
    return table;
}

std::string ModelFields::schema() {
    OrderedJson properties = OrderedJson::object();
    for (const Property& property : table) {
        properties[std::string(property.name)] = quoteSchema(property.description);
    }
    // No "required" list at this level, unlike in quoteSchema(): the model may leave out a field
    // it did not find.
    const OrderedJson schema{
        {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    return schema.dump();
}

ModelFields ModelFields::fromGenerated(std::string_view content) {
    // With exceptions switched off, a syntax error comes back as a discarded value, so the caller
    // gets a FieldModelError and not the library's own exception.
    const Json parsed = Json::parse(content.begin(), content.end(), nullptr, false);
    if (parsed.is_discarded()) {
        malformed("the content is not JSON");
    }
    if (!parsed.is_object()) {
        malformed("the content is not an object");
    }
    ModelFields fields;
    std::size_t known = 0;
    for (const Property& property : table) {
        const auto found = parsed.find(property.name);
        if (found == parsed.end()) {
            continue;
        }
        ++known;
        // A property that is present must hold a full quote; null is refused in quoteOf() and not
        // taken as absent.
        fields.*property.member = quoteOf(*found, property.name);
    }
    // Unknown members show up as a difference in count: an answer with "total" and "tax" has two
    // members but only one known. An empty object passes, with every field absent.
    if (known != parsed.size()) {
        malformed("the content has members the schema does not name");
    }
    return fields;
}

FieldAnswers ModelFields::answers(std::span<const std::string> wanted) const {
    FieldAnswers out;
    for (const Property& property : table) {
        const std::optional<ModelQuote>& quote = this->*property.member;
        // Compared with the extractor's name, so "doc_date" selects the quote and "docDate"
        // selects nothing. Looping over the table means a name repeated in wanted still gives one
        // entry.
        if (quote && std::find(wanted.begin(), wanted.end(), property.field) != wanted.end()) {
            out.emplace(std::string(property.field), *quote);
        }
    }
    return out;
}

} // namespace rz
