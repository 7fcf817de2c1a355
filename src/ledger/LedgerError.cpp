/*
 * Builds the refusals of ledger operations and turns each into a sentence for the interface. A
 * named factory picks the case and stores what its sentence needs: words go into one list by
 * position, while a day, a count or missing sequence numbers have fields of their own. Nothing is
 * worded at that point; description() later switches on the case and reads the same positions
 * back. A factory and its branch in description() must therefore agree on the order of the texts.
 */
#include "ledger/LedgerError.h"

#include "core/Localized.h"
#include "ledger/Ledger.h"

#include <algorithm>
#include <utility>

namespace rz {

// The base class gets the same fixed text for all cases, so what tells one refusal from another is
// the case and the values stored with it.
LedgerError::LedgerError(Case errorCase, std::vector<std::string> texts)
    : Error("ledger error"), case_(errorCase), texts_(std::move(texts)) {}

LedgerError LedgerError::notInReview(std::string status) {
    return LedgerError(Case::notInReview, {std::move(status)});
}

LedgerError LedgerError::totalsDontAddUp(std::string net, std::string vat, std::string total) {
    return LedgerError(Case::totalsDontAddUp, {std::move(net), std::move(vat), std::move(total)});
}

// The day is kept as a date beside the texts, so day() can hand it out and equality can compare it
// without parsing a sentence.
LedgerError LedgerError::rateMissing(std::string currencyCode, LocalDate day) {
    LedgerError error(Case::rateMissing, {std::move(currencyCode)});
    error.day_ = day;
    return error;
}

LedgerError LedgerError::lateDocumentNeedsChoice(std::string periodLabel) {
    return LedgerError(Case::lateDocumentNeedsChoice, {std::move(periodLabel)});
}

LedgerError LedgerError::periodClosed(std::string periodLabel) {
    return LedgerError(Case::periodClosed, {std::move(periodLabel)});
}

LedgerError LedgerError::periodNotOver(std::string periodLabel) {
    return LedgerError(Case::periodNotOver, {std::move(periodLabel)});
}

LedgerError LedgerError::pendingDocuments(std::int64_t count) {
    LedgerError error(Case::pendingDocuments);
    error.count_ = count;
    return error;
}

LedgerError LedgerError::sequenceBroken(std::vector<std::int64_t> missing) {
    LedgerError error(Case::sequenceBroken);
    // missing() promises ascending numbers, and equality compares the lists element by element.
    // Sorting makes {7, 4} and {4, 7} the same error, and both read as "4, 7". The list was taken
    // by value, so the caller's own order stays as it was.
    std::sort(missing.begin(), missing.end());
    error.missing_ = std::move(missing);
    return error;
}

LedgerError LedgerError::incomeNotPaid(std::string invoiceNumber) {
    return LedgerError(Case::incomeNotPaid, {std::move(invoiceNumber)});
}

LedgerError LedgerError::accountantMayNotClose(std::string businessName) {
    return LedgerError(Case::accountantMayNotClose, {std::move(businessName)});
}

// An approval also throws this when the document is there but the business it belongs to can't be
// fetched.
LedgerError LedgerError::documentNotFound() {
    return LedgerError(Case::documentNotFound);
}

LedgerError LedgerError::notApproved() {
    return LedgerError(Case::notApproved);
}

LedgerError LedgerError::missingDate() {
    return LedgerError(Case::missingDate);
}

LedgerError LedgerError::missingTotal() {
    return LedgerError(Case::missingTotal);
}

LedgerError LedgerError::reasonTooShort() {
    return LedgerError(Case::reasonTooShort);
}

LedgerError LedgerError::periodNotClosed() {
    return LedgerError(Case::periodNotClosed);
}

LedgerError LedgerError::kindUndecided() {
    return LedgerError(Case::kindUndecided);
}

LedgerError LedgerError::missingCurrency() {
    return LedgerError(Case::missingCurrency);
}

LedgerError LedgerError::vatTreatmentUndecided() {
    return LedgerError(Case::vatTreatmentUndecided);
}

LedgerError LedgerError::vatNotGiven() {
    return LedgerError(Case::vatNotGiven);
}

std::string LedgerError::description() const {
    // A position the case has no text for gives an empty string instead of reading past the end of
    // the list.
    const auto text = [this](std::size_t index) {
        return index < texts_.size() ? texts_[index] : std::string();
    };
    switch (case_) {
    case Case::notInReview: {
        // The stored status in the interface's words, as the search names it.
        const std::string stored = text(0);
        std::string status;
        if (stored == "approved") {
            status = L("approved", {}, "Search: a status");
        } else if (stored == "rejected") {
            status = L("rejected", {}, "Search: a status");
        } else if (stored == "archived") {
            status = L("archived", {}, "A document's status, in a sentence");
        } else {
            // Any other status is shown as stored, with spaces for underscores and without going
            // through L: "needs_review" becomes "needs review".
            status = stored;
            std::replace(status.begin(), status.end(), '_', ' ');
        }
        return L("Only documents in Needs review can be approved; this one is %@.", {status},
                 "A status: approved, rejected, archived");
    }
    case Case::totalsDontAddUp:
        return L("Net %@ plus VAT %@ doesn't make the total %@. Fix one of them first.",
                 {text(0), text(1), text(2)});
    case Case::rateMissing:
        // The day is optional because all cases share the field and only rateMissing fills it; the
        // check keeps an empty one from being dereferenced.
        return L("No rate for %@ on %@. Enter one, or connect to fetch it.",
                 {text(0), day_ ? Ledger::shortDate(*day_) : std::string()},
                 "An exchange rate; a currency code and a day such as 3 Oct");
    case Case::lateDocumentNeedsChoice:
        // The sentence names the period twice, so the one stored label is passed for both
        // placeholders.
        return L("%@ is closed. Book this as a supplement to %@, or in the current period?",
                 {text(0), text(0)}, "A period such as October 2026");
    case Case::periodClosed:
        return L("%@ is closed. Reopen it in Ledger to change this, or change the document date.",
                 {text(0)}, "A period such as October 2026");
    case Case::periodNotOver:
        return L("%@ hasn't ended yet, so it can't be closed.", {text(0)},
                 "A period such as October 2026");
    case Case::pendingDocuments:
        return L("%lld documents still need review. Close anyway? They will be booked as a "
                 "supplement when approved.",
                 {static_cast<long long>(count_)});
    case Case::sequenceBroken: {
        std::string joined;
        for (const auto number : missing_) {
            // The separator is empty only before the first number: 4 gives "4", then 7 makes it
            // "4, 7".
            joined += (joined.empty() ? "" : ", ") + std::to_string(number);
        }
        return L("The ledger numbers have a gap (%@ missing). Run Verify store before closing.",
                 {joined}, "Missing ledger sequence numbers such as 4, 7");
    }
    case Case::incomeNotPaid:
        return L("Income is booked when it's paid (cash basis). Mark invoice %@ paid first, or "
                 "match it to a payout.",
                 {text(0)});
    case Case::accountantMayNotClose:
        return L("The owner of %@ closes and reopens its periods. Leave them a note when one is "
                 "ready.",
                 {text(0)});
    case Case::documentNotFound:
        return L("This document is no longer in the library.");
    case Case::notApproved:
        return L("This document isn't approved.");
    case Case::missingDate:
        return L("Fill in the date first.");
    case Case::missingTotal:
        return L("Fill in the total first.");
    case Case::reasonTooShort:
        // The number comes from the constant in the class, so the sentence follows when that limit
        // changes.
        return L("Say why you're reopening it (at least %lld characters).",
                 {static_cast<long long>(minimumReasonLength)});
    case Case::periodNotClosed:
        return L("This period is already open.");
    case Case::kindUndecided:
        return L("Choose what kind of document this is first.");
    case Case::missingCurrency:
        return L("Choose the currency first.");
    case Case::vatTreatmentUndecided:
        return L("Choose how its VAT is treated first.");
    case Case::vatNotGiven:
        return L("Enter the VAT of this invoice first (0 when it charges none).");
    }
    // Each enumerator returns from its own branch, so only a value outside the enum gets here. A
    // new case needs a branch above; placed in the middle of the enum, it also shifts the
    // errorNumber() of those after it.
    return {};
}

} // namespace rz
