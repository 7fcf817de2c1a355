#pragma once

#include "core/Instant.h"
#include "records/Connection.h"
#include "records/EventRecord.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Stand-ins for the reviewer edits' shared helpers (review reasons, their
// JSON text, events), kept apart so that the duplicate service moves onto
// those helpers in one step once they are in the tree.
namespace DuplicateSeams {

// The review-reason objects of a stored list; text that is not a JSON array
// of objects reads as none.
std::vector<nlohmann::json> reasons(std::string_view reviewReasonsJson);

// Whether the reason's member `key` is the text `value`.
bool memberIs(const nlohmann::json& reason, std::string_view key, std::string_view value);

// Compact JSON with sorted keys and "/" unescaped; invalid UTF-8 replaced.
std::string json(const nlohmann::json& value);

void appendEvent(Connection& connection, const std::string& entityId,
                 const std::optional<std::string>& documentId, Instant now, EventRecord::Kind kind,
                 std::string summary);

} // namespace DuplicateSeams

} // namespace rz
