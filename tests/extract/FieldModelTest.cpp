/*
 * Checks how a reader built on a language model asks for the fields of an invoice and turns the
 * JSON it gets back into field answers. The model is scripted: a test sets its content and
 * availability, readWith runs one read through it, and the exchanges it records show what was
 * asked. The answer parser is also called directly, with text the schema allows and text it
 * refuses, and the same examples go to a Python validator, so that schema and parser cannot drift
 * apart unnoticed. Content has to be set before a read, because a model without any makes the read
 * throw.
 */
#include "ScriptedFieldModel.h"
#include "extract/ModelFields.h"
#include "extract/OnDeviceFieldModel.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz {
namespace field_model_test {

using fixtures::ScriptedLanguageModel;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Builds a fresh reader for each call, so whatever lasts from one read to the next lives in the
// caller's model, such as its list of exchanges.
FieldAnswers readWith(ScriptedLanguageModel& model, const std::vector<std::string>& fields,
                      std::string_view text = "Total 12.50 EUR") {
    OnDeviceFieldModel reader(model);
    return reader.read(text, fields);
}

// The prompt uses its own words, not the field names: doc_date becomes "the date" and net "the net
// amount". The parts are joined by commas with no "and", and the text follows a blank line with
// its own line break kept. vat_rate and service_period have words here although the schema has no
// property for either.
TEST(OnDeviceFieldModel, the_prompt_names_the_wanted_fields_in_the_order_given) {
    struct Case {
        std::vector<std::string> fields;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"currency", "doc_date", "total"},
         "Find the currency, the date, the total in this document:\n\nA\nB"},
        {{"vendor", "doc_number", "due_date", "net", "vat"},
         "Find the vendor, the number, the due date, the net amount, the VAT in this "
         "document:\n\nA\nB"},
        {{"total", "vat_rate"}, "Find the total, the VAT rate in this document:\n\nA\nB"},
        {{"service_period"}, "Find the service period in this document:\n\nA\nB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnDeviceFieldModel::prompt("A\nB", c.fields), c.expected);
    }
}

TEST(OnDeviceFieldModel, one_session_gets_the_instructions_prompt_and_schema) {
    ScriptedLanguageModel model;
    // Three fields are wanted but only total is filled, so the answers must hold a single entry:
    // an unfilled field is left out, not returned with empty strings.
    model.content = R"({"total": {"value": "12.50", "sourceText": "Total 12.50 EUR"}})";
    const FieldAnswers answers = readWith(model, {"currency", "doc_date", "total"});

    ASSERT_EQ(model.exchanges.size(), 1u);
    const auto& exchange = model.exchanges.front();
    // The length is pinned as well, because the comparison with the constant alone would still
    // pass if the constant's text were cut or edited by accident.
    EXPECT_EQ(exchange.instructions.size(), 246u);
    EXPECT_EQ(exchange.instructions, OnDeviceFieldModel::instructions);
    EXPECT_EQ(exchange.prompt,
              "Find the currency, the date, the total in this document:\n\nTotal 12.50 EUR");
    // The schema takes no account of the wanted fields: three are asked for here and the full set
    // of properties is sent. Narrowing the answer is left to the step after parsing.
    EXPECT_EQ(exchange.schema, ModelFields::schema());
    EXPECT_EQ(answers, (FieldAnswers{{"total", {"12.50", "Total 12.50 EUR"}}}));

    readWith(model, {"total"});
    EXPECT_EQ(model.exchanges.size(), 2u) << "every read makes a session of its own";
}

TEST(OnDeviceFieldModel, an_unavailable_model_answers_nothing_without_a_session) {
    ScriptedLanguageModel model;
    model.available = false;
    // A valid answer is scripted on purpose: if availability were ignored, total would come back,
    // so an empty result shows that the check stops the read before a session opens.
    model.content = R"({"total": {"value": "12.50", "sourceText": "Total 12.50 EUR"}})";
    EXPECT_TRUE(readWith(model, {"total"}).empty());
    EXPECT_TRUE(model.exchanges.empty());
}

