/*
 * Creates issued invoices and answers what they total and where they stand on a given day. The
 * status questions build on each other: statusOn asks isOverdue first and falls back on the stored
 * status. Neither changes the record, so the stored status may lag behind the answer.
 */
#include "records/IssuedInvoiceRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto issuedInvoiceStatuses = rawTextCases<IssuedInvoiceRecord::Status>({
    {IssuedInvoiceRecord::Status::draft, "draft"},
    {IssuedInvoiceRecord::Status::sent, "sent"},
    {IssuedInvoiceRecord::Status::paid, "paid"},
    {IssuedInvoiceRecord::Status::overdue, "overdue"},
    {IssuedInvoiceRecord::Status::void_, "void"},
});

} // namespace

IssuedInvoiceRecord IssuedInvoiceRecord::create(std::string id, std::string entityId,
                                                std::string number, Status status) {
    return IssuedInvoiceRecord{.id = std::move(id),
                               .entityId = std::move(entityId),
                               .number = std::move(number),
                               .clientContactId = std::nullopt,
                               .issueDate = std::nullopt,
                               .dueDate = std::nullopt,
                               .currency = std::nullopt,
                               .netMinor = std::nullopt,
                               .vatMinor = std::nullopt,
                               .totalMinor = std::nullopt,
                               .status = status,
                               .documentId = std::nullopt,
                               .paidDate = std::nullopt,
                               .categoryId = std::nullopt,
                               .sentDate = std::nullopt,
                               .reminderLastAt = std::nullopt};
}

std::optional<Money> IssuedInvoiceRecord::total() const {
    // Tests presence, not value: a total of 0 with a currency still gives a Money.
    if (!totalMinor || !currency) {
        return std::nullopt;
    }
    return Money{*totalMinor, *currency};
}

bool IssuedInvoiceRecord::isOverdue(LocalDate today) const {
    // Due on 10 March and sent, an invoice is not overdue on the 10th but is on the 11th. Without
    // a due date it never is, and draft, paid and void invoices are ruled out by status.
    return (status == Status::sent || status == Status::overdue) && dueDate && *dueDate < today;
}

IssuedInvoiceRecord::Status IssuedInvoiceRecord::statusOn(LocalDate today) const {
    if (isOverdue(today)) {
        return Status::overdue;
    }
    // Reached only when the rule says not overdue, so a stored "overdue" is out of date here, for
    // example after the due date was moved to a later day or removed.
    return status == Status::overdue ? Status::sent : status;
}

RZ_RAW_TEXT_CASES(IssuedInvoiceRecord::Status, issuedInvoiceStatuses);

} // namespace rz
