/*
 * Ties period kinds and statuses to their raw text, builds records and tests dates against them.
 * Each enumeration has one compile-time table, which serves both directions and the list of cases,
 * so a text that toRaw gives is one that fromRaw reads back.
 */
#include "store/PeriodRecord.h"

#include <utility>

namespace rz {
namespace {

using Kind = PeriodRecord::Kind;
using Status = PeriodRecord::Status;

// A kind left out of this table would get an empty text from toRaw and be missing from allCases,
// which gives the cases in the order written here.
constexpr auto kinds = rawTextCases<Kind>({
    {Kind::month, "month"},
    {Kind::quarter, "quarter"},
    {Kind::year, "year"},
    {Kind::custom, "custom"},
});

constexpr auto statuses = rawTextCases<Status>({
    {Status::open, "open"},
    {Status::closed, "closed"},
});

} // namespace

// The closing details and the bundle start absent whatever status is passed: a record created as
// closed still has no closing time or document count.
PeriodRecord PeriodRecord::create(std::string id, std::string entityId, Kind kind,
                                  LocalDate startDate, LocalDate endDate, Status status,
                                  std::int64_t lastSeq, std::int64_t supplementSeq) {
    return PeriodRecord{.id = std::move(id),
                        .entityId = std::move(entityId),
                        .kind = kind,
                        .startDate = startDate,
                        .endDate = endDate,
                        .status = status,
                        .closedAt = std::nullopt,
                        .closedDocCount = std::nullopt,
                        .lastSeq = lastSeq,
                        .supplementSeq = supplementSeq,
                        .bundleId = std::nullopt};
}

// Both ends belong to the period: one from 1 to 31 March contains 1 March and 31 March. If the end
// lies before the start, no date passes.
bool PeriodRecord::contains(const LocalDate& date) const {
    return !(date < startDate) && !(endDate < date);
}

std::string_view toRaw(PeriodRecord::Kind kind) {
    return kinds.raw(kind);
}

std::string_view toRaw(PeriodRecord::Status status) {
    return statuses.raw(status);
}

// The match is exact, so "month" is found while "Month" gives nothing.
template <>
std::optional<Kind> fromRaw<Kind>(std::string_view raw) {
    return kinds.find(raw);
}

template <>
std::optional<Status> fromRaw<Status>(std::string_view raw) {
    return statuses.find(raw);
}

template <>
std::span<const Kind> allCases<Kind>() {
    return kinds.cases();
}

template <>
std::span<const Status> allCases<Status>() {
    return statuses.cases();
}

} // namespace rz
