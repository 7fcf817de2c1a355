#pragma once

#include "income/Income.h"
#include "model/IncomeItems.h"

#include <optional>
#include <string>
#include <vector>

// What the payout pane writes about matching: the invoices a payout pays,
// the part of its gross not matched yet, the suggested matches and the
// entries of the "Match…" menu. Every text is in the interface language.
namespace rz::PayoutMatchingTexts {

// "€1.01 of the gross isn't matched to an invoice yet." when the gross (else
// the net, else nothing) less every match's amount is more than the larger
// of 100 minor units and 0.5 % of it; absent otherwise, also when more was
// matched than the gross.
std::optional<std::string> unmatchedRemainder(const PayoutRecord& payout,
                                              const std::vector<Income::PaidInvoice>& matches);

// "Invoice 2026-041 · Acme", the link to a paid invoice.
std::string matchedLink(const IssuedInvoiceRecord& invoice, const std::string& client);
// "€2.50 conversion difference booked as fee"; absent below 1 minor unit.
std::optional<std::string> conversionBooked(const Income::PaidInvoice& match,
                                            const PayoutRecord& payout);

// "This payout seems to cover invoice 2026-041 to Acme (€480.00). Match?";
// for a payout smaller than the invoice's open amount, "This payout of
// €250.00 seems to pay part of invoice 2026-041 to Acme (€480.00). Match?".
std::string proposalQuestion(const Income::Proposal& proposal, const PayoutRecord& payout);
// "≈ €3.10 conversion cost"; absent below 1 minor unit.
std::optional<std::string> conversionCost(const Income::Proposal& proposal,
                                          const PayoutRecord& payout);

// One entry of the "Match…" menu: an open invoice the payout does not pay yet.
struct MenuEntry {
    std::string invoiceID;
    // "2026-041 · Acme · €480.00"
    std::string label;
    bool operator==(const MenuEntry&) const = default;
};
// The open invoices in the list's order, without those the payout pays.
std::vector<MenuEntry> menuEntries(const std::vector<InvoiceItem>& invoices,
                                   const std::vector<Income::PaidInvoice>& matches);

} // namespace rz::PayoutMatchingTexts
