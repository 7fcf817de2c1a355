#pragma once

#include "core/Money.h"
#include "model/ReviewItem.h"
#include "records/DocumentRecord.h"

#include <QString>
#include <functional>
#include <optional>

namespace rz {
class AppModel;
} // namespace rz

namespace rz::DocumentRowTexts {

// Whether the document carries both a total and a currency.
bool hasAmount(const DocumentRecord& document);
// "—" without an amount; else the amount in the interface's money form. A
// credit note's amount is stored as its magnitude and counts against the
// totals, so it is written with a "-" in front: "-€5.95".
QString amountText(const DocumentRecord& document);
// The total the list shows for the item: the document's own, else the total
// the reader found while the document cannot hold it (no currency decided),
// followed by "?" ("56.02 ?"); "—" when nothing was read.
QString amountText(const ReviewItem& item);
// Whether that total is only read, waiting for the document's currency.
bool amountUnsure(const ReviewItem& item);
// The amount as the totals count it: a credit note's negated.
Money signedAmount(const DocumentRecord& document, const Money& amount);
// The amount in the interface's money form (Interface::amount).
QString originalMoney(const Money& money);
// A "-" in front of the magnitude when `amount` is below zero, else "+" when
// `plus`, else nothing: the sign the ledger and the lists show.
QString signedText(const Money& amount, bool plus, const std::function<QString(const Money&)>& written);

// The second line: ledger number, kind with the document number, category;
// for a document of unknown kind, its file name and why it is in doubt.
QString subtitle(const AppModel& model, const ReviewItem& item);
// The first open review reason that is not a doubt about the kind; only for
// a document in review whose kind is known.
std::optional<QString> reasonLine(const ReviewItem& item);
// How many extracted fields were read with a confidence below 0.9.
int uncertainFields(const ReviewItem& item);

// "×2" when the document came in twice or more, else empty; and its help.
QString receivedBadge(const ReviewItem& item);
QString receivedHelp(const ReviewItem& item);
// "3 notes" when the other party left unresolved notes on it, else empty;
// and the help that says who wrote them.
QString notesBadge(const AppModel& model, const ReviewItem& item);
QString notesHelp(const AppModel& model);

// The two small lines under the amount: the converted amount and then the
// date with the origin, or the date and then the origin.
struct Lines {
    QString second;
    QString third;
};
Lines rightLines(const ReviewItem& item);

// The one sentence assistive technologies read for the row, in the locale
// with this ICU identifier (lower case and dates).
QString spokenLabel(const ReviewItem& item, const QString& localeName);

} // namespace rz::DocumentRowTexts
