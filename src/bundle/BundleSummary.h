#pragma once

#include "core/LocalDate.h"
#include "income/PeriodTotals.h"
#include "ledger/LedgerSettings.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rz {

// What the hand-over screen shows of a scope before a bundle is built.
struct BundleSummary {
    // The period's label, with " supplement " and its number for a supplement.
    std::string label;
    // The scope's period; for a span, the period that stands for it.
    PeriodRecord period;
    LocalDate start;
    LocalDate end;
    // The label the bundle's file names carry.
    std::string fileLabel;
    // The stored periods the scope covers.
    std::vector<PeriodRecord> periods;
    // The documents the bundle would hold, in ledger order.
    std::vector<DocumentRecord> entries;
    // Their totals in the business's base currency.
    PeriodTotals totals;
    // Documents of the scope still in review, which the bundle leaves out.
    std::int64_t excludedInReview = 0;
    // The day whose rate converts a foreign amount.
    LedgerSettings::DateBasis rateDateBasis = LedgerSettings::DateBasis::documentDate;
};

} // namespace rz
