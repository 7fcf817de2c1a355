/*
 * Gives an approved, numbered document a new date by turning its row into a void that keeps the
 * old number and approving a copy under the new date. The whole exchange runs in one write
 * transaction, so a failure at any step undoes the database changes. The copy has to be inserted
 * in review first, because the approval finds it by id and gives it its number, which the two
 * closing history events then quote.
 */
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodCalendar.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

namespace rz {

Edits::Move Edits::move(std::string_view documentId, LocalDate date, LocalDate today, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto voided = editableDocument(documentId, connection);
        if (voided.status != DocumentRecord::Status::approved || !voided.ledgerNo) {
            throw Failure::notFound();
        }
        // Throws when the old period is closed or the row is frozen, since voiding it would change
        // that period's ledger.
        Ledger::requireOpen(voided, connection);

        std::string oldLabel;
        if (voided.periodId) {
            if (const auto period =
                    Record::fetchOne<PeriodRecord>(connection, {*voided.periodId})) {
                const auto entity = Record::fetchOne<EntityRecord>(connection, {voided.entityId});
                oldLabel =
                    PeriodCalendar::label(*period, entity ? entity->fiscalYearStartMonth : 1);
            }
        }

        DocumentRecord copy = voided;
        copy.id = UUIDv7::make(now);
        copy.status = DocumentRecord::Status::needsReview;
        // A kept number would steer the approval towards reusing it, or towards making yet another
        // copy; without one the copy is numbered afresh and keeps its own id.
        copy.ledgerNo.reset();
        copy.periodId.reset();
        copy.approvedAt.reset();
        copy.approvedBy.reset();
        copy.frozen = false;
        copy.reviewReasonsJson = "[]";
        copy.createdAt = now;
        copy.updatedAt = now;
        copy.docDate = date;
        Record::insert(connection, copy);
        DocumentHistory::copyCurrentRows(connection, copy.id, voided.id);
        DocumentHistory::recordValue(connection, copy.id, "doc_date", date.iso(), std::nullopt,
                                     date, now);

        voided.status = DocumentRecord::Status::rejected;
        voided.updatedAt = now;
        Record::update(connection, voided, {"status", "updated_at"});

        // Passing the connection makes the approval part of this transaction. A new date inside a
        // closed period is booked there as a supplement, without asking the business's setting.
        const auto approval = Ledger(store_, rates_)
                                  .approve(copy.id, DocumentRecord::ApprovedBy::user,
                                           LateChoice::supplement, today, now, connection);

        DocumentHistory::appendEvent(connection, voided.entityId, voided.id, now,
                                     EventRecord::Kind::voided,
                                     "Voided " + *voided.ledgerNo + ": dated " + date.iso() +
                                         ", moved to " + approval.ledgerNo);
        DocumentHistory::appendEvent(connection, voided.entityId, approval.documentId, now,
                                     EventRecord::Kind::edited,
                                     "Moved from " + *voided.ledgerNo + " (" + oldLabel +
                                         "): date changed to " + date.iso());
        DocumentHistory::copyTextFile(store_, copy.id, voided.id);
        return Move{voided.id, approval.documentId, approval.ledgerNo, approval.isSupplement};
    });
}

} // namespace rz
