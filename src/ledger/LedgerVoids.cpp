#include "core/UUIDv7.h"
#include "ledger/Ledger.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Store.h"

namespace rz {
namespace {

DocumentRecord documentToChange(std::string_view documentId, Connection& connection) {
    auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
    if (!document) {
        throw LedgerError::documentNotFound();
    }
    return *document;
}

void appendDocumentEvent(const DocumentRecord& document, EventRecord::Kind kind,
                         std::string summary, Connection& connection, Instant now) {
    Record::insert(connection, EventRecord{UUIDv7::make(now), document.entityId, document.id, now,
                                           kind, std::move(summary), std::nullopt});
}

} // namespace

void Ledger::reject(std::string_view documentId, std::string_view reason, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = documentToChange(documentId, connection);
        const bool wasApproved = document.status == DocumentRecord::Status::approved;
        if (wasApproved) {
            requireOpen(document, connection);
        }
        document.status = DocumentRecord::Status::rejected;
        document.updatedAt = now;
        Record::update(connection, document, {"status", "updated_at"});
        appendDocumentEvent(document, EventRecord::Kind::rejected,
                            wasApproved ? "Voided " + document.ledgerNo.value_or("") + ": " +
                                              std::string(reason)
                                        : "Rejected: " + std::string(reason),
                            connection, now);
    });
}

void Ledger::undoReject(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = documentToChange(documentId, connection);
        if (document.status != DocumentRecord::Status::rejected) {
            return;
        }
        auto status = DocumentRecord::Status::needsReview;
        if (document.ledgerNo) {
            requireOpen(document, connection);
            if (document.approvedAt) {
                status = DocumentRecord::Status::approved;
            }
        }
        document.status = status;
        document.updatedAt = now;
        Record::update(connection, document, {"status", "updated_at"});
        appendDocumentEvent(document, EventRecord::Kind::edited,
                            status == DocumentRecord::Status::approved
                                ? "Void undone: " + *document.ledgerNo + " is back in the ledger"
                                : std::string("Rejection undone"),
                            connection, now);
    });
}

void Ledger::undoApproval(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = documentToChange(documentId, connection);
        if (document.status != DocumentRecord::Status::approved) {
            throw LedgerError::notApproved();
        }
        requireOpen(document, connection);
        document.status = DocumentRecord::Status::needsReview;
        document.approvedAt.reset();
        document.approvedBy.reset();
        document.updatedAt = now;
        Record::update(connection, document,
                       {"status", "approved_at", "approved_by", "updated_at"});
        appendDocumentEvent(document, EventRecord::Kind::edited, "Approval undone", connection,
                            now);
    });
}

} // namespace rz
