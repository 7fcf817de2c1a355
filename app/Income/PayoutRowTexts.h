#pragma once

#include "model/IncomeItems.h"
#include "records/PayoutRecord.h"

#include <QString>
#include <cstdint>

namespace rz {
class AppModel;
} // namespace rz

// What a row of the payout list writes.
namespace rz::PayoutRowTexts {

// The short days of the payout's period joined by " – ", one day when both
// are the same or only one is known, "—" when neither is.
QString period(const PayoutRecord& payout);

struct Row {
    QString id;
    QString provider;
    // "1 Oct – 31 Oct · fees €12.30", then the payout's reference when its
    // statement gives one.
    QString periodFees;
    // "2 suggested matches", or empty when the ledger suggests none.
    QString suggestions;
    QString net;
    // "2 invoices", the client of the one invoice it pays, or "not matched".
    QString matched;
    // The statement's ledger number, or empty.
    QString ledger;
};

// Suggestions are asked of the model only for a payout without matches.
Row row(AppModel& model, const PayoutItem& item);

} // namespace rz::PayoutRowTexts
