/*
 * Builds the errors that the income code throws and turns them into sentences for the user. Each
 * factory pairs a case with its texts in a fixed order, and description reads them back by
 * position, so the two must be changed together. The texts are kept as raw values, and the
 * sentence is put together only when description is called.
 */
#include "core/Localized.h"
#include "income/Income.h"

#include <utility>

namespace rz {

// The base class gets the same fixed text for every case; what tells failures apart is case_ and
// texts_.
Income::Failure::Failure(Case errorCase, std::vector<std::string> texts)
    : Error("income failure"), case_(errorCase), texts_(std::move(texts)) {}

// A missing client or amount is stored as an empty string rather than left out, so the amount
// stays at index 2 even when there is no client. description puts words in place of the empty
// ones.
Income::Failure Income::Failure::numberTaken(std::string number, std::optional<std::string> client,
                                             std::optional<std::string> amount) {
    return Failure(Case::numberTaken,
                   {std::move(number), client.value_or(""), amount.value_or("")});
}

// Holds the same three texts as numberTaken but leads to another sentence: this one states that
// the document looks like a copy and asks nothing.
Income::Failure Income::Failure::numberRecorded(std::string number,
                                                std::optional<std::string> client,
                                                std::optional<std::string> amount) {
    return Failure(Case::numberRecorded,
                   {std::move(number), client.value_or(""), amount.value_or("")});
}

Income::Failure Income::Failure::matched(std::string number, std::string payout) {
    return Failure(Case::matched, {std::move(number), std::move(payout)});
}

Income::Failure Income::Failure::paid(std::string number) {
    return Failure(Case::paid, {std::move(number)});
}

// The period is a finished label, such as the one periodLabel returns, and it opens the sentence.
Income::Failure Income::Failure::closed(std::string period) {
    return Failure(Case::closed, {std::move(period)});
}

Income::Failure Income::Failure::alreadyMatched(std::string number, std::string payout) {
    return Failure(Case::alreadyMatched, {std::move(number), std::move(payout)});
}

Income::Failure Income::Failure::filesNotReplaced(std::string number) {
    return Failure(Case::filesNotReplaced, {std::move(number)});
}

Income::Failure Income::Failure::numberMissing() {
    return Failure(Case::numberMissing, {});
}

Income::Failure Income::Failure::paymentOutOfRange(std::string number, std::string left) {
    return Failure(Case::paymentOutOfRange, {std::move(number), std::move(left)});
}

Income::Failure Income::Failure::notFound() {
    return Failure(Case::notFound, {});
}

Income::Failure Income::Failure::periodNotFound() {
    return Failure(Case::periodNotFound, {});
}

Income::Failure Income::Failure::businessNotFound() {
    return Failure(Case::businessNotFound, {});
}

std::string Income::Failure::description() const {
    // An index past the end gives an empty string, so a case with fewer texts than its sentence
    // reads can't cause an out-of-range access.
    const auto text = [this](std::size_t index) {
        return index < texts_.size() ? texts_[index] : std::string();
    };
    // Called only by the two cases that name a client. For number "12" with neither client nor
    // amount, the sentence reads "invoice 12 (to a client, no amount)".
    const auto client = [&] { return text(1).empty() ? L("a client") : text(1); };
    const auto amount = [&] { return text(2).empty() ? L("no amount") : text(2); };
    // There is no default branch, so a compiler that checks enum switches can point out a new case
    // that has no sentence yet.
    switch (case_) {
    case Case::numberTaken:
        return L("You already have invoice %@ (to %@, %@). Replace its PDF, or keep both?",
                 {text(0), client(), amount()}, "An invoice number, its client and amount");
    case Case::numberRecorded:
        return L("You already have invoice %@ (to %@, %@). This looks like another copy of it.",
                 {text(0), client(), amount()}, "An invoice number, its client and amount");
    case Case::matched:
        return L("Invoice %@ is paid by %@. Unmatch it first, or record a credit note.",
                 {text(0), text(1)},
                 "A payout such as \u201Cthe Stripe payout of 2026-10-31\u201D");
    case Case::paid:
        return L("Invoice %@ is paid. A paid invoice is reversed by a credit note, not voided.",
                 {text(0)});
    case Case::closed:
        return L("%@ is closed. Reopen it to change this invoice.", {text(0)},
                 "A period such as October 2026, or \u201CThis period\u201D");
    case Case::alreadyMatched:
        return L("Invoice %@ is already matched to %@.", {text(0), text(1)},
                 "A payout such as \u201Cthe Stripe payout of 2026-10-31\u201D");
    case Case::filesNotReplaced:
        return L("The PDF of invoice %@ could not be replaced: its files could not be written. "
                 "Nothing was changed.",
                 {text(0)});
    case Case::notFound:
        return L("That invoice isn't in the library.");
    case Case::periodNotFound:
        return L("That period isn't in the books any more.");
    case Case::businessNotFound:
        return L("That business isn't in this store any more.");
    case Case::numberMissing:
        return L("Enter the invoice's number.", {},
                 "Shown when an invoice is recorded by hand without a number");
    case Case::paymentOutOfRange:
        // The sentence names the amount before the invoice, while the factory stores the number
        // first; hence index 1 before index 0.
        return L("Enter an amount above zero and at most the %@ left to pay on invoice %@.",
                 {text(1), text(0)}, "An amount, then an invoice number");
    }
    // Reached only if case_ holds a value that none of the branches above names.
    return {};
}

} // namespace rz