TEST(OnDeviceFieldModel, this_computer_has_no_model_of_its_own) {
    EXPECT_FALSE(OnDeviceFieldModel::isAvailable());
    // Without a model argument the reader depends on what the machine offers, so this test holds
    // only where that is nothing.
    OnDeviceFieldModel reader;
    const std::vector<std::string> fields = {"total", "vendor"};
    EXPECT_TRUE(reader.read("Total 12.50 EUR", fields).empty());
}

TEST(OnDeviceFieldModel, only_wanted_fields_that_the_model_filled_come_back_as_written) {
    ScriptedLanguageModel model;
    // The raw string passes \t to the JSON parser as two characters, which it turns into a real
    // tab. The outer spaces and that tab must survive, so a caller that needs trimmed text has to
    // trim it.
    model.content = R"({
        "vendor": {"value": "ACME SARL", "sourceText": "ACME SARL"},
        "total": {"value": " 12.50 ", "sourceText": "  Total 12.50 EUR\t"},
        "net": {"value": "10.00", "sourceText": "Net 10.00"}
    })";
    // vendor is filled but not wanted, vat and vat_rate are wanted but have
    // no quote (vat_rate has no property at all).
    const FieldAnswers answers = readWith(model, {"total", "vat", "net", "vat_rate"});
    EXPECT_EQ(answers, (FieldAnswers{{"total", {" 12.50 ", "  Total 12.50 EUR\t"}},
                                     {"net", {"10.00", "Net 10.00"}}}));
}

TEST(OnDeviceFieldModel, every_property_maps_back_to_its_field_name) {
    ScriptedLanguageModel model;
    Json content = Json::object();
    std::vector<std::string> fields;
    for (const auto& property : ModelFields::properties()) {
        // The field's own name serves as its value, so an answer filed under the wrong field gives
        // itself away by carrying another field's name.
        content[std::string(property.name)] = {{"value", std::string(property.field)},
                                               {"sourceText", "line"}};
        fields.emplace_back(property.field);
    }
    model.content = content.dump();
    const FieldAnswers answers = readWith(model, fields);
    // Without this count the loop below would pass on an empty result.
    ASSERT_EQ(answers.size(), 8u);
    for (const auto& [field, quote] : answers) {
        EXPECT_EQ(quote.value, field);
    }
}

TEST(OnDeviceFieldModel, session_failures_reach_the_caller_unchanged) {
    ScriptedLanguageModel model;
    // With no content scripted the session throws. The read must let that out, because an empty
    // answer already means that the model was unavailable or filled nothing.
    EXPECT_THROW(readWith(model, {"total"}), std::runtime_error);
}

// What a model might generate, and whether the schema allows it.
struct Generated {
    // Has to be JSON that parses, whatever its shape, since the validator test parses each entry
    // without handling errors.
    const char* content;
    bool valid;
};

// The valid entries show that a property may be absent, that its strings may be empty and that
// their order is free. The others show that null does not count as absent, that both strings are
// needed, and that wrong types and extra keys are refused at either level.
const std::vector<Generated> generated = {
    {R"({})", true},
    {R"({"total": {"value": "12.50", "sourceText": "Total 12.50"}})", true},
    {R"({"vendor": {"sourceText": "", "value": ""}})", true},
    {R"({"total": null})", false},
    {R"([])", false},
    {R"("Total 12.50")", false},
    {R"({"total": "12.50"})", false},
    {R"({"total": {"value": "12.50"}})", false},
    {R"({"total": {"sourceText": "Total 12.50"}})", false},
    {R"({"total": {"value": 12.5, "sourceText": "Total 12.50"}})", false},
    {R"({"total": {"value": "12.50", "sourceText": ["Total 12.50"]}})", false},
    {R"({"total": {"value": "12.50", "sourceText": "Total 12.50", "page": 1}})", false},
    {R"({"iban": {"value": "FR76", "sourceText": "IBAN FR76"}})", false},
    {R"({"vat_rate": {"value": "20", "sourceText": "TVA 20%"}})", false},
    {R"({"docNumber": {"value": "F-1", "sourceText": "N F-1"}, "extra": 1})", false},
};

