/*
 * Rejects documents, undoes a rejection and undoes an approval. Each operation loads the document,
 * checks it, updates the named columns and appends an event, all in one write call. A document's
 * ledger number is never cleared here, and its approval time is cleared only when the approval is
 * undone; together they tell a void from a plain rejection. Changes to an approved or numbered
 * document pass through requireOpen first, except the rejection of one that is not approved.
 */
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Ledger.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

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

// The reasons an approved document carries again once its approval is
// undone: those that approval cleared (kept with its event) and, after them,
// any it carries now that is not among them.
std::string reasonsBeforeApproval(const DocumentRecord& document, Connection& connection) {
    // Each fallback in this method returns the current reasons unchanged, so a missing or
    // unreadable event can't lose any of them.
    if (!document.approvedAt) {
        return document.reviewReasonsJson;
    }
    const auto events = Record::fetchAll<EventRecord>(
        connection, {.where = "document_id = ? AND kind = 'approved' AND details_json IS NOT NULL",
                     .arguments = {document.id},
                     .orderBy = "at, rowid"});
    // The event of this very approval; a note written beside it carries no
    // details, and an earlier approval's reasons are not this one's.
    const auto approval = std::find_if(events.rbegin(), events.rend(), [&](const EventRecord& e) {
        return e.at == *document.approvedAt;
    });
    if (approval == events.rend()) {
        return document.reviewReasonsJson;
    }
    const auto facts = nlohmann::json::parse(*approval->detailsJson, nullptr, false);
    if (!facts.is_object() || !facts.contains("cleared_reasons")) {
        return document.reviewReasonsJson;
    }
    // The value is turned back into text because DocumentHistory::reasons takes JSON text, as it
    // does for the document's own column.
    auto reasons = DocumentHistory::reasons(facts.at("cleared_reasons").dump());
    if (reasons.empty()) {
        return document.reviewReasonsJson;
    }
    // If approval cleared A and B and the document now carries B and C, the result is A, B, C.
    for (auto& reason : DocumentHistory::reasons(document.reviewReasonsJson)) {
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
            reasons.push_back(std::move(reason));
        }
    }
    return nlohmann::json(reasons).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

void Ledger::reject(std::string_view documentId, std::string_view reason, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = documentToChange(documentId, connection);
        // Must be read before the status is overwritten below, since it also chooses the wording
        // of the event.
        const bool wasApproved = document.status == DocumentRecord::Status::approved;
        if (wasApproved) {
            // Only an approved document is held back by a closed period; rejecting one that was
            // never approved doesn't touch the ledger.
            requireOpen(document, connection);
        }
        document.status = DocumentRecord::Status::rejected;
        document.updatedAt = now;
        // The ledger number and approval time stay in the row, so the void keeps its place in the
        // sequence and undoReject can restore the approval.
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
        // A document that is not rejected is left alone without an error or an event.
        if (document.status != DocumentRecord::Status::rejected) {
            return;
        }
        auto status = DocumentRecord::Status::needsReview;
        // A number alone does not prove an approval. If a document was approved, had its approval
        // undone and was then rejected, it keeps its number but has no approval time, so it
        // returns to review.
        if (document.ledgerNo) {
            requireOpen(document, connection);
            if (document.approvedAt) {
                status = DocumentRecord::Status::approved;
            }
        }
        document.status = status;
        document.updatedAt = now;
        Record::update(connection, document, {"status", "updated_at"});
        // The status is approved only when the branch above found a ledger number, so the
        // dereference in the message holds.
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
        // Must run before approvedAt is reset, because that time is what finds the matching
        // approval event.
        document.reviewReasonsJson = reasonsBeforeApproval(document, connection);
        document.status = DocumentRecord::Status::needsReview;
        document.approvedAt.reset();
        document.approvedBy.reset();
        document.updatedAt = now;
        // The ledger number is left out of this list on purpose of the sequence: the document
        // keeps it while under review, and closing would otherwise find a gap.
        Record::update(
            connection, document,
            {"status", "approved_at", "approved_by", "updated_at", "review_reasons_json"});
        appendDocumentEvent(document, EventRecord::Kind::edited, "Approval undone", connection,
                            now);
    });
}

} // namespace rz
