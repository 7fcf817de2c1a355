#pragma once

#include "bundle/BundleSummary.h"
#include "income/PeriodTotals.h"
#include "ledger/LedgerSettings.h"
#include "model/ModelTypes.h"
#include "model/ReviewItem.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#include "records/VendorRecord.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The texts of the hand-over screen, worked out from plain values so that
// the screen only lays them out.
namespace HandOverTexts {

// The four spans in the order the buttons show them.
std::span<const HandOverSpanKind> spanKinds();
// "month", "quarter", "year", "custom".
QString spanRaw(HandOverSpanKind kind);
// The kind of one of the four raw texts (exact, lower case); none otherwise.
std::optional<HandOverSpanKind> spanFromRaw(std::string_view raw);
// "Month", "Quarter", "Year", "Custom…", localized.
QString spanTitle(HandOverSpanKind kind);

// The documents in the review queue that the span still waits for: dated
// within the bounds, both ends included. None for the month of a closed
// period (its late documents go out as a supplement).
std::vector<ReviewItem> pendingReview(const std::vector<ReviewItem>& review, LocalDate start,
                                      LocalDate end, bool closedMonth);
// The warning note's sentence about the pending documents; empty for none.
QString pendingSentence(const std::vector<ReviewItem>& pending);

// One line of the totals table.
struct TableLine {
    QString title;
    QString docs;
    QString net;
    QString vatRecoverable;
    QString vatNotRecoverable;
    bool netMuted = false;
    bool vatRecoverableMuted = false;
    bool vatNotRecoverableMuted = false;
    // "line" (a category), "total" (the expenses) or "income".
    QString role;
};
// Expense and neutral categories, the expenses total, then the income
// categories; categories without documents are left out.
std::vector<TableLine> tableLines(const PeriodTotals& totals);
// "Net " and the base currency's code.
QString netHead(const PeriodTotals& totals);

// How the bundle's foreign amounts were converted: the sources the cover
// sheet names (Snapshot::rateSources of the same documents), on the
// ledger's rate-date basis; "No conversion needed." without any.
QString conversionSentence(const std::vector<ExchangeRate::Source>& sources,
                           LedgerSettings::DateBasis basis);
// The sentence about VAT whose treatment is not decided yet, which the
// table's VAT columns leave out; empty when there is none.
QString undecidedVATSentence(const PeriodTotals& totals);
// The sentences under the table: `conversion` first. `otherSupplements`
// lists, newest first, the labels of the other periods with supplements
// still to hand over (read only for the month span); `summaryPeriods` is how
// many periods the summary covers.
QString footnote(bool monthSpan, std::size_t summaryPeriods,
                 const std::vector<QString>& otherSupplements, const QString& conversion);

// The first and last file names the entries' originals get in the bundle,
// "by ledger number" when none gets one.
QString fileRange(const std::vector<DocumentRecord>& entries,
                  const std::map<std::string, VendorRecord>& vendors);
// Entries that are not voided: those the bundle holds an original for.
std::int64_t fileCount(const std::vector<DocumentRecord>& entries);
// Entries with a structured e-invoice: a numbered PDF, or an XML file.
std::int64_t eInvoiceCount(const std::vector<DocumentRecord>& entries);

// The initials on the accountant's avatar: at most two letters.
QString initials(const QString& name);
// The first word of the accountant's name; empty when there is none.
QString firstName(const QString& name);

// The cover-sheet row's sentence: `signer` is the default certificate's
// name (empty when it has none), none without a certificate.
QString signingSentence(const std::optional<QString>& signer);
// The "contents" detail: the file count and the files every bundle carries.
QString contentsLine(std::int64_t files, bool includeXLSX);
// "Supplement · 3 documents · build".
QString supplementButton(std::int64_t count);
// The mail-size warning for a bundle of `bytes`; empty up to `warnBytes`.
QString mailSizeWarning(std::int64_t bytes, std::int64_t warnBytes);

} // namespace HandOverTexts
} // namespace rz
