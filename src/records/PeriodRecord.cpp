/*
 * Ties period kinds and statuses to their stored text, builds new periods and tests whether a day
 * falls in one.
 */
#include "records/PeriodRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto periodKinds = rawTextCases<PeriodRecord::Kind>({
    {PeriodRecord::Kind::month, "month"},
    {PeriodRecord::Kind::quarter, "quarter"},
    {PeriodRecord::Kind::year, "year"},
    {PeriodRecord::Kind::custom, "custom"},
});

constexpr auto periodStatuses = rawTextCases<PeriodRecord::Status>({
    {PeriodRecord::Status::open, "open"},
    {PeriodRecord::Status::closed, "closed"},
});

} // namespace

PeriodRecord PeriodRecord::create(std::string id, std::string entityId, Kind kind,
                                  LocalDate startDate, LocalDate endDate, Status status,
                                  std::int64_t lastSeq, std::int64_t supplementSeq) {
    // The dates and counters are taken as given, without a check of their order or range. A
    // `lastSeq` of 0 makes 1 the first ordinary number.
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
    // For 1 to 31 March, 31 March passes as neither comparison holds, while 1 April fails the
    // second. With `endDate` before `startDate` no day is contained.
    return !(date < startDate) && !(endDate < date);
}

RZ_RAW_TEXT_CASES(PeriodRecord::Kind, periodKinds);
RZ_RAW_TEXT_CASES(PeriodRecord::Status, periodStatuses);

} // namespace rz
