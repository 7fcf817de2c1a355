#pragma once

#include "core/RawValue.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// One document as one line of the exported ledger.
struct LedgerRow {
    std::map<LedgerColumn, std::string> values;
    bool isIncome = false;
    bool isVoid = false;
};

} // namespace rz
