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

// Two spaces of indentation a level and " : " between key and value; an
// empty object or array keeps its line break.
std::string pretty(const nlohmann::json& value);

} // namespace JSONText

} // namespace rz
