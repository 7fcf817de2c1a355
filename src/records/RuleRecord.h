#pragma once

#include "core/Instant.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One automation rule of a business. The rules engine reads a business's
// rules by ascending `priority`, ties broken by ascending `id`.
struct RuleRecord {
    std::string id;
    std::string entityId;
    std::string name;
    bool enabled = false;
    std::int64_t priority;
    // The conditions and the actions, each a JSON array kept unchanged.
    std::string whenJson;
    std::string thenJson;
    // How often the rule has applied, and when it last did.
    std::int64_t hitCount;
    std::optional<Instant> lastHitAt;

    // An enabled rule that has never applied.
    static RuleRecord create(std::string id, std::string entityId, std::string name,
                             std::int64_t priority, std::string whenJson, std::string thenJson);

    bool operator==(const RuleRecord&) const = default;

    static constexpr std::string_view databaseTableName = "rule";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(RuleRecord, id),       RZ_COLUMN(RuleRecord, entityId),
                          RZ_COLUMN(RuleRecord, name),     RZ_COLUMN(RuleRecord, enabled),
                          RZ_COLUMN(RuleRecord, priority), RZ_COLUMN(RuleRecord, whenJson),
                          RZ_COLUMN(RuleRecord, thenJson), RZ_COLUMN(RuleRecord, hitCount),
                          RZ_COLUMN(RuleRecord, lastHitAt)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(RuleRecord, id)}; }
};

} // namespace rz
