#pragma once

#include "core/Currency.h"
#include "core/Localized.h"
#include "model/IncomeItems.h"
#include "records/DocumentRecord.h"
#include "records/PayoutRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the payout detail pane writes: its kicker, title, amounts, the check
// that gross less fees is the net, and the ledger line of the statement.
// Every text is in the interface language; the pane's QML only lays them out.
namespace rz::PayoutDetailTexts {

// The text of an amount of the income screen: "—" when the amount or the
// currency is missing, else the interface's money form (Interface::amount).
std::string amountText(const std::optional<std::int64_t>& minor,
                       const std::optional<Currency>& currency);
// An amount as it stands inside a sentence: left to right among Arabic words.
inline std::string sentenceAmount(const std::string& amount) {
    return Interface::leftToRight(amount);
}

// "1 Oct – 31 Oct", a single short date when only one day is set or both are
// the same, "—" without either.
std::string period(const PayoutRecord& payout);

// "Payout · Stripe · 1 Oct – 31 Oct 2026": the year only when the last day
// is set.
std::string kicker(const PayoutItem& item);
// "Stripe, €97.00": the provider and the net paid out.
std::string title(const PayoutItem& item);
// Whether money came in to pay invoices with: not for a payout of refunds
// alone, whose gross (else its net) is nothing or less; a payout without
// amounts may.
bool paysInvoices(const PayoutRecord& payout);
// "− €3.00": always led by a minus sign, also before "—".
std::string feesText(const PayoutRecord& payout);

// "L-0042 · Fees · €3.00" for an approved statement; absent without a
// statement or before it has a ledger number. `categoryName` is the model's
// name of the document's category.
std::optional<std::string> ledgerEntry(const std::optional<DocumentRecord>& statement,
                                       const std::string& categoryName);

// The warning when gross less fees is not the net, compared exactly in minor
// units; absent when any of the three amounts is missing or they add up.
std::optional<std::string> sumCheck(const PayoutRecord& payout);

// Whether some sent or overdue invoice is in another currency than the
// payout (a currency on one side only counts as another).
bool crossCurrency(const PayoutRecord& payout, const std::vector<InvoiceItem>& invoices);

// The statement's file name: of where it came from, else of its stored
// file; empty without either.
std::string caption(const std::optional<DocumentRecord>& statement);

} // namespace rz::PayoutDetailTexts
