/*
 * Turns a rules file into JSON text and a parsed JSON document back into a rules file. Reading
 * goes through small checked accessors that throw DataCorrupted at the first thing that does not
 * fit, so a caller never receives a half-filled result. Conditions and actions are left to
 * RuleJSON in both directions. The two directions must agree on key names and on which keys may be
 * absent.
 */
#include "rules/RulesFile.h"

#include "core/Error.h"
#include "store/JSONText.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

using json = nlohmann::json;

[[noreturn]] void fileFails(std::string_view what) {
    throw DataCorrupted("rules file: " + std::string(what));
}

// Null counts as missing. The reference points into the parsed document, so it is valid only while
// that document lives.
const json& member(const json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        fileFails("\"" + std::string(key) + "\" is missing");
    }
    return *found;
}

// A key that may be absent or null.
const json* optionalMember(const json& object, std::string_view key) {
    // The pointer refers into the document, and null stands for both an absent key and a JSON
    // null.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

const json& objectAt(const json& value) {
    if (!value.is_object()) {
        fileFails("an entry is not an object");
    }
    return value;
}

const json& arrayMember(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (!value.is_array()) {
        fileFails("\"" + std::string(key) + "\" is not a list");
    }
    return value;
}

// The key is passed only to name the culprit in the message.
std::string textOf(const json& value, std::string_view key) {
    if (!value.is_string()) {
        fileFails("\"" + std::string(key) + "\" is not a text");
    }
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const json& object, std::string_view key) {
    const json* value = optionalMember(object, key);
    // Only absence is forgiven: a value of another type, such as a number under "iban", still
    // fails.
    return value ? std::optional(textOf(*value, key)) : std::nullopt;
}

bool flagOf(const json& object, std::string_view key) {
    const json& value = member(object, key);
    if (!value.is_boolean()) {
        fileFails("\"" + std::string(key) + "\" is not a boolean");
    }
    return value.get<bool>();
}

std::optional<std::int64_t> integerOf(const json& value) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well. This test must therefore come first: 9223372036854775808 is one too large for the
    // result and would otherwise wrap to a negative number.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Fractions and floating-point forms end here, so 1.0 is not accepted as 1.
    return std::nullopt;
}

// The list itself is required, though it may be empty. A wrong element is reported under the
// list's key: ["a", 3] under "aliases" fails with "aliases" is not a text.
std::vector<std::string> textsOf(const json& object, std::string_view key) {
    std::vector<std::string> texts;
    for (const auto& element : arrayMember(object, key)) {
        texts.push_back(textOf(element, key));
    }
    return texts;
}

// Fails in two ways, for a value that is not a text and for a text that fromRaw does not know.
template <class Enumeration>
Enumeration enumerationOf(const json& value, std::string_view key) {
    const auto found = fromRaw<Enumeration>(textOf(value, key));
    if (!found) {
        fileFails("\"" + std::string(key) + "\" has an unknown value");
    }
    return *found;
}

RulesFile::Category categoryFrom(const json& value) {
    const json& object = objectAt(value);
    // The values fill Category by position. The last two have the same type, so swapping them
    // would compile and silently exchange parent and accountant code. That the parent exists among
    // the categories is not checked here.
    return {textOf(member(object, "name"), "name"),
            enumerationOf<CategoryRecord::Kind>(member(object, "kind"), "kind"),
            optionalText(object, "parent"), optionalText(object, "accountant_code")};
}

RulesFile::Vendor vendorFrom(const json& value) {
    const json& object = objectAt(value);
    RulesFile::Vendor vendor;
    vendor.name = textOf(member(object, "name"), "name");
    // Both lists and auto_approve are required even though the struct has defaults for them;
    // encoded always writes them.
    vendor.aliases = textsOf(object, "aliases");
    vendor.defaultCategory = optionalText(object, "default_category");
    if (const json* treatment = optionalMember(object, "default_vat_treatment")) {
        vendor.defaultVatTreatment =
            enumerationOf<VATTreatment>(*treatment, "default_vat_treatment");
    }
    vendor.autoApprove = flagOf(object, "auto_approve");
    vendor.emailDomains = textsOf(object, "email_domains");
    vendor.vatNumber = optionalText(object, "vat_number");
    vendor.iban = optionalText(object, "iban");
    return vendor;
}

