#pragma once

#include "core/Currency.h"
#include "records/CategoryRecord.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/VendorRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The currencies a document's currency can be set to: the business's own
// first ("MAD" without one), the common ones, then every other currency in
// use that is no fund, each once.
std::vector<std::string> currencyChoices(const std::optional<Currency>& businessCurrency);

// The name of the document's category among `categories`, else the localized
// "Uncategorised".
std::string categoryName(const DocumentRecord& document,
                         const std::vector<CategoryRecord>& categories);

// The document's vendor's name, else its counterparty, else "Unknown".
std::string vendorName(const DocumentRecord& document,
                       const std::map<std::string, VendorRecord>& vendors);

// Whether the document's category is one of `categories` and counts income.
bool isIncome(const DocumentRecord& document, const std::vector<CategoryRecord>& categories);

// How the ledger table orders a period's entries.
enum class EntryOrder { number, date, category };

// `entries` (in ledger order) in `order`: by day ("yyyy-mm-dd", undated
// first) or by category name, ties by ledger number; stable.
std::vector<DocumentRecord> sortedEntries(std::vector<DocumentRecord> entries, EntryOrder order,
                                          const std::vector<CategoryRecord>& categories);

// The vendor's most recently dated numbered document other than `document`
// (undated ones last), inside the caller's read; absent for a document
// without vendor. Throws the database's errors.
std::optional<DocumentRecord> relatedDocument(const DocumentRecord& document,
                                              Connection& connection);

} // namespace rz
