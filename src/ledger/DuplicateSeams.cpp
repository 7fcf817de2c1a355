/*
 * Reads, tests and writes review reasons as JSON and inserts history events, keeping no state
 * between calls.
 */
#include "ledger/DuplicateSeams.h"

#include "core/UUIDv7.h"
#include "records/Record.h"

namespace rz {

std::vector<nlohmann::json> DuplicateSeams::reasons(std::string_view reviewReasonsJson) {
    const auto parsed = nlohmann::json::parse(reviewReasonsJson, nullptr, false);
    if (!parsed.is_array()) {
        return {};
    }
    std::vector<nlohmann::json> list;
    for (const auto& reason : parsed) {
        if (!reason.is_object()) {
            // One element that is not an object discards the whole list: [{}, 3] gives no reasons,
            // not one.
            return {};
        }
        list.push_back(reason);
    }
    return list;
}

bool DuplicateSeams::memberIs(const nlohmann::json& reason, std::string_view key,
                              std::string_view value) {
    // A missing member and one that is not text both count as no match, so callers need no check
    // first.
    const auto member = reason.find(std::string(key));
    return member != reason.end() && member->is_string() &&
           member->get_ref<const std::string&>() == value;
}

std::string DuplicateSeams::json(const nlohmann::json& value) {
    try {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        // If dump still throws, the text becomes an empty list, which reasons() reads as none.
        return "[]";
    }
}

void DuplicateSeams::appendEvent(Connection& connection, const std::string& entityId,
                                 const std::optional<std::string>& documentId, Instant now,
                                 EventRecord::Kind kind, std::string summary) {
    // The id is made from the same instant the event is stored under.
    Record::insert(connection, EventRecord{UUIDv7::make(now), entityId, documentId, now, kind,
                                           std::move(summary), std::nullopt});
}

} // namespace rz
