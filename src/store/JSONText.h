#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace rz {

// The JSON text of the files whose bytes the store fixes: keys sorted at
// every level (nlohmann's objects keep them sorted), "/" written "\/", text
// that is not UTF-8 replaced rather than refused.
namespace JSONText {

// No spaces or line breaks.
std::string compact(const nlohmann::json& value);

// Whether "/" inside strings is written "\/" (the form of the files the store
// fixes) or as it is (files written for people and other programs).
enum class Slashes { escaped, plain };

// Two spaces of indentation a level and " : " between key and value; an
// empty object or array keeps its line break.
std::string pretty(const nlohmann::json& value, Slashes slashes = Slashes::escaped);

} // namespace JSONText

} // namespace rz
