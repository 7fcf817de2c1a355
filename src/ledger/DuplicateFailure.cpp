/*
 * Defines the errors of the duplicates code and the sentences shown for them. A caller throws the
 * result of a factory such as notFound; the factory stores a case and, for some cases, a text to
 * fill in. description picks the sentence by that case when it is asked for.
 */
#include "core/Localized.h"
#include "ledger/Duplicates.h"

namespace rz {

// The base class gets one fixed message for all cases, so what tells the errors apart is case_ and
// text_.
Duplicates::Failure::Failure(Case errorCase, std::string text)
    : Error("duplicates error"), case_(errorCase), text_(std::move(text)) {}

// The label becomes the start of the sentence in description, so it has to read well there, as a
// ledger number does.
Duplicates::Failure Duplicates::Failure::approvedMustSurvive(std::string label) {
    return Failure(Case::approvedMustSurvive, std::move(label));
}

Duplicates::Failure Duplicates::Failure::periodClosed(std::string periodLabel) {
    return Failure(Case::periodClosed, std::move(periodLabel));
}

Duplicates::Failure Duplicates::Failure::notFound() {
    return Failure(Case::notFound, {});
}

Duplicates::Failure Duplicates::Failure::notAPair() {
    return Failure(Case::notAPair, {});
}

Duplicates::Failure Duplicates::Failure::alreadyResolved() {
    return Failure(Case::alreadyResolved, {});
}

Duplicates::Failure Duplicates::Failure::nothingToUndo() {
    return Failure(Case::nothingToUndo, {});
}

Duplicates::Failure Duplicates::Failure::differentBusinesses() {
    return Failure(Case::differentBusinesses, {});
}

Duplicates::Failure Duplicates::Failure::changedSinceMerge(std::string label) {
    return Failure(Case::changedSinceMerge, std::move(label));
}

// text_ is used by the three cases whose factories take an argument: approvedMustSurvive,
// periodClosed and changedSinceMerge. The others leave it empty, so a sentence that gains a
// placeholder needs a factory that passes a text.
std::string Duplicates::Failure::description() const {
    switch (case_) {
    case Case::approvedMustSurvive:
        return L("%@ is already in the ledger, so it stays; the other one's file is kept as "
                 "another origin.",
                 {text_}, "A ledger number such as 2026-10-017, or “This document”");
    case Case::periodClosed:
        return L("%@ is closed; reopen it to undo this merge.", {text_},
                 "A period such as October 2026");
    case Case::notFound:
        return L("That document isn't in the library.");
    case Case::notAPair:
        return L("These two documents aren't a possible duplicate of each other.");
    case Case::alreadyResolved:
        return L("This pair was already resolved.");
    case Case::nothingToUndo:
        return L("There's no merge to undo for this document.");
    case Case::differentBusinesses:
        return L("These two documents belong to different businesses, so they can't be merged. "
                 "Move one of them first, or keep both.");
    case Case::changedSinceMerge:
        return L("%@ has changed since the merge, so undoing it would lose those changes.", {text_},
                 "A document such as 2026-10-017 · Acme");
    }
    return {};
}

} // namespace rz
