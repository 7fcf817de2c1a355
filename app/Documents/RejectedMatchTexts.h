#pragma once

#include "ledger/Duplicates.h"

#include <string>
#include <vector>

namespace rz::rejected_match {

// What a button of the sheet does.
enum class ButtonAction {
    // Leaves the document as it is.
    keepRejected,
    // Shows the document it was merged into.
    openMerged,
    // Undoes the merge or the rejection (the model chooses by the match).
    reviewAgain,
};

// One button of the sheet: its title, its look ("primary", "secondary" or
// "link") and what it does.
struct Button {
    std::string title;
    std::string style;
    ButtonAction action = ButtonAction::keepRejected;

    bool operator==(const Button&) const = default;
};

// The sentence under the preview: merged (when the survivor's label is
// known), voided, or plainly rejected, first that applies.
std::string sentence(const Duplicates::RejectedMatch& match);
// "Keep it rejected" first, then for a merged document "Open …" and "Undo
// the merge", for a voided one nothing, otherwise "Review it again".
std::vector<Button> buttons(const Duplicates::RejectedMatch& match);

} // namespace rz::rejected_match
