#pragma once

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "income/AmountLine.h"
#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rz {

class Store;

// The figures of one business over a span of whole months, from the base
// amounts stored on its numbered, approved documents: expenses and income,
// the two month by month, and the share lists by vendor, client and category.
// Nothing is converted here; documents without a usable base amount are only
// counted.
struct Statistics {
    // One row of a share list.
    struct Line {
        // The grouping key; empty for the uncategorised line.
        std::string id;
        std::string name;
        std::int64_t documents = 0;
        Money total;
        Money net;
        Money vat;
        // Latest document date among the line's documents.
        std::optional<LocalDate> last;
        // Signed base totals, one per month of the series.
        std::vector<Money> months;

        bool operator==(const Line&) const = default;
    };

    struct Month {
        // First day of the month.
        LocalDate month;
        Money expenses;
        Money income;

        bool operator==(const Month&) const = default;
    };

    // A document with the first day of the month it is reported in.
    using PlacedDocument = std::pair<DocumentRecord, LocalDate>;

    Currency baseCurrency;
    // First days of the first month of the series and of the last month asked for.
    LocalDate from;
    LocalDate to;
    AmountLine expenses;
    AmountLine income;
    std::vector<Line> vendors;
    std::vector<Line> clients;
    // Every category line not of kind income, the uncategorised one included.
    std::vector<Line> expenseCategories;
    std::vector<Line> incomeCategories;
    // Oldest first, empty months included; at most 600 months.
    std::vector<Month> months;
    // Counted documents that carry money but have no usable base total.
    std::int64_t unconverted = 0;

    static constexpr std::size_t maximumMonths = 600;

    std::vector<LocalDate> monthStarts() const;

    // The statistics of `documents` for the months from `from` to `to`
    // (first days of months). Pure. `vendors` maps vendor ids to names,
    // `clients` document ids to the name of their issued invoice's client.
    static Statistics compute(const std::vector<PlacedDocument>& documents,
                              const std::vector<CategoryRecord>& categories,
                              const std::unordered_map<std::string, std::string>& vendors,
                              const std::unordered_map<std::string, std::string>& clients,
                              Currency base, LocalDate from, LocalDate to);

    // The statistics of a business from the month of `from` to the month of
    // `to`, read in one read of the store. Throws
    // LedgerError::documentNotFound for an unknown business and the
    // database's errors unchanged.
    static Statistics ofBusiness(Store& store, std::string_view entityId, LocalDate from,
                                 LocalDate to);

    bool operator==(const Statistics&) const = default;
};

} // namespace rz
