#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One entry of the append-only journal of what happened to the store and the
// books. The database refuses to change or delete an event; readers find the
// latest of a kind by ordering on `at`.
struct EventRecord {
    // `signed_` is the case with the raw value "signed".
    enum class Kind {
        ingested,
        extracted,
        approved,
        edited,
        rejected,
        voided,
        exported,
        handedOff,
        signed_,
        periodClosed,
        periodReopened,
        sourceSynced,
        sourceRemoved,
        movedEntity,
        annotated,
        deleted,
        restored,
        storeLocked,
        verified,
        backedUp,
        restoredStore,
        storeMoved,
    };

    std::string id;
    std::string entityId;
    std::optional<std::string> documentId;
    // The time of the operation that logs the event.
    Instant at;
    Kind kind;
    // One line shown as written in the history views.
    std::string summary;
    // A compact JSON object of further facts.
    std::optional<std::string> detailsJson;

    bool operator==(const EventRecord&) const = default;

    static constexpr std::string_view databaseTableName = "event";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(EventRecord, id),         RZ_COLUMN(EventRecord, entityId),
                          RZ_COLUMN(EventRecord, documentId), RZ_COLUMN(EventRecord, at),
                          RZ_COLUMN(EventRecord, kind),       RZ_COLUMN(EventRecord, summary),
                          RZ_COLUMN(EventRecord, detailsJson)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(EventRecord, id)}; }
};

std::string_view toRaw(EventRecord::Kind kind);

template <>
std::optional<EventRecord::Kind> fromRaw<EventRecord::Kind>(std::string_view raw);

template <>
std::span<const EventRecord::Kind> allCases<EventRecord::Kind>();

} // namespace rz
