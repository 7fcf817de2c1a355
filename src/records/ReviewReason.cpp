/*
 * Converts a review reason to and from its JSON object through nlohmann's adl_serializer. Reading
 * passes each member through one lookup that treats a missing key and a null alike, then checks
 * the type before taking the value, so bad input ends in DataCorrupted and no half-filled reason
 * comes out. Writing leaves absent optionals out, so a reason written and read back compares
 * equal.
 */
#include "records/ReviewReason.h"

#include "core/Error.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace rz {
namespace {

// Names the offending member in the error. Being noreturn, it lets the callers carry on after a
// failed check without a return of their own.
[[noreturn]] void fail(std::string_view key, std::string_view expectation) {
    throw DataCorrupted("Review reason member \"" + std::string(key) + "\" " +
                        std::string(expectation));
}

const nlohmann::json* memberOf(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    // The pointer leads into `object` and lives no longer than it does.
    return &*found;
}

std::string requiredText(const nlohmann::json& object, const char* key) {
    const auto* member = memberOf(object, key);
    if (!member) {
        fail(key, "is missing");
    }
    if (!member->is_string()) {
        fail(key, "is not a text");
    }
    return member->get<std::string>();
}

std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
    const auto* member = memberOf(object, key);
    if (!member) {
        return std::nullopt;
    }
    if (!member->is_string()) {
        fail(key, "is not a text");
    }
    return member->get<std::string>();
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, const char* key) {
    const auto* member = memberOf(object, key);
    if (!member) {
        return std::nullopt;
    }
    // nlohmann parses non-negative integers as unsigned, and is_number_integer accepts both kinds.
    // Without the second test 9223372036854775808, one above the signed maximum, would turn
    // negative in get. A 3.0 is a float and fails the first test.
    if (!member->is_number_integer() ||
        (member->is_number_unsigned() &&
         member->get<std::uint64_t>() >
             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        fail(key, "is not a whole number");
    }
    return member->get<std::int64_t>();
}

std::optional<std::map<std::string, std::string>> optionalTextMap(const nlohmann::json& object,
                                                                  const char* key) {
    const auto* member = memberOf(object, key);
    if (!member) {
        return std::nullopt;
    }
    if (!member->is_object()) {
        fail(key, "is not an object");
    }
    // An empty object gives an empty map, which stays distinct from an absent one.
    std::map<std::string, std::string> result;
    for (const auto& [name, value] : member->items()) {
        if (!value.is_string()) {
            fail(key, "holds a value that is not a text");
        }
        result.emplace(name, value.get<std::string>());
    }
    return result;
}

} // namespace
} // namespace rz

void nlohmann::adl_serializer<rz::ReviewReason>::to_json(nlohmann::json& object,
                                                         const rz::ReviewReason& reason) {
    // Both entries are pairs led by a string, so nlohmann makes the nested list an object and not
    // an array.
    object = {{"code", reason.code}, {"text", reason.text}};
    if (reason.field) {
        object["field"] = *reason.field;
    }
    if (reason.page) {
        object["page"] = *reason.page;
    }
    if (reason.documentId) {
        object["document_id"] = *reason.documentId;
    }
    if (reason.match) {
        object["match"] = *reason.match;
    }
    if (reason.args) {
        object["args"] = *reason.args;
    }
}

rz::ReviewReason
nlohmann::adl_serializer<rz::ReviewReason>::from_json(const nlohmann::json& object) {
    using namespace rz;
    if (!object.is_object()) {
        throw DataCorrupted("A review reason is not a JSON object");
    }
    return ReviewReason{.code = requiredText(object, "code"),
                        .text = requiredText(object, "text"),
                        .field = optionalText(object, "field"),
                        .page = optionalInteger(object, "page"),
                        .documentId = optionalText(object, "document_id"),
                        .match = optionalText(object, "match"),
                        .args = optionalTextMap(object, "args")};
}
