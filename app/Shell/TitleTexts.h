#pragma once

#include "look/Skin.h"
#include "model/ModelTypes.h"
#include "model/ReviewItem.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#include "store/Profile.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace rz {

class AppModel;

// The texts of the main window's title bar: the title of the current place
// and its sub-line, the accountant line, the signing title and the line of
// periods already handed over. Each reads the interface language anew.

// The first period whose id is `selectedPeriodID`; none when it is empty or
// no period has it.
std::optional<PeriodRecord> selectedTitlePeriod(const std::vector<PeriodRecord>& periods,
                                                const QString& selectedPeriodID);

// What the place title depends on. No section reads as the review queue.
struct TitlePlace {
    std::optional<Section> section;
    std::optional<DocumentRecord::Kind> libraryKind;
    // The search field's text, as typed (spaces count).
    QString search;
    // The label of the ledger's selected period, when there is one.
    std::optional<QString> periodLabel;
};
QString placeTitle(const TitlePlace& place);

// The ledger's sub-line for its selected period: its status, its approved
// entries and, while it is open, the whole review queue when not empty.
// None outside the ledger or without a selected period.
std::optional<QString> placeSubline(const std::optional<Section>& section,
                                    const std::optional<PeriodRecord>& period,
                                    std::int64_t approvedEntries, std::int64_t awaitingReview);

// "Accountant · " and the accountant's first name (the whole name when it
// has no word); none for the owner.
std::optional<QString> accountantLine(const Profile& profile);
// The paper wordmark's second line: the accountant line in capitals.
std::optional<QString> wordmarkAccountantLine(const Profile& profile);

// The document being signed as the signing back button names it: its
// shortened vendor and number, looked up in `library` and then `review`;
// "Back" when none is being signed or neither list holds it.
QString signingTitle(const QString& signingDocumentID, const std::vector<ReviewItem>& library,
                     const std::vector<ReviewItem>& review);

// The hand-over section's line of the periods already handed over, given the
// labels of those periods in the model's order (only the first three are
// named); with none sent, the periods whose bundles were only saved, named
// as saved. In capitals on paper.
QString sentLine(const std::vector<QString>& sentPeriodLabels, Skin skin,
                 const std::vector<QString>& savedPeriodLabels = {});

// The same texts read from the model: the selected period's approved entries
// and the periods with bundles come from the open store (none without one);
// a period counts as sent once one of its bundles went to the mail program.
QString placeTitle(AppModel& model);
std::optional<QString> placeSubline(AppModel& model);
std::vector<QString> sentPeriodLabels(AppModel& model);
// The labels of the first three periods whose bundles were all only saved
// (built or saved to a folder, never handed to the mail program).
std::vector<QString> savedPeriodLabels(AppModel& model);

} // namespace rz