TEST(ModelFields, content_the_schema_does_not_allow_is_a_malformed_answer) {
    for (const Generated& g : generated) {
        if (g.valid) {
            EXPECT_NO_THROW(ModelFields::fromGenerated(g.content)) << g.content;
        } else {
            EXPECT_THROW(ModelFields::fromGenerated(g.content), FieldModelError) << g.content;
        }
    }
    // These texts are not JSON, so they cannot join the shared table: plain words, an object cut
    // short, a string holding the byte 0xFF, which UTF-8 never uses, and nothing at all.
    for (const std::string& text : {std::string("not json"), std::string("{\"total\": {"),
                                    std::string("{\"vendor\": {\"value\": \"\xff\", "
                                                "\"sourceText\": \"x\"}}"),
                                    std::string()}) {
        EXPECT_THROW(ModelFields::fromGenerated(text), FieldModelError) << text;
    }
}

TEST(ModelFields, a_malformed_answer_fails_the_read) {
    ScriptedLanguageModel model;
    // The total is complete by itself, yet one extra key fails the whole read; no partial answer
    // comes back.
    model.content = R"({"total": {"value": "12.50", "sourceText": "Total", "confidence": 1}})";
    EXPECT_THROW(readWith(model, {"total"}), FieldModelError);
}

TEST(ModelFields, the_schema_lists_the_eight_optional_quotes_in_order) {
    // The default json type sorts its keys, which would hide the order that the final comparison
    // of found checks.
    const OrderedJson schema = OrderedJson::parse(ModelFields::schema());
    EXPECT_EQ(schema.at("type"), "object");
    EXPECT_FALSE(schema.contains("required"));
    EXPECT_FALSE(schema.contains("description"));

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"vendor", "The company or person who issued the document (not the customer)"},
        {"docNumber", "The invoice or receipt number"},
        {"docDate", "The date the document was issued"},
        {"dueDate", "The date payment is due"},
        {"total", "The total amount to pay, including tax"},
        {"net", "The amount before tax"},
        {"vat", "The tax amount (VAT, TVA, MwSt)"},
        {"currency", "The ISO 4217 currency code of the total, like EUR, MAD or USD"},
    };
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& [name, property] : schema.at("properties").items()) {
        found.emplace_back(name, property.at("description").get<std::string>());
        EXPECT_EQ(property.at("required"), OrderedJson({"value", "sourceText"})) << name;
        const auto& quote = property.at("properties");
        ASSERT_EQ(quote.size(), 2u);
        EXPECT_EQ(quote.begin().key(), "value");
        EXPECT_EQ(quote.at("value").at("description"),
                  "The value exactly as printed on the document");
        EXPECT_EQ(quote.at("sourceText").at("description"),
                  "The full line of the document the value appears on, copied character for "
                  "character");
        for (const auto& [key, value] : quote.items()) {
            // Rebuilding the object from its own description allows a type and a description and
            // nothing more, so an added pattern or enum fails here.
            EXPECT_EQ(value,
                      OrderedJson({{"type", "string"}, {"description", value.at("description")}}))
                << "no generation guides on " << name << "." << key;
        }
    }
    EXPECT_EQ(found, expected);
}

// The independent validator of python3-jsonschema judges the schema itself
// and agrees with the reader on every example.
TEST(ModelFields, an_independent_validator_agrees_with_the_reader) {
    Json input{{"schema", Json::parse(ModelFields::schema())}, {"instances", Json::array()}};
    for (const Generated& g : generated) {
        input["instances"].push_back(Json::parse(g.content));
    }
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "answer_schema_instances.json";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the script opens it.
    std::ofstream(file) << input.dump();

    const std::string command = std::string(RZ_PYTHON3) +
                                " '" RZ_SOURCE_DIR "/tests/extract/answer_schema_check.py' '" +
                                file.string() + "'";
    // The deleter closes the pipe even when an assertion below returns early.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        output.append(buffer, n);
    }
    // The last argument makes bad JSON a discarded value instead of an exception, so the next
    // check can print what the script wrote.
    const Json verdicts = Json::parse(output, nullptr, false);
    ASSERT_TRUE(verdicts.is_array()) << output;
    ASSERT_EQ(verdicts.size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i) {
        EXPECT_EQ(verdicts[i].get<bool>(), generated[i].valid) << generated[i].content;
    }
}

} // namespace field_model_test
} // namespace rz
