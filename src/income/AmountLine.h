#pragma once

#include "core/Currency.h"
#include "core/Money.h"
#include "records/DocumentRecord.h"

#include <cstdint>

namespace rz {

// The running sum of a set of documents in one currency, from their stored
// base-currency amounts. A credit note counts negative; VAT is recoverable
// when the document's treatment is decided and says so, not recoverable when
// it says not, and kept apart while the treatment is not decided (unknown, or
// none at all): it is never counted as recoverable before someone decides.
struct AmountLine {
    // Documents added, with or without amounts.
    std::int64_t documents = 0;
    // Documents added that had a base total in the line's currency.
    std::int64_t documentsWithAmounts = 0;
    Money net;
    Money vatRecoverable;
    Money vatNotRecoverable;
    Money total;
    // VAT of documents whose treatment is not decided yet.
    Money vatUndecided;

    // A line with nothing added.
    static AmountLine empty(Currency currency);

    // Counts the document and adds its base amounts; a document without a
    // base total, or with base amounts in another currency, adds none. A
    // missing net counts as the total, a missing VAT as zero. Sums beyond the
    // 64-bit range of minor units throw MoneyError::overflow rather than wrap.
    void add(const DocumentRecord& document);

    bool operator==(const AmountLine&) const = default;
};

} // namespace rz
