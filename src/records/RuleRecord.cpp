/*
 * Builds a new rule with zero hits and no last hit, moving the strings in; the JSON texts are not
 * parsed here.
 */
#include "records/RuleRecord.h"

#include <utility>

namespace rz {

RuleRecord RuleRecord::create(std::string id, std::string entityId, std::string name,
                              std::int64_t priority, std::string whenJson, std::string thenJson) {
    // `enabled` is set explicitly because the member's own default is false.
    return RuleRecord{.id = std::move(id),
                      .entityId = std::move(entityId),
                      .name = std::move(name),
                      .enabled = true,
                      .priority = priority,
                      .whenJson = std::move(whenJson),
                      .thenJson = std::move(thenJson),
                      .hitCount = 0,
                      .lastHitAt = std::nullopt};
}

} // namespace rz
