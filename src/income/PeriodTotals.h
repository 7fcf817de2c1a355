#pragma once

#include "core/Currency.h"
#include "income/AmountLine.h"
#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// One category's line of period totals.
struct CategoryTotal {
    // Absent on an "Uncategorised" line.
    std::optional<std::string> categoryId;
    // The category's name when the totals were made, or "Uncategorised".
    std::string name;
    // `expense` on an "Uncategorised" line.
    CategoryRecord::Kind kind;
    AmountLine line;

    bool operator==(const CategoryTotal&) const = default;
};

// The sums of a set of approved documents in the business's base currency,
// by category and split into expenses and income, with the count of voids.
// Made on demand and never stored.
struct PeriodTotals {
    Currency baseCurrency;
    // One line per category that received an approved document: in the order
    // of the category list, then the "Uncategorised" lines by name and by
    // where their first document stands in the documents given.
    std::vector<CategoryTotal> categories;
    // Approved documents whose category line is not of kind income.
    AmountLine expenses;
    AmountLine income;
    // Rejected documents that carry a ledger number.
    std::int64_t voidCount = 0;

    // Totals of `docs` (of any status; only approved ones are summed) with
    // category lines in the order of `categories`. Touches no store.
    static PeriodTotals compute(const std::vector<DocumentRecord>& docs,
                                const std::vector<CategoryRecord>& categories, Currency base);

    // The totals of a period's numbered documents with its business's
    // categories and base currency, read in one read transaction. Throws
    // Income::Failure periodNotFound or businessNotFound, and the database's
    // errors.
    static PeriodTotals ofPeriod(Store& store, std::string_view periodId);

    bool operator==(const PeriodTotals&) const = default;
};

} // namespace rz
