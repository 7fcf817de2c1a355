#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace rz {

// One open review reason of a document. A document keeps its reasons as a
// JSON array of these objects in its `reviewReasonsJson` text.
struct ReviewReason {
    // An upper-case reason code such as "LATE_DOCUMENT".
    std::string code;
    // The sentence shown.
    std::string text;
    // The document field the reason concerns.
    std::optional<std::string> field{};
    std::optional<std::int64_t> page{};
    // Another document the reason points to.
    std::optional<std::string> documentId{};
    std::optional<std::string> match{};
    std::optional<std::map<std::string, std::string>> args{};

    bool operator==(const ReviewReason&) const = default;
};

} // namespace rz

// The JSON object of a reason has the keys "code", "text", "field", "page",
// "document_id", "match" and "args"; an absent optional is left out when
// written and reads as absent when missing or null. Reading throws
// DataCorrupted when the value is not an object, "code" or "text" is missing,
// or a member has another type.
template <>
struct nlohmann::adl_serializer<rz::ReviewReason> {
    static rz::ReviewReason from_json(const nlohmann::json& j);
    static void to_json(nlohmann::json& j, const rz::ReviewReason& reason);
};
