/*
 * Switches a document between issued by the business and received by it. markIssued rewrites the
 * document as an income invoice and creates the invoice row that belongs to it; markReceived
 * deletes that row and gives the document back the origin it arrived with. Both refuse a frozen
 * document, and both do all their work in one write transaction, so a Failure thrown halfway
 * leaves no partial change. The client, category, period and payout lookups they share take the
 * same connection and so see the rows already written.
 */
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

namespace rz {
namespace {

// The number an issued document's invoice goes by: its own, else one made
// from the end of its id.
std::string invoiceNumberOf(const DocumentRecord& document) {
    // An empty number counts as none. With the id "0192-7f3a9c" the result is "Unnumbered 7f3a9c";
    // an id of six characters or fewer is used whole. The end of the id is taken because a version
    // 7 UUID starts with its time, which documents made close together share.
    if (document.docNumber && !document.docNumber->empty()) {
        return *document.docNumber;
    }
    const std::string& id = document.id;
    return "Unnumbered " + (id.size() > 6 ? id.substr(id.size() - 6) : id);
}

} // namespace

IssuedInvoiceRecord Income::markIssued(std::string_view documentId, LocalDate today, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            throw Failure::notFound();
        }
        if (document->frozen) {
            throw Failure::closed(periodLabel(*document, connection));
        }
        // Marking twice is harmless: the invoice made the first time is returned, and neither it
        // nor the document is changed.
        if (auto existing = Record::fetchFirst<IssuedInvoiceRecord>(
                connection, {.where = "document_id = ?", .arguments = {document->id}})) {
            return *existing;
        }
        // Loaded before vendor_id is cleared below, as both the client's name and the clean-up of
        // the vendor depend on it.
        std::optional<VendorRecord> vendor;
        if (document->vendorId) {
            vendor = Record::fetchOne<VendorRecord>(connection, {*document->vendorId});
        }

        std::optional<std::string> clientName;
        // On an invoice the business wrote itself, the name that was read may be its own. Such a
        // name can't be the client, so the vendor's name is used instead, and without a vendor the
        // client stays unknown.
        if (document->counterpartyName && !document->counterpartyName->empty() &&
            !isEntity(*document->counterpartyName, document->entityId, connection)) {
            clientName = document->counterpartyName;
        } else if (vendor) {
            clientName = vendor->name;
        }

        const CategoryRecord category = incomeCategory(document->entityId, connection, now);
        document->kind = DocumentRecord::Kind::invoice;
        document->originKind = DocumentRecord::OriginKind::issued;
        document->vendorId.reset();
        document->counterpartyName = clientName;
        document->categoryId = category.id;
        // These reasons question the vendor, the kind or the reverse charge of a received
        // document, so they no longer apply. Reasons with other codes stay.
        document->reviewReasonsJson =
            withoutReasons(document->reviewReasonsJson,
                           {"VENDOR_NEW", "VENDOR_UNKNOWN", "KIND_UNSURE", "REVERSE_CHARGE_CHECK"});
        document->updatedAt = now;
        Record::update(connection, *document,
                       {"kind", "origin_kind", "vendor_id", "counterparty_name", "category_id",
                        "review_reasons_json", "updated_at"});

        // A vendor made for this document alone goes with it.
        if (vendor && vendor->seenCount == 0 &&
            connection
                    .fetchValue<std::int64_t>("SELECT count(*) FROM document WHERE vendor_id = ?",
                                              {vendor->id})
                    .value_or(0) == 0) {
            connection.execute("DELETE FROM vendor WHERE id = ?", {vendor->id});
        }

        // A made-up number goes to the invoice only. The document's own number stays empty, so
        // sync can still give the invoice a real one later.
        const std::string number = invoiceNumberOf(*document);
        if (const auto taken = Record::fetchFirst<IssuedInvoiceRecord>(
                connection, {.where = "entity_id = ? AND number = ?",
                             .arguments = {document->entityId, number}})) {
            // Numbers are unique within one business. The document has been updated by now, but
            // the throw rolls that back, along with a deleted vendor.
            throw numberConflict(false, *taken, connection);
        }

        auto invoice = IssuedInvoiceRecord::create(UUIDv7::make(now), document->entityId, number,
                                                   IssuedInvoiceRecord::Status::draft);
        invoice.documentId = document->id;
        if (clientName) {
            invoice.clientContactId = client(*clientName, document->entityId, connection, now).id;
        }
        invoice.issueDate = document->docDate;
        invoice.dueDate = document->dueDate;
        invoice.currency = document->currency;
        invoice.netMinor = document->netMinor;
        invoice.vatMinor = document->vatMinor;
        invoice.totalMinor = document->totalMinor;
        invoice.categoryId = category.id;
        // An invoice dated after today stays a draft: dated 3 November and marked on 1 November,
        // it isn't sent yet. One dated today counts as sent, and so does one without a date, whose
        // sent date then stays empty.
        if (!document->docDate || *document->docDate <= today) {
            invoice.status = IssuedInvoiceRecord::Status::sent;
            invoice.sentDate = document->docDate;
        }
        Record::insert(connection, invoice);

        DocumentHistory::appendEvent(
            connection, document->entityId, document->id, now, EventRecord::Kind::edited,
            "Recorded as invoice " + number + " issued to " + clientName.value_or("a client"));
        return invoice;
    });
}

void Income::markReceived(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            throw Failure::notFound();
        }
        if (document->frozen) {
            throw Failure::closed(periodLabel(*document, connection));
        }
        if (const auto invoice = Record::fetchFirst<IssuedInvoiceRecord>(
                connection, {.where = "document_id = ?", .arguments = {document->id}})) {
            // An invoice that a payout has paid must not disappear from under the match, so it has
            // to be unmatched first. A document without an invoice skips this block and is still
            // marked as received.
            if (const auto payout = payoutLabel(invoice->id, connection)) {
                throw Failure::matched(invoice->number, *payout);
            }
            connection.execute("DELETE FROM issued_invoice WHERE id = ?", {invoice->id});
        }

        // Manual is the fallback when no primary origin is recorded, when its value isn't known,
        // or when it says issued, which would undo the purpose of this call.
        auto arrival = DocumentRecord::OriginKind::manual;
        if (const auto primary = connection.fetchValue<std::string>(
                "SELECT origin_kind FROM document_origin WHERE document_id = ? AND is_primary = 1",
                {document->id})) {
            const auto kind = fromRaw<DocumentRecord::OriginKind>(*primary);
            if (kind && *kind != DocumentRecord::OriginKind::issued) {
                arrival = *kind;
            }
        }
        document->originKind = arrival;
        if (document->categoryId) {
            const auto category =
                Record::fetchOne<CategoryRecord>(connection, {*document->categoryId});
            // Only an income category is removed, since it can't fit a received document; any
            // other choice is kept. The counterparty and the empty vendor that markIssued left are
            // not changed here.
            if (category && category->kind == CategoryRecord::Kind::income) {
                document->categoryId.reset();
            }
        }
        document->updatedAt = now;
        Record::update(connection, *document, {"origin_kind", "category_id", "updated_at"});
        DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                     EventRecord::Kind::edited, "Marked as received, not issued");
    });
}

} // namespace rz
