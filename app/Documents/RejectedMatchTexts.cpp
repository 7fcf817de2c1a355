/*
 * Chooses the sentence and the buttons of the rejected-match sheet from the match alone, telling
 * apart a merged document, a voided one and one simply rejected.
 */
#include "Documents/RejectedMatchTexts.h"

#include "core/Localized.h"

namespace rz::rejected_match {

std::string sentence(const Duplicates::RejectedMatch& match) {
    if (match.mergedLabel) {
        return L("It was merged into %@: its file is kept there as another origin.",
                 {*match.mergedLabel});
    }
    if (match.isVoid) {
        return L("It was approved, then voided; its number stays void.");
    }
    return L("You can leave it rejected, or put it back in Needs review.");
}

std::vector<Button> buttons(const Duplicates::RejectedMatch& match) {
    // Keeping it rejected is offered in every case. A merged match gets three buttons, a voided
    // one that was not merged just this one, and a plain rejection two.
    std::vector<Button> shown{{L("Keep it rejected"), "primary", ButtonAction::keepRejected}};
    if (match.mergedInto) {
        // The survivor's label is missing when that document is gone.
        const std::string name = match.mergedLabel ? *match.mergedLabel : L("the document");
        shown.push_back({L("Open %@", {name}), "secondary", ButtonAction::openMerged});
        // Shares its action with "Review it again" below; the two differ in wording and style, not
        // in what the press runs.
        shown.push_back({L("Undo the merge"), "link", ButtonAction::reviewAgain});
    } else if (!match.isVoid) {
        shown.push_back({L("Review it again"), "secondary", ButtonAction::reviewAgain});
    }
    return shown;
}

} // namespace rz::rejected_match
