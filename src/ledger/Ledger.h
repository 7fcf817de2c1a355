#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "ledger/LedgerError.h"
#include "ledger/LedgerSettings.h"
#include "ledger/RateBookLookup.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/VATTreatment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

class Store;

// The caller's answer for a document whose booking day falls in a closed
// period; no answer means the business's late-documents setting decides.
enum class LateChoice { supplement, currentPeriod };

// What an approval did.
struct Approval {
    std::string ledgerNo;
    std::string periodId;
    // Booked into a closed period as a supplement.
    bool isSupplement = false;
    // The total in the business's base currency; absent without a total.
    std::optional<Money> totalBase;
    // Present only when the amounts were converted from another currency: the
    // rounding difference added to the VAT, in the base currency.
    std::optional<Money> absorbedIntoVAT;
    // The row that now carries the number: the approved document's own id,
    // or the id of its fresh copy when the document still carried the number
    // of another period (that row then stays behind as a void).
    std::string documentId;

    bool operator==(const Approval&) const = default;
};

// What closing a period counted.
struct CloseResult {
    // Approved documents and voids in the closed ledger.
    std::int64_t documentCount = 0;
    std::int64_t voidCount = 0;
    std::int64_t lastSeq = 0;

    bool operator==(const CloseResult&) const = default;
};

// The books of a store's businesses: approval and its ledger numbers, voids
// and undo, closing and reopening periods. Each operation runs in one write
// transaction of the store, and either does all it says or nothing; refusals
// are LedgerError, the database's refusals (trigger messages) DatabaseError.
class Ledger {
public:
    explicit Ledger(Store& store, const RateBookLookup& rates = RateBookLookup::stored());

    // Puts a document in review into the books: checks it, finds the day it
    // is booked on and the period that holds it (a late one by `late` or the
    // business's setting), converts its amounts into the base currency, gives
    // it the next number of that period (or the number it kept from an
    // earlier approval in the same period) and appends an "approved" event.
    // `today` is the local day the current period is taken from.
    Approval approve(std::string_view documentId, DocumentRecord::ApprovedBy approver,
                     std::optional<LateChoice> late, LocalDate today, Instant now);
    // The same inside the caller's write transaction, which commits it.
    Approval approve(std::string_view documentId, DocumentRecord::ApprovedBy approver,
                     std::optional<LateChoice> late, LocalDate today, Instant now,
                     Connection& connection);
    // What `approve` would refuse the document for, read inside the caller's
    // transaction without writing anything: the first of its checks that
    // fails (the document in review, its kind, its amounts and their
    // currency, its VAT, its booking day, the rate of another currency).
    // None when only the choice of period for a late document may be left.
    std::optional<LedgerError> obstacle(std::string_view documentId, Connection& connection) const;

    // Rejects a document; an approved one becomes a void that keeps its number.
    void reject(std::string_view documentId, std::string_view reason, Instant now);
    // Brings a rejected document back: approved when it was a void, else to
    // review. Does nothing for a document that is not rejected.
    void undoReject(std::string_view documentId, Instant now);
    // Sends an approved document back to review; it keeps its number.
    void undoApproval(std::string_view documentId, Instant now);

    // Closes a period that is over and whose numbers have no gap, freezing
    // its regular-numbered ledger. Documents still in review with a booking
    // day inside it stop the close unless `acceptPending` is set.
    CloseResult close(std::string_view periodId, LocalDate today, bool acceptPending, Instant now);
    // Opens a closed period again for a reason of at least five characters.
    void reopen(std::string_view periodId, std::string_view reason, Instant now);
    // The period's approved documents and voids in ledger order.
    std::vector<DocumentRecord> entries(std::string_view periodId);

    // The regular sequence of a ledger number (7 for 2026-10-007); absent for
    // a supplement number or a text that does not end in a number.
    static std::optional<std::int64_t> sequence(std::string_view ledgerNo);
    // Regular numbers by sequence, then supplements by their sequence.
    static std::pair<std::int64_t, std::int64_t> sortKey(std::string_view ledgerNo);
    // The day a document is booked on: its payment date on the payment-date
    // basis when it has one, else `service_to` (then `doc_date`) for a
    // statement or payout, else `doc_date`.
    static std::optional<LocalDate> ledgerDate(const DocumentRecord& document,
                                               LedgerSettings::DateBasis basis);
    // Throws LedgerError::periodClosed when the document's period is closed
    // or the document is frozen; reads inside the caller's transaction.
    static void requireOpen(const DocumentRecord& document, Connection& connection);
    // The treatment a business's VAT takes unless someone says otherwise:
    // recoverable (standard) for a business registered for VAT, not
    // recoverable for one that is not.
    static VATTreatment defaultVatTreatment(const EntityRecord& business);
    // A day as the missing-rate sentence shows it ("3 Oct" in English).
    static std::string shortDate(LocalDate day);

private:
    Store& store_;
    const RateBookLookup& rates_;
};

} // namespace rz
