#pragma once

#include "Ledger/LedgerFacet.h"
#include "model/AppModel.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace rz::DocumentListTexts {

// The search text without white space at either end (line ends stay).
QString trimmed(const QString& text);
// Whether the library shows a search: in the library, with a search text
// that is not only blanks.
bool searching(const AppModel& model);
// The list the pane shows: the library in the library, the visible review
// queue elsewhere.
AppModel::ReviewItems shown(const AppModel& model);

// The header's title, count line and explanatory line (empty: not shown).
QString title(const AppModel& model);
QString countLine(const AppModel& model, std::int64_t shown);
QString subtitle(const AppModel& model);

// The search row: the sort's name, whether "Save search" is offered, the
// rejected-documents switch (none when it is not shown), and the help of
// "Add filter" with the filter syntax.
QString sortName(Search::Sort sort);
bool offersSaveSearch(const AppModel& model);
std::optional<QString> rejectedSwitch(const AppModel& model);
QString filterSyntax();
// The title of the approved documents under the queue: those of the open
// period, named by its month, which need not be this month.
QString approvedTitle(const AppModel& model, std::int64_t count);
// The line an empty list shows: a search that found nothing says so, the
// merged filter with nothing merged says what it would show; otherwise none.
QString emptyLine(const AppModel& model);

// What stands between the header and the rows in review.
enum class SelectionArea { none, hint, bar };
SelectionArea selectionArea(const AppModel& model);
// The ids the merge of the selection bar joins: those of the visible queue,
// in its order, that are in the multi-selection.
QStringList selectedInQueueOrder(const AppModel& model);

// The duplicates row: shown while some document of the queue may be a
// duplicate or the queue is narrowed to them; its label; "Merge all strong
// matches" under the rows.
bool showsDuplicatesRow(const AppModel& model);
QString possibleDuplicates(std::int64_t all);
bool offersMergeAllStrong(const AppModel& model, std::int64_t shown);

// The approved section: present (`approved` the model's recent approvals),
// its title, and each row's texts.
bool showsApproved(const AppModel& model, const LedgerFacet::RecentApproved& approved);
QString approvedDetails(const AppModel& model, const DocumentRecord& document);
QString approvedAmount(const AppModel& model, const DocumentRecord& document);
std::optional<QString> approvedConverted(const DocumentRecord& document);
// An e-mail row's details: sender, day and "ignored", those present.
QString emailDetails(const Search::Email& email);

} // namespace rz::DocumentListTexts
