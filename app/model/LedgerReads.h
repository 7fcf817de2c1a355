#pragma once

#include "income/Income.h"
#include "income/PeriodTotals.h"
#include "model/DocumentLookups.h"
#include "model/OffMainThread.h"
#include "records/CategoryRecord.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

class Store;

// Reads of the ledger screen over a period of any size. Each touches only
// the store given, so it runs on the worker pool; the table holds the light
// keys of every entry and reads the full documents a window at a time.

// What the table needs of one entry to list, order and count it.
struct LedgerKey {
    std::string id;
    std::string ledgerNo;
    // "yyyy-mm-dd", empty when undated.
    std::string day;
    std::optional<std::string> categoryId;
    bool isVoid = false;
};

// A period's entries (approved and void numbered documents), light.
struct LedgerKeys {
    // In ledger order, as the ledger lists them.
    std::vector<LedgerKey> keys;
    std::int64_t approved = 0;
    std::int64_t voids = 0;
};

// Thrown by a read that is no longer wanted.
struct LedgerReadDropped : std::exception {
    const char* what() const noexcept override { return "the read is no longer wanted"; }
};

// The period's entries read light in one read. `wanted`, when given, is
// asked as the read starts and now and then as it goes on: once it answers
// false the read stops with LedgerReadDropped, so a month chosen since does
// not wait behind it. Throws the database's errors.
LedgerKeys readLedgerKeys(Store& store, const std::string& periodID,
                          const std::function<bool()>& wanted = {});

// Positions into `keys` in the table's order: the ledger's for `number`, by
// day (undated first) or by category name (`uncategorised` for a document
// without a known category), ties by ledger number text; stable.
std::vector<std::uint32_t> ledgerOrder(const std::vector<LedgerKey>& keys, EntryOrder order,
                                       const std::vector<CategoryRecord>& categories,
                                       const std::string& uncategorised);

// The first `limit` entries of a period in the table's order (as
// ledgerOrder gives it), read without reading every entry: what the table
// draws while the keys are still being read. In the ledger's order they are
// read from where the order's index starts, whatever the period holds.
// Throws the database's errors.
std::vector<DocumentRecord> readLedgerFirstRows(Store& store, const std::string& periodID,
                                                EntryOrder order,
                                                const std::vector<CategoryRecord>& categories,
                                                const std::string& uncategorised,
                                                std::size_t limit);

// A period's entries counted, from the ledger's index alone. Throws the
// database's errors.
struct LedgerCounts {
    std::int64_t approved = 0;
    std::int64_t voids = 0;
    bool operator==(const LedgerCounts&) const = default;
};
LedgerCounts readLedgerCounts(Store& store, const std::string& periodID);

// The documents of `ids`, in the order given; an id no longer stored is left
// out. Throws the database's errors.
std::vector<DocumentRecord> readLedgerDocuments(Store& store, const std::vector<std::string>& ids);

// What the totals strip sums up: the period's figures as the ledger totals
// them (its expense and income lines and voids; the category lines are left
// empty), the outstanding income, and the supplements in ledger order. The
// documents are read in slices of `slice`, so a large period is never held
// whole. No totals when they cannot be read.
struct LedgerFigures {
    std::optional<PeriodTotals> totals;
    std::optional<Income::Outstanding> outstanding;
    std::vector<DocumentRecord> supplements;
};
LedgerFigures readLedgerFigures(Store& store, const std::string& periodID,
                                std::int64_t slice = 2000);

// A month's counts for the period tree and the sidebar.
struct EntryCounts {
    // Entries, supplements included.
    std::int64_t entries = 0;
    // Entries whose ledger number has no "-S".
    std::int64_t regular = 0;
    // Supplements not frozen yet.
    std::int64_t pendingSupplements = 0;
};
// Per period id of the business, in one read; a period without entries has
// none. Throws the database's errors.
std::map<std::string, EntryCounts> readEntryCounts(Store& store, const std::string& entityID);

} // namespace rz
