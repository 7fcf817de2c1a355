/*
 * Works out the wording and the choices of the compare sheet from a Duplicates::Comparison, in
 * free functions that keep no state. Texts passed through L are worded at the time of the call,
 * while notes, labels and values are taken from the comparison as they stand. The functions build
 * on each other: the survivor options use the file labels, and a row's status name uses the same
 * test as rowSame.
 */
#include "Documents/CompareSheetTexts.h"

#include "core/Localized.h"

#include <algorithm>

namespace rz::compare_sheet {

Chip strengthChip(Duplicates::Strength strength) {
    switch (strength) {
    case Duplicates::Strength::strong:
        return {L("Strong match"), "grey"};
    case Duplicates::Strength::weak:
        return {L("Weak match"), "grey"};
    case Duplicates::Strength::differentTotal:
        return {L("Different total"), "amber"};
    }
    // Reached only by a value outside the three cases, which is then shown as a weak match.
    return {L("Weak match"), "grey"};
}

std::vector<Chip> headerChips(const Duplicates::Comparison& comparison) {
    std::vector<Chip> chips{strengthChip(comparison.strength)};
    if (comparison.note) {
        chips.push_back({*comparison.note, "blue"});
    }
    return chips;
}

std::vector<ActionButton> actionButtons(Duplicates::Action suggested) {
    const auto button = [suggested](std::string key, const std::string& title,
                                    Duplicates::Action action) {
        // Built before the button, because the key is moved away in the next statement.
        std::string shown = key + "  " + title;
        return ActionButton{std::move(key), std::move(shown), action, action == suggested};
    };
    return {
        button("1", L("Keep both"), Duplicates::Action::keepBoth),
        button("2", L("Merge, keep best original"), Duplicates::Action::merge),
        button("3", L("This is a different document"), Duplicates::Action::different),
    };
}

std::string defaultSurvivor(const Duplicates::Comparison& comparison) {
    return comparison.fixedSurvivor.value_or(comparison.bestOriginal);
}

std::string mergedDocument(const Duplicates::Comparison& comparison, const std::string& survivor) {
    // Any id other than this document's is taken for that document's, so an id outside the pair
    // gives this document as the one merged away.
    return survivor == comparison.thisDocument.id ? comparison.thatDocument.id
                                                  : comparison.thisDocument.id;
}

std::string fileLabel(const Duplicates::Comparison& comparison, const std::string& documentID) {
    const auto row = std::find_if(comparison.rows.begin(), comparison.rows.end(),
                                  [](const Duplicates::FieldRow& r) { return r.field == "file"; });
    if (row == comparison.rows.end()) {
        return {};
    }
    // As in mergedDocument, an id that is not this document's is read as the other side.
    return documentID == comparison.thisDocument.id ? row->thisValue : row->thatValue;
}

std::vector<SurvivorOption> survivorOptions(const Duplicates::Comparison& comparison) {
    const std::string& thisID = comparison.thisDocument.id;
    const std::string& thatID = comparison.thatDocument.id;
    return {
        {thisID, L("This one (%@)", {fileLabel(comparison, thisID)})},
        {thatID, L("The one in your library (%@)", {fileLabel(comparison, thatID)})},
    };
}

std::string fixedSurvivorNote(const Duplicates::Comparison& comparison) {
    if (!comparison.fixedSurvivor) {
        return {};
    }
    return L("The one already in the ledger stays; the other's file is kept as another origin.");
}

std::string offerTitle(const Duplicates::Offer& offer) {
    return L("%@ %@", {offer.label, offer.value}, "Compare: a value to take over, its field and value");
}

std::string offerHelp(const Duplicates::Offer& offer) {
    // The cast gives the argument the type that %lld names.
    return L("Read with %lld% confidence on the other document",
             {static_cast<long long>(offer.confidencePercent)});
}

bool rowSame(const Duplicates::FieldRow& row) {
    // A plain string comparison: "120,00" and "120.00" are different, and two empty values are the
    // same.
    return row.thisValue == row.thatValue;
}

std::string rowStatusName(const Duplicates::FieldRow& row) {
    return rowSame(row) ? L("Same") : L("Different");
}

} // namespace rz::compare_sheet
