#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/LocalDate.h"
#include "income/PeriodTotals.h"
#include "income/Statistics.h"
#include "model/ModelTypes.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rz {

// The ledger section of the model: the order of the ledger table, a period's
// entries and totals, and the statistics screen's span and figures.
class LedgerFacet : public ModelFacet {
    Q_OBJECT

public:
    // Starts on the statistics span kept in this computer's preferences.
    explicit LedgerFacet(AppModel& model);

    // The model's ledger, for whoever holds only the model.
    static LedgerFacet& of(const AppModel& model);

    RZ_OBSERVED(LedgerSort, ledgerSort, setLedgerSort, LedgerSort::number)

    Q_PROPERTY(StatisticsSpan statisticsSpan READ statisticsSpan WRITE setStatisticsSpan NOTIFY
                   statisticsSpanChanged)
public:
    StatisticsSpan statisticsSpan() const { return statisticsSpan_; }
    // Also keeps the span in this computer's preferences, on every write.
    void setStatisticsSpan(StatisticsSpan span);
    Q_SIGNAL void statisticsSpanChanged();

    // The last statistics computed and the key they were computed for: the
    // statistics screen reads them off the main thread (they take a fifth of
    // a second at 100,000 documents) and keeps them here, once per reload,
    // business, span and month (statisticsRequest's key).
    std::optional<std::pair<std::string, Statistics>> statisticsCache;

    // A period's ledger entries, and its totals; empty and absent without a
    // store or when reading fails.
    std::vector<DocumentRecord> entries(const QString& periodID);
    std::optional<PeriodTotals> totals(const QString& periodID);
    // The documents of the review queue dated within an open period; 0 for
    // a closed one, and undated documents are never counted.
    std::int64_t awaitingReviewIn(const PeriodRecord& period) const;

    // The period's entries in the ledger table's order.
    std::vector<DocumentRecord> sortedEntries(const QString& periodID);

    // Asks before closing a period, with what closing does: sets
    // `closePrompt` for the period, whose answer closes it. Nothing for a
    // period the model does not list.
    void askToClose(const QString& periodID);
    // Closes a period; documents still in review set `closePrompt`, any other
    // refusal `errorMessage`.
    void close(const QString& periodID, bool acceptPending);
    // Reopens the prompt's closed period for the reason typed; a refusal
    // keeps the prompt for another try.
    void reopen(const ReopenPrompt& prompt, const QString& reason);
    // Moves the prompt's approved document to the period of its new date:
    // the booked entry becomes a void and a copy is booked there.
    void move(const MovePrompt& prompt);

    // What was approved lately in the newest open period: how many, and the
    // three with the highest ledger numbers, highest first.
    struct RecentApproved {
        std::int64_t count = 0;
        std::vector<DocumentRecord> latest;
    };
    RecentApproved recentApproved() const;

    // The first days of the first and last months `span` covers today.
    std::pair<LocalDate, LocalDate> statisticsRange(StatisticsSpan span) const;
    // Whether any period of the active business holds an approved document.
    bool hasApprovedEntries();

private:
    StatisticsSpan statisticsSpan_ = StatisticsSpan::last12;
};

} // namespace rz
