#pragma once

#include "ledger/Duplicates.h"

#include <string>
#include <vector>

namespace rz::compare_sheet {

// A chip of the sheet's header: its text and tone ("amber", "blue",
// "green", "grey").
struct Chip {
    std::string text;
    std::string tone;

    bool operator==(const Chip&) const = default;
};

// The chip naming how strong the match is: amber for a different total,
// grey otherwise.
Chip strengthChip(Duplicates::Strength strength);
// The header's chips: the strength, then the comparison's note in blue when
// it has one.
std::vector<Chip> headerChips(const Duplicates::Comparison& comparison);

// One of the three ways to settle the pair.
struct ActionButton {
    // The key that presses it, with no modifier.
    std::string key;
    // The key, two spaces and the title ("1  Keep both").
    std::string title;
    Duplicates::Action action = Duplicates::Action::keepBoth;
    // Drawn filled: the action the comparison suggests.
    bool prominent = false;

    bool operator==(const ActionButton&) const = default;
};

// Keep both, merge, different, in that order, keyed 1, 2 and 3.
std::vector<ActionButton> actionButtons(Duplicates::Action suggested);

// The survivor the sheet starts on: the one that has to survive when there
// is one, else the better original.
std::string defaultSurvivor(const Duplicates::Comparison& comparison);
// The document merged away when `survivor` survives: the other one.
std::string mergedDocument(const Duplicates::Comparison& comparison, const std::string& survivor);
// What a document's file is, from the comparison's "file" row (its side of
// it); empty without such a row.
std::string fileLabel(const Duplicates::Comparison& comparison, const std::string& documentID);

// The two choices of the best original, for `this` and for `that`.
struct SurvivorOption {
    std::string documentID;
    std::string text;

    bool operator==(const SurvivorOption&) const = default;
};
std::vector<SurvivorOption> survivorOptions(const Duplicates::Comparison& comparison);
// The sentence shown when the survivor is fixed; empty when it is not.
std::string fixedSurvivorNote(const Duplicates::Comparison& comparison);

// The toggle of one value the survivor may take over: "Total 120,00 EUR",
// and its help, how confidently the value was read.
std::string offerTitle(const Duplicates::Offer& offer);
std::string offerHelp(const Duplicates::Offer& offer);

// The status of one compared row: whether the two texts are the same,
// exactly (any difference of spacing or case counts), and its spoken name.
bool rowSame(const Duplicates::FieldRow& row);
std::string rowStatusName(const Duplicates::FieldRow& row);

} // namespace rz::compare_sheet
