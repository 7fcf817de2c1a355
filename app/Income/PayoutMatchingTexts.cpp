/*
 * Words the matching part of the payout pane: what is matched, what remains, what is suggested and
 * what can still be picked. The functions work only on the records and lists passed in, and
 * compare amounts in minor units. An absent result means there is nothing worth saying, which the
 * caller turns into an empty text.
 */
#include "Income/PayoutMatchingTexts.h"

#include "Income/PayoutDetailTexts.h"
#include "core/Localized.h"
#include "income/WideAmount.h"

#include <algorithm>

namespace rz::PayoutMatchingTexts {

using PayoutDetailTexts::amountText;
using PayoutDetailTexts::sentenceAmount;

std::optional<std::string> unmatchedRemainder(const PayoutRecord& payout,
                                              const std::vector<Income::PaidInvoice>& matches) {
    const std::int64_t base = payout.grossMinor.value_or(payout.netMinor.value_or(0));
    // Wide: the sum of many matches, or a rest near the limits, never wraps.
    WideAmount rest = base;
    for (const auto& match : matches)
        rest -= match.amountMinor;
    // The two branches meet at 20000, where a 200th is exactly 100. A base of 50000 tolerates 250,
    // so a rest of 250 stays silent and 251 is reported. A base below 20000, zero and negative
    // ones included, gets the fixed 100.
    const WideAmount tolerance = base < 20'000 ? WideAmount{100} : WideAmount{base} / 200;
    // Matching more than the base makes the rest negative, which the first test also catches. The
    // second must come before the cast below, which would otherwise narrow a number that doesn't
    // fit.
    if (rest <= tolerance || !fitsAmount(rest))
        return std::nullopt;
    return L("%@ of the gross isn't matched to an invoice yet.",
             {sentenceAmount(amountText(static_cast<std::int64_t>(rest), payout.currency))});
}

std::string matchedLink(const IssuedInvoiceRecord& invoice, const std::string& client) {
    return L("Invoice %@ · %@", {Interface::leftToRight(invoice.number), client});
}

std::optional<std::string> conversionBooked(const Income::PaidInvoice& match,
                                            const PayoutRecord& payout) {
    // Zero and negative differences are left out as well as missing ones.
    if (!match.conversionMinor || *match.conversionMinor < 1)
        return std::nullopt;
    return L("%@ conversion difference booked as fee",
             {sentenceAmount(amountText(match.conversionMinor, payout.currency))});
}

std::string proposalQuestion(const Income::Proposal& proposal, const PayoutRecord& payout) {
    const std::string number = Interface::leftToRight(proposal.invoice.number);
    const std::string total =
        sentenceAmount(amountText(proposal.invoice.totalMinor, proposal.invoice.currency));
    // A payout smaller than what the invoice still asks for pays part of it
    // at most: the question says so with both amounts.
    const auto paidOut = payout.grossMinor ? payout.grossMinor : payout.netMinor;
    // Minor units of two currencies can't be compared, so this wording needs the same one on both
    // sides. The payout's currency is tested by itself because two missing currencies would also
    // compare equal. A payout of 25000 against 48000 asked pays a part; one of exactly 48000 falls
    // through to the question below.
    if (paidOut && payout.currency && payout.currency == proposal.invoice.currency &&
        *paidOut < proposal.amountMinor) {
        return L("This payout of %@ seems to pay part of invoice %@ to %@ (%@). Match?",
                 {sentenceAmount(amountText(paidOut, payout.currency)), number, proposal.clientName,
                  total},
                 "A payout proposed for an invoice it pays only part of: the payout's amount, "
                 "the invoice's number, its client and its total");
    }
    // The amount in brackets is the invoice's total, not what is still open: if 20000 of 48000 is
    // open and the payout is 20000, the question still says 480.00.
    return L("This payout seems to cover invoice %@ to %@ (%@). Match?",
             {number, proposal.clientName, total});
}

std::optional<std::string> conversionCost(const Income::Proposal& proposal,
                                          const PayoutRecord& payout) {
    if (!proposal.conversionMinor || *proposal.conversionMinor < 1)
        return std::nullopt;
    return L("≈ %@ conversion cost",
             {sentenceAmount(amountText(proposal.conversionMinor, payout.currency))});
}

std::vector<MenuEntry> menuEntries(const std::vector<InvoiceItem>& invoices,
                                   const std::vector<Income::PaidInvoice>& matches) {
    std::vector<MenuEntry> entries;
    for (const auto& item : invoices) {
        if (!item.isOpen())
            continue;
        // An invoice can be open and yet already matched to this payout, for instance when paid in
        // part, so being open isn't enough to be offered. Matches are compared by invoice id.
        const bool paysIt =
            std::any_of(matches.begin(), matches.end(), [&](const Income::PaidInvoice& match) {
                return match.invoice.id == item.invoice.id;
            });
        if (paysIt)
            continue;
        entries.push_back(
            {item.invoice.id, item.invoice.number + Interface::separator() + item.client +
                                  Interface::separator() +
                                  amountText(item.invoice.totalMinor, item.invoice.currency)});
    }
    return entries;
}

} // namespace rz::PayoutMatchingTexts
