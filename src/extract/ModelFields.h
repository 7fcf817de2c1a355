#pragma once

#include "extract/FieldModel.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

// The whole answer a language model is asked to generate: one optional quote
// per field it may fill. Its schema is what steers the model; the
// descriptions alone do that, with no patterns, ranges or choices.
struct ModelFields {
    // One property of the answer: its name in the schema, the description the
    // model reads, and the field name the extractor knows it by.
    struct Property {
        std::string_view name;
        std::string_view description;
        std::string_view field;
        std::optional<ModelQuote> ModelFields::*member;
    };

    // A quote's two properties, both required, in this order.
    static constexpr std::string_view valueDescription =
        "The value exactly as printed on the document";
    static constexpr std::string_view sourceTextDescription =
        "The full line of the document the value appears on, copied character for character";

    std::optional<ModelQuote> vendor;
    std::optional<ModelQuote> docNumber;
    std::optional<ModelQuote> docDate;
    std::optional<ModelQuote> dueDate;
    std::optional<ModelQuote> total;
    std::optional<ModelQuote> net;
    std::optional<ModelQuote> vat;
    std::optional<ModelQuote> currency;

    // The eight properties in schema order.
    static std::span<const Property> properties();

    // The schema as JSON Schema text: an object whose eight properties are
    // optional quotes, each an object of the two required strings; no other
    // members are allowed anywhere.
    static std::string schema();

    // Reads the content a model generated for schema(); a property left out is
    // absent. Throws FieldModelError::malformedAnswer for content the schema
    // does not allow: not JSON, not an object, a member the schema does not
    // name, or a quote (null included) that is not an object of exactly its
    // two strings.
    static ModelFields fromGenerated(std::string_view content);

    // The quotes of the wanted fields that the answer holds, by field name;
    // quotes the model gave for fields nobody asked for are dropped. Values are
    // passed on as written, neither trimmed nor checked.
    FieldAnswers answers(std::span<const std::string> wanted) const;

    bool operator==(const ModelFields&) const = default;
};

} // namespace rz