RulesFile::Rule ruleFrom(const json& value) {
    const json& object = objectAt(value);
    RulesFile::Rule rule;
    rule.name = textOf(member(object, "name"), "name");
    rule.enabled = flagOf(object, "enabled");
    const auto priority = integerOf(member(object, "priority"));
    if (!priority) {
        fileFails("\"priority\" is not an integer");
    }
    rule.priority = *priority;
    // member has already turned down an absent or null value, so RuleJSON has only the content to
    // judge.
    rule.when = RuleJSON::readConditions(member(object, "when"));
    rule.then = RuleJSON::readActions(member(object, "then"));
    return rule;
}

// An absent value leaves the key out instead of writing null. An empty text counts as present and
// is written as "".
void putOptional(json& object, std::string_view key, const std::optional<std::string>& value) {
    if (value) {
        object[std::string(key)] = *value;
    }
}

} // namespace

// Builds the three lists first and then moves them into the document, which avoids copying them.
// Entries keep the order of their vectors; only the keys inside an object are sorted.
std::string RulesFile::encoded() const {
    json categoryList = json::array();
    for (const auto& category : categories) {
        json object{{"name", category.name}, {"kind", toRaw(category.kind)}};
        putOptional(object, "parent", category.parent);
        putOptional(object, "accountant_code", category.accountantCode);
        categoryList.push_back(std::move(object));
    }
    json vendorList = json::array();
    for (const auto& vendor : vendors) {
        json object{{"name", vendor.name},
                    {"aliases", vendor.aliases},
                    {"auto_approve", vendor.autoApprove},
                    {"email_domains", vendor.emailDomains}};
        putOptional(object, "default_category", vendor.defaultCategory);
        // Written by hand because putOptional takes texts only, and the treatment needs its raw
        // form, which enumerationOf reads back.
        if (vendor.defaultVatTreatment) {
            object["default_vat_treatment"] = toRaw(*vendor.defaultVatTreatment);
        }
        putOptional(object, "vat_number", vendor.vatNumber);
        putOptional(object, "iban", vendor.iban);
        vendorList.push_back(std::move(object));
    }
    json ruleList = json::array();
    for (const auto& rule : rules) {
        ruleList.push_back(json{{"name", rule.name},
                                {"enabled", rule.enabled},
                                {"priority", rule.priority},
                                {"when", RuleJSON::write(rule.when)},
                                {"then", RuleJSON::write(rule.then)}});
    }
    const json document{{"version", version},
                        {"exported_at", exportedAt},
                        {"categories", std::move(categoryList)},
                        {"vendors", std::move(vendorList)},
                        {"rules", std::move(ruleList)}};
    return JSONText::pretty(document, JSONText::Slashes::plain);
}

// Does not throw for a wrong shape, so the version can be looked at before the whole document is
// decoded. A null, a text or a fraction there gives no version, just like a missing key.
std::optional<std::int64_t> RulesFile::versionOf(const json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    const auto found = document.find("version");
    if (found == document.end()) {
        return std::nullopt;
    }
    return integerOf(*found);
}

// Reads the version through versionOf, so both agree on what counts as one. Any integer is
// accepted and kept; it is not compared with currentVersion.
RulesFile RulesFile::decode(const json& document) {
    const json& object = objectAt(document);
    RulesFile file;
    const auto version = versionOf(object);
    if (!version) {
        fileFails("\"version\" is not an integer");
    }
    file.version = *version;
    // The key is required, but any text will do, even an empty one.
    file.exportedAt = textOf(member(object, "exported_at"), "exported_at");
    for (const auto& element : arrayMember(object, "categories")) {
        file.categories.push_back(categoryFrom(element));
    }
    for (const auto& element : arrayMember(object, "vendors")) {
        file.vendors.push_back(vendorFrom(element));
    }
    // Rules stay in the order of the file, and are neither sorted by priority nor checked for
    // repeated names.
    for (const auto& element : arrayMember(object, "rules")) {
        file.rules.push_back(ruleFrom(element));
    }
    return file;
}

} // namespace rz
