#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "records/Record.h"
#include "store/Store.h"

namespace rz {

void Income::transition(std::string_view invoiceId, Instant now, const Change& change,
                        Connection& connection) {
    auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
    if (!invoice) {
        throw Failure::notFound();
    }
    auto summary = change(*invoice);
    if (!summary) {
        return;
    }
    Record::update(connection, *invoice);
    DocumentHistory::appendEvent(connection, invoice->entityId, invoice->documentId, now,
                                 EventRecord::Kind::edited, std::move(*summary));
}

void Income::markSent(std::string_view invoiceId, LocalDate on, Instant now) {
    store_.writer().write([&](Connection& connection) {
        transition(
            invoiceId, now,
            [&](IssuedInvoiceRecord& invoice) -> std::optional<std::string> {
                if (invoice.status != IssuedInvoiceRecord::Status::draft) {
                    return std::nullopt;
                }
                invoice.status = IssuedInvoiceRecord::Status::sent;
                invoice.sentDate = on;
                return "Invoice " + invoice.number + " marked sent on " + on.iso();
            },
            connection);
    });
}

void Income::voidInvoice(std::string_view invoiceId, std::string_view reason, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto invoice = Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
        if (!invoice) {
            throw Failure::notFound();
        }
        if (const auto payout = payoutLabel(invoice->id, connection)) {
            throw Failure::matched(invoice->number, *payout);
        }
        if (invoice->status == IssuedInvoiceRecord::Status::paid) {
            throw Failure::paid(invoice->number);
        }
        invoice->status = IssuedInvoiceRecord::Status::void_;
        Record::update(connection, *invoice, {"status"});
        if (invoice->documentId) {
            auto document = Record::fetchOne<DocumentRecord>(connection, {*invoice->documentId});
            if (document && document->status != DocumentRecord::Status::rejected) {
                if (document->frozen) {
                    throw Failure::closed(periodLabel(*document, connection));
                }
                document->status = DocumentRecord::Status::rejected;
                document->updatedAt = now;
                Record::update(connection, *document, {"status", "updated_at"});
            }
        }
        DocumentHistory::appendEvent(
            connection, invoice->entityId, invoice->documentId, now, EventRecord::Kind::voided,
            "Invoice " + invoice->number + " voided: " + std::string(reason));
    });
}

std::vector<IssuedInvoiceRecord> Income::refreshOverdue(LocalDate today, Instant) {
    return store_.writer().write([&](Connection& connection) {
        std::vector<IssuedInvoiceRecord> becameOverdue;
        auto invoices = Record::fetchAll<IssuedInvoiceRecord>(
            connection, {.where = "status IN ('sent', 'overdue')", .orderBy = "rowid"});
        for (auto& invoice : invoices) {
            const bool due = invoice.isOverdue(today);
            if (due && invoice.status == IssuedInvoiceRecord::Status::sent) {
                invoice.status = IssuedInvoiceRecord::Status::overdue;
                invoice.reminderLastAt.reset();
                Record::update(connection, invoice, {"status", "reminder_last_at"});
                becameOverdue.push_back(invoice);
            } else if (!due && invoice.status == IssuedInvoiceRecord::Status::overdue) {
                invoice.status = IssuedInvoiceRecord::Status::sent;
                Record::update(connection, invoice, {"status"});
            }
        }
        return becameOverdue;
    });
}

} // namespace rz
