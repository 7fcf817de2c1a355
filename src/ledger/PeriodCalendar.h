#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace rz {

// Where a day falls in a business's bookkeeping periods, and how periods are
// named for display.
namespace PeriodCalendar {

// "January" to "December", indexed by month number less one. Labels are not
// translated.
const std::array<std::string_view, 12>& monthNames();

// The first and last day of the period of `kind` that holds `day`. Quarters
// are counted from the fiscal year's first month (1 to 12) and may span two
// calendar years; every other kind gives the day's calendar month.
std::pair<LocalDate, LocalDate> range(LocalDate day, PeriodRecord::Kind kind,
                                      std::int64_t fiscalYearStartMonth);

// The business's stored period of `kind` starting where `range` says, or a
// new open one inserted with an id made at `now`. Runs inside the caller's
// write transaction; throws the database's errors.
PeriodRecord period(LocalDate day, const EntityRecord& entity, PeriodRecord::Kind kind,
                    Connection& connection, Instant now);

// "March 2025", "Q2 2025", "Q4 FY2024/25", "2025", "FY2024/25",
// "March – May 2025", "2025-03-05 – 2025-04-04".
std::string label(const PeriodRecord& period, std::int64_t fiscalYearStartMonth);

} // namespace PeriodCalendar

} // namespace rz
