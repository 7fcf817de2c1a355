#pragma once

#include "core/RawValue.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace rz {

// The fixed vocabulary of the exported ledger's columns, in their order.
enum class LedgerColumn {
    ledgerNo,
    status,
    period,
    kind,
    docDate,
    dueDate,
    serviceFrom,
    serviceTo,
    counterparty,
    counterpartyVatNumber,
    counterpartyCountry,
    docNumber,
    description,
    category,
    accountantCode,
    currency,
    net,
    vat,
    vatRate,
    total,
    vatTreatment,
    baseCurrency,
    rate,
    rateSource,
    rateDate,
    netBase,
    vatBase,
    totalBase,
    paymentStatus,
    paymentDate,
    fileName,
    sha256,
    origin,
    documentId,
    notes,
};

std::string_view toRaw(LedgerColumn column);

// Raw keys match exactly, letter case included.
template <>
std::optional<LedgerColumn> fromRaw<LedgerColumn>(std::string_view raw);

template <>
std::span<const LedgerColumn> allCases<LedgerColumn>();
// The column holds a decimal number.
bool isAmount(LedgerColumn column);
// The column holds a day written yyyy-mm-dd.
bool isDate(LedgerColumn column);
// The column carries words that came from outside (a vendor's name, a file's
// name, a note): what a spreadsheet must never take for a formula.
bool carriesOutsideWords(LedgerColumn column);

// The texts of one ledger line, one for each column, held in place rather
// than in a tree: thousands of lines are made, read and let go per export.
// A column not set reads as empty, as an empty text is written.
class LedgerValues {
public:
    static constexpr std::size_t columnCount = static_cast<std::size_t>(LedgerColumn::notes) + 1;

    LedgerValues() = default;
    LedgerValues(std::initializer_list<std::pair<LedgerColumn, std::string>> values) {
        for (const auto& [column, text] : values) {
            (*this)[column] = text;
        }
    }

    std::string& operator[](LedgerColumn column) {
        return texts_[static_cast<std::size_t>(column)];
    }
    const std::string& at(LedgerColumn column) const {
        return texts_.at(static_cast<std::size_t>(column));
    }

private:
    std::array<std::string, columnCount> texts_;
};

// One document as one line of the exported ledger.
struct LedgerRow {
    LedgerValues values;
    bool isIncome = false;
    bool isVoid = false;
};

} // namespace rz
