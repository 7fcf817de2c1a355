/*
 * Records an invoice typed in by hand and keeps invoices in step with their documents afterwards.
 * recordManual checks the business and the number, then writes a document, its search index entry,
 * the invoice and a history event in one transaction. The document holds the leading values: the
 * invoice copies its dates and amounts from it, and sync repeats that copy after the document has
 * changed.
 */
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "store/Store.h"

namespace rz {
namespace {

// Written as a list with one entry, the shape in which review reasons are stored, so hasReason and
// withoutReasons can find it by its code.
constexpr std::string_view vatNotGivenReasons =
    R"([{"code":"VAT_NOT_GIVEN","text":"VAT not given: enter it, or 0 when the invoice charges none.","field":"vat"}])";

// Spaces and tabs at either end of a typed invoice number are not part of it.
std::string trimmedNumber(std::string_view number) {
    // For two spaces, "INV-7" and a tab, first is 2 and last is 6, so five characters are kept. A
    // text of only spaces and tabs gives an empty string, which recordManual refuses. Spaces
    // inside the number stay.
    const auto first = number.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = number.find_last_not_of(" \t");
    return std::string(number.substr(first, last - first + 1));
}

} // namespace

IssuedInvoiceRecord Income::recordManual(std::string_view number, std::string_view client,
                                         LocalDate issueDate, std::optional<LocalDate> dueDate,
                                         Money total, std::optional<Money> vat, LocalDate today,
                                         Instant now) {
    return store_.writer().write([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        if (!entity) {
            throw Failure::businessNotFound();
        }
        const std::string invoiceNumber = trimmedNumber(number);
        // An empty number would be found in the text of every payout.
        if (invoiceNumber.empty()) {
            throw Failure::numberMissing();
        }
        // Compared after trimming, so a stray space can't get a second invoice past this check.
        // Nothing has been written yet at this point.
        if (const auto taken = Record::fetchFirst<IssuedInvoiceRecord>(
                connection, {.where = "entity_id = ? AND number = ?",
                             .arguments = {entity->id, invoiceNumber}})) {
            throw numberConflict(true, *taken, connection);
        }

        auto document =
            DocumentRecord::create(UUIDv7::make(now), entity->id, DocumentRecord::Kind::invoice,
                                   DocumentRecord::OriginKind::issued, now, now);
        document.docNumber = invoiceNumber;
        document.counterpartyName = std::string(client);
        document.docDate = issueDate;
        document.dueDate = dueDate;
        // A VAT in another currency than the total's is refused here by the
        // subtraction (MoneyError) rather than mixed into the amounts.
        if (vat) {
            // The net amount is derived, never typed: a total of 121.00 with a VAT of 21.00 gives
            // a net of 100.00. A VAT entered as 0 makes the net equal to the total and marks the
            // invoice as exempt.
            document.setAmounts(total.subtracting(*vat), *vat, total);
            document.vatTreatment = vat->minor == 0 ? VATTreatment::exempt : VATTreatment::standard;
        } else {
            // VAT not given is not VAT of nothing: the total stands alone
            // and the VAT is asked for before the invoice is booked, never
            // taken for an exemption.
            document.setAmounts(std::nullopt, std::nullopt, total);
            // Only a business with a VAT scheme is asked for the missing VAT; for others the
            // document carries no such reason.
            if (entity->vatScheme) {
                document.reviewReasonsJson = std::string(vatNotGivenReasons);
            }
        }
        const CategoryRecord category = incomeCategory(entity->id, connection, now);
        document.categoryId = category.id;
        Record::insert(connection, document);
        // The index call is given just the id, so the document's row has to be inserted first.
        DocumentIndex::writeFromRecord(connection, document.id, std::nullopt);

        auto invoice = IssuedInvoiceRecord::create(UUIDv7::make(now), entity->id, invoiceNumber,
                                                   IssuedInvoiceRecord::Status::draft);
        invoice.documentId = document.id;
        // The qualified name is needed because the parameter client hides the member function of
        // the same name.
        invoice.clientContactId = Income::client(client, entity->id, connection, now).id;
        invoice.issueDate = document.docDate;
        invoice.dueDate = document.dueDate;
        invoice.currency = document.currency;
        invoice.netMinor = document.netMinor;
        invoice.vatMinor = document.vatMinor;
        invoice.totalMinor = document.totalMinor;
        invoice.categoryId = category.id;
        // An invoice dated today or earlier counts as sent on its issue date; a later one stays a
        // draft without a sent date.
        if (issueDate <= today) {
            invoice.status = IssuedInvoiceRecord::Status::sent;
            invoice.sentDate = issueDate;
        }
        Record::insert(connection, invoice);

        DocumentHistory::appendEvent(
            connection, entity->id, document.id, now, EventRecord::Kind::ingested,
            "Recorded invoice " + invoiceNumber + " to " + std::string(client) + " \u00B7 " +
                MoneyFormat::english(total));
        return invoice;
    });
}

void Income::sync(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        // A missing document, or one without an invoice, is not an error, so sync can be called
        // for any document.
        if (!document) {
            return;
        }
        auto invoice = Record::fetchFirst<IssuedInvoiceRecord>(
            connection, {.where = "document_id = ?", .arguments = {document->id}});
        if (!invoice) {
            return;
        }
        // The invoice takes the document's number only if no invoice of the business has it yet.
        // "Unnumbered 7f3a9c" becomes "2026-014" when that is free; if it is taken, the old number
        // stays and the rest is still updated.
        if (document->docNumber && !document->docNumber->empty() &&
            *document->docNumber != invoice->number &&
            Record::fetchCount<IssuedInvoiceRecord>(
                connection, {.where = "entity_id = ? AND number = ?",
                             .arguments = {document->entityId, *document->docNumber}}) == 0) {
            invoice->number = *document->docNumber;
        }
        // Empty values are copied too, so a due date removed from the document also disappears
        // from the invoice. The status, sent date and category are not touched.
        invoice->issueDate = document->docDate;
        invoice->dueDate = document->dueDate;
        invoice->currency = document->currency;
        invoice->netMinor = document->netMinor;
        invoice->vatMinor = document->vatMinor;
        invoice->totalMinor = document->totalMinor;
        // Without a name on the document the invoice keeps its client. A name that matches no
        // client creates a new contact and leaves the old one in place.
        if (document->counterpartyName && !document->counterpartyName->empty()) {
            invoice->clientContactId =
                client(*document->counterpartyName, document->entityId, connection, now).id;
        }
        Record::update(connection, *invoice,
                       {"number", "issue_date", "due_date", "currency", "net_minor", "vat_minor",
                        "total_minor", "client_contact_id"});
    });
}

} // namespace rz
