#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/Connection.h"
#include "records/PeriodRecord.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

class Store;

// The five choices that shape how one business's documents are filed in its
// ledger, stored per business in the store's settings and read afresh by
// every operation that needs them.
struct LedgerSettings {
    // Which of a document's dates counts.
    enum class DateBasis { documentDate, paymentDate };
    // What approval does with a document whose period is closed.
    enum class LateDocuments { ask, supplement, currentPeriod };
    // When an issued invoice counts as income.
    enum class IncomeBasis { issueDate, paidDate };

    // Month or quarter; the setting never selects the other kinds.
    PeriodRecord::Kind periodKind = PeriodRecord::Kind::month;
    DateBasis ledgerDateBasis = DateBasis::documentDate;
    DateBasis rateDateBasis = DateBasis::documentDate;
    LateDocuments lateDocuments = LateDocuments::ask;
    IncomeBasis incomeBasis = IncomeBasis::issueDate;

    // The business's values, each falling back to the store-wide row of its
    // key and then to the default; a value that is not a JSON string of a
    // known raw value counts as absent. Throws only the database's errors.
    static LedgerSettings load(std::string_view entityId, Connection& connection);

    // Writes "income_basis" for the business in a write transaction of its
    // own. Throws the database's errors; nothing is written then.
    static void setIncomeBasis(IncomeBasis basis, std::string_view entityId, Store& store,
                               Instant now);

    bool operator==(const LedgerSettings&) const = default;
};

std::string_view toRaw(LedgerSettings::DateBasis basis);
std::string_view toRaw(LedgerSettings::LateDocuments late);
std::string_view toRaw(LedgerSettings::IncomeBasis basis);

template <>
std::optional<LedgerSettings::DateBasis> fromRaw<LedgerSettings::DateBasis>(std::string_view raw);
template <>
std::optional<LedgerSettings::LateDocuments>
fromRaw<LedgerSettings::LateDocuments>(std::string_view raw);
template <>
std::optional<LedgerSettings::IncomeBasis>
fromRaw<LedgerSettings::IncomeBasis>(std::string_view raw);

template <>
std::span<const LedgerSettings::DateBasis> allCases<LedgerSettings::DateBasis>();
template <>
std::span<const LedgerSettings::LateDocuments> allCases<LedgerSettings::LateDocuments>();
template <>
std::span<const LedgerSettings::IncomeBasis> allCases<LedgerSettings::IncomeBasis>();

} // namespace rz
