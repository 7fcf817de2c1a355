/*
 * Turns one payout, with its match count and its document, into the strings of a list row. `row`
 * fills the fields from top to bottom, and the order matters: the id set first is the key for the
 * later lookups in the income model, and the match text falls back to a count or "not matched"
 * once no client name was found. `period` supplies the first half of the fees line. Nothing is
 * kept between calls.
 */
#include "Income/PayoutRowTexts.h"

#include "Income/IncomeFacet.h"
#include "Income/IncomeTexts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

namespace rz::PayoutRowTexts {

namespace {

QString payoutRowText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString period(const PayoutRecord& payout) {
    const auto& from = payout.periodFrom;
    const auto& to = payout.periodTo;
    if (!from)
        return payoutRowText(Format::shortDate(to));
    // `from` is known to be set here, and `!to` is tested before the comparison, so neither
    // dereference meets an empty optional.
    if (!to || *from == *to)
        return payoutRowText(Format::shortDate(from));
    return payoutRowText(Format::shortDate(from) + " – " + Format::shortDate(to));
}

Row row(AppModel& model, const PayoutItem& item) {
    const PayoutRecord& payout = item.payout;
    Row made;
    made.id = payoutRowText(payout.id);
    made.provider = payoutRowText(item.provider());
    made.periodFees =
        payoutRowText(L("%@ · fees %@",
                        {period(payout).toStdString(),
                         IncomeTexts::original(payout.money(payout.feesMinor)).toStdString()},
                        "Payout row: the payout's period, then the fees the provider kept"));
    // An empty reference counts as none, so the line never ends in a bare separator.
    if (payout.reference && !payout.reference->empty())
        made.periodFees +=
            QString::fromStdString(Interface::separator()) + payoutRowText(*payout.reference);
    if (item.matchCount == 0) {
        const auto suggested = static_cast<long long>(model.income().proposals(made.id).size());
        if (suggested > 0)
            made.suggestions = payoutRowText(
                L("%lld suggested matches", {suggested},
                  "Payout row: how many invoices the payout may pay, waiting to be confirmed"));
    }
    made.net = IncomeTexts::original(payout.money(payout.netMinor));
    if (item.matchCount == 1) {
        // One invoice paid: its client says who the money came from.
        const auto matches = model.income().matches(made.id);
        // The count came with the item, but the matches are looked up now. Unless exactly one is
        // found the name stays empty, which also keeps `front()` off an empty list.
        made.matched =
            matches.size() == 1 ? model.income().client(matches.front().invoice) : QString();
    }
    // Reached for no match, for several, and for one match whose client could not be named; that
    // last case is worded as a count of 1.
    if (made.matched.isEmpty())
        made.matched =
            item.matchCount > 0
                ? payoutRowText(L("%lld invoices", {static_cast<long long>(item.matchCount)},
                                  "Payout row: how many issued invoices the payout is matched to"))
                : payoutRowText(L("not matched", {}, "Payout row: the payout pays no invoice yet"));
    if (item.document && item.document->ledgerNo)
        made.ledger = payoutRowText(Interface::ledgerNumber(*item.document->ledgerNo));
    return made;
}

} // namespace rz::PayoutRowTexts
