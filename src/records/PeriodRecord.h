#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A month, quarter, year or custom span of one business's books, with the
// counters its ledger numbers are made from: the next ordinary number is
// `lastSeq` + 1, the next supplement number `supplementSeq` + 1.
struct PeriodRecord {
    enum class Kind { month, quarter, year, custom };
    enum class Status { open, closed };

    std::string id;
    std::string entityId;
    Kind kind;
    // Both ends are included.
    LocalDate startDate;
    LocalDate endDate;
    Status status;
    // Kept from the last closing when the period is reopened, as are the
    // document count and the bundle.
    std::optional<Instant> closedAt;
    std::optional<std::int64_t> closedDocCount;
    std::int64_t lastSeq;
    std::int64_t supplementSeq;
    std::optional<std::string> bundleId;

    // A period never closed and without a bundle.
    static PeriodRecord create(std::string id, std::string entityId, Kind kind, LocalDate startDate,
                               LocalDate endDate, Status status, std::int64_t lastSeq,
                               std::int64_t supplementSeq);

    // Whether the day lies from `startDate` to `endDate`, both included,
    // whatever the status.
    bool contains(const LocalDate& date) const;

    bool operator==(const PeriodRecord&) const = default;

    static constexpr std::string_view databaseTableName = "period";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(PeriodRecord, id),       RZ_COLUMN(PeriodRecord, entityId),
            RZ_COLUMN(PeriodRecord, kind),     RZ_COLUMN(PeriodRecord, startDate),
            RZ_COLUMN(PeriodRecord, endDate),  RZ_COLUMN(PeriodRecord, status),
            RZ_COLUMN(PeriodRecord, closedAt), RZ_COLUMN(PeriodRecord, closedDocCount),
            RZ_COLUMN(PeriodRecord, lastSeq),  RZ_COLUMN(PeriodRecord, supplementSeq),
            RZ_COLUMN(PeriodRecord, bundleId)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(PeriodRecord, id)}; }
};

std::string_view toRaw(PeriodRecord::Kind kind);
std::string_view toRaw(PeriodRecord::Status status);

template <>
std::optional<PeriodRecord::Kind> fromRaw<PeriodRecord::Kind>(std::string_view raw);
template <>
std::optional<PeriodRecord::Status> fromRaw<PeriodRecord::Status>(std::string_view raw);

template <>
std::span<const PeriodRecord::Kind> allCases<PeriodRecord::Kind>();
template <>
std::span<const PeriodRecord::Status> allCases<PeriodRecord::Status>();

} // namespace rz
