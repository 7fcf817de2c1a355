/*
 * Builds the payout pane's texts, and a few yes-or-no answers, from the records passed in, keeping
 * no state between calls. Amounts go through amountText(), which settles in one place that a
 * missing amount or currency is written as a dash. Missing data never fails here: it leads to a
 * dash, an empty string, an absent value or a default answer.
 */
#include "Income/PayoutDetailTexts.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/Money.h"
#include "income/WideAmount.h"
#include "model/Format.h"

#include <filesystem>

namespace rz::PayoutDetailTexts {

std::string amountText(const std::optional<std::int64_t>& minor,
                       const std::optional<Currency>& currency) {
    if (!minor || !currency)
        return "\u2014";
    return Interface::amount(Money{*minor, *currency});
}

std::string period(const PayoutRecord& payout) {
    const auto& from = payout.periodFrom;
    const auto& to = payout.periodTo;
    // One branch serves three cases: equal days, a single day, and neither. With only a first day
    // of 1 Oct it writes "1 Oct"; with neither, an absent date is passed on and comes out as the
    // dash.
    if (!from || !to || *from == *to)
        return Format::shortDate(from ? from : to);
    return Format::shortDate(from) + " \u2013 " + Format::shortDate(to);
}

std::string kicker(const PayoutItem& item) {
    const std::string provider = item.provider();
    const std::string when = period(item.payout);
    // The year is the last day's, so a period from 15 Dec 2025 to 14 Jan 2026 is labelled 2026
    // only.
    if (item.payout.periodTo) {
        return L("Payout · %@ · %@ %@",
                 {provider, when, Interface::digits(std::to_string(item.payout.periodTo->year()))});
    }
    return L("Payout · %@ · %@", {provider, when});
}

std::string title(const PayoutItem& item) {
    return L("%@, %@", {item.provider(), amountText(item.payout.netMinor, item.payout.currency)},
             "Joins two parts of a list.");
}

bool paysInvoices(const PayoutRecord& payout) {
    // Refunds alone make the gross, and what is paid out, nothing or less.
    const auto in = payout.grossMinor ? payout.grossMinor : payout.netMinor;
    // The test is for presence, not for value: a gross of 0 counts as given and answers false even
    // if the net is 500. Only without both amounts is the answer true by default.
    return !in || *in > 0;
}

std::string feesText(const PayoutRecord& payout) {
    return Interface::withSign("\u2212 ", amountText(payout.feesMinor, payout.currency));
}

std::optional<std::string> ledgerEntry(const std::optional<DocumentRecord>& statement,
                                       const std::string& categoryName) {
    if (!statement || !statement->ledgerNo)
        return std::nullopt;
    return Interface::ledgerNumber(*statement->ledgerNo) + Interface::separator() + categoryName +
           Interface::separator() + amountText(statement->totalMinor, statement->currency);
}

std::optional<std::string> sumCheck(const PayoutRecord& payout) {
    if (!payout.grossMinor || !payout.feesMinor || !payout.netMinor)
        return std::nullopt;
    // Wide, so that amounts near the limits compare without overflowing.
    const WideAmount lessFees = WideAmount{*payout.grossMinor} - *payout.feesMinor;
    // A gross of 10000 less fees of 300 is 9700: a net of 9700 gives no warning, while a net of
    // 9600 gives one that names both 97.00 and 96.00.
    if (lessFees == *payout.netMinor)
        return std::nullopt;
    // A difference too large for an amount is still a mismatch; it is named
    // by the dash rather than a wrapped number.
    const std::optional<std::int64_t> shown =
        fitsAmount(lessFees) ? std::optional<std::int64_t>(static_cast<std::int64_t>(lessFees))
                             : std::nullopt;
    return L("These don't add up. Gross less fees is %@, the statement says %@ was paid out. "
             "Check the fees on the document.",
             {sentenceAmount(amountText(shown, payout.currency)),
              sentenceAmount(amountText(payout.netMinor, payout.currency))});
}

bool crossCurrency(const PayoutRecord& payout, const std::vector<InvoiceItem>& invoices) {
    for (const auto& item : invoices) {
        // Both currencies are optional: two missing ones compare equal, a missing and a set one
        // don't. Invoices that aren't open have no influence.
        if (item.isOpen() && item.invoice.currency != payout.currency)
            return true;
    }
    return false;
}

std::string caption(const std::optional<DocumentRecord>& statement) {
    if (!statement)
        return {};
    // An originPath that is set wins over the stored file's path. Only the last part is shown, so
    // "/in/fees.pdf" becomes "fees.pdf".
    const auto& path = statement->originPath ? statement->originPath : statement->originalPath;
    return path ? std::filesystem::path(*path).filename().string() : std::string();
}

} // namespace rz::PayoutDetailTexts
