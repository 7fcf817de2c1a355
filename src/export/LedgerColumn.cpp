/*
 * Gives each ledger column its text and sorts columns into decimal amounts, dates and words from
 * outside. One constexpr table pairs enumerators with texts and is handed to RZ_RAW_TEXT_CASES,
 * while the three predicates are plain switches that share no state. No column answers true to
 * more than one predicate, and some, such as currency and sha256, answer false to all three.
 */
#include "export/LedgerColumn.h"

namespace rz {

namespace {

// Entries follow the enum's declaration order, from ledgerNo to notes, with one for each
// enumerator. A column added to the enum needs its text here as well.
constexpr auto ledgerColumns = rawTextCases<LedgerColumn>({
    {LedgerColumn::ledgerNo, "ledger_no"},
    {LedgerColumn::status, "status"},
    {LedgerColumn::period, "period"},
    {LedgerColumn::kind, "kind"},
    {LedgerColumn::docDate, "doc_date"},
    {LedgerColumn::dueDate, "due_date"},
    {LedgerColumn::serviceFrom, "service_from"},
    {LedgerColumn::serviceTo, "service_to"},
    {LedgerColumn::counterparty, "counterparty"},
    {LedgerColumn::counterpartyVatNumber, "counterparty_vat_number"},
    {LedgerColumn::counterpartyCountry, "counterparty_country"},
    {LedgerColumn::docNumber, "doc_number"},
    {LedgerColumn::description, "description"},
    {LedgerColumn::category, "category"},
    {LedgerColumn::accountantCode, "accountant_code"},
    {LedgerColumn::currency, "currency"},
    {LedgerColumn::net, "net"},
    {LedgerColumn::vat, "vat"},
    {LedgerColumn::vatRate, "vat_rate"},
    {LedgerColumn::total, "total"},
    {LedgerColumn::vatTreatment, "vat_treatment"},
    {LedgerColumn::baseCurrency, "base_currency"},
    {LedgerColumn::rate, "rate"},
    {LedgerColumn::rateSource, "rate_source"},
    {LedgerColumn::rateDate, "rate_date"},
    {LedgerColumn::netBase, "net_base"},
    {LedgerColumn::vatBase, "vat_base"},
    {LedgerColumn::totalBase, "total_base"},
    {LedgerColumn::paymentStatus, "payment_status"},
    {LedgerColumn::paymentDate, "payment_date"},
    {LedgerColumn::fileName, "file_name"},
    {LedgerColumn::sha256, "sha256"},
    {LedgerColumn::origin, "origin"},
    {LedgerColumn::documentId, "document_id"},
    {LedgerColumn::notes, "notes"},
});

} // namespace

RZ_RAW_TEXT_CASES(LedgerColumn, ledgerColumns);

bool isAmount(LedgerColumn column) {
    switch (column) {
    case LedgerColumn::net:
    case LedgerColumn::vat:
    // A rate counts as an amount although it is not money: the test is whether the cell is a
    // decimal number.
    case LedgerColumn::vatRate:
    case LedgerColumn::total:
    case LedgerColumn::rate:
    case LedgerColumn::netBase:
    case LedgerColumn::vatBase:
    case LedgerColumn::totalBase:
        return true;
    default:
        return false;
    }
}

bool isDate(LedgerColumn column) {
    switch (column) {
    case LedgerColumn::docDate:
    case LedgerColumn::dueDate:
    case LedgerColumn::serviceFrom:
    case LedgerColumn::serviceTo:
    case LedgerColumn::rateDate:
    case LedgerColumn::paymentDate:
        return true;
    // The default branch also takes in period, which is not a single day.
    default:
        return false;
    }
}

bool carriesOutsideWords(LedgerColumn column) {
    switch (column) {
    case LedgerColumn::counterparty:
    case LedgerColumn::counterpartyVatNumber:
    case LedgerColumn::counterpartyCountry:
    case LedgerColumn::docNumber:
    case LedgerColumn::description:
    case LedgerColumn::fileName:
    case LedgerColumn::origin:
    case LedgerColumn::notes:
        return true;
    // A new enumerator lands here without a compiler warning, so a new column of free text must be
    // listed above by hand.
    default:
        return false;
    }
}

} // namespace rz
