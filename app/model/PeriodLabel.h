#pragma once

#include "records/PeriodRecord.h"

#include <cstdint>
#include <string>

namespace rz {

// A period's name in the interface language: "November 2026", "Q4 2026",
// "Q4 FY2026/27", "2026", "FY2026/27", "September – November 2026". English
// takes the ledger's own labels; other languages take their month names from
// Format and their quarter and fiscal-year shapes from the catalog. Quarters
// count from `fiscalYearStartMonth` (1 to 12).
std::string periodLabel(const PeriodRecord& period, std::int64_t fiscalYearStartMonth);

} // namespace rz
