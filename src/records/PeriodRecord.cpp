#include "records/PeriodRecord.h"

#include <utility>

namespace rz {
namespace {

using Kind = PeriodRecord::Kind;
using Status = PeriodRecord::Status;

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

bool PeriodRecord::contains(const LocalDate& date) const {
    return !(date < startDate) && !(endDate < date);
}

RZ_RAW_TEXT_CASES(Kind, kinds);
RZ_RAW_TEXT_CASES(Status, statuses);

} // namespace rz
