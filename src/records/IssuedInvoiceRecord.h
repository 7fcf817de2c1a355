#pragma once

#include "core/Currency.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// An invoice the business issued to a client. Its number is unique within
// the business.
struct IssuedInvoiceRecord {
    // `void_` is the case with the raw value "void".
    enum class Status { draft, sent, paid, overdue, void_ };

    std::string id;
    std::string entityId;
    std::string number;
    std::optional<std::string> clientContactId;
    std::optional<LocalDate> issueDate;
    std::optional<LocalDate> dueDate;
    std::optional<Currency> currency;
    std::optional<std::int64_t> netMinor;
    std::optional<std::int64_t> vatMinor;
    std::optional<std::int64_t> totalMinor;
    Status status;
    // The document that holds the invoice's paper.
    std::optional<std::string> documentId;
    std::optional<LocalDate> paidDate;
    std::optional<std::string> categoryId;
    std::optional<LocalDate> sentDate;
    // When a payment reminder was last handed off as an e-mail.
    std::optional<Instant> reminderLastAt;

    // An invoice with only its id, business, number and status.
    static IssuedInvoiceRecord create(std::string id, std::string entityId, std::string number,
                                      Status status);

    // `totalMinor` in `currency`; absent unless both are there.
    std::optional<Money> total() const;
    // The one overdue rule: money still expected (sent, or already marked
    // overdue) and a due date before `today` (the due day itself is not
    // late). The stored status follows it at each overdue check; what is
    // shown, filtered and reminded follows it at once.
    bool isOverdue(LocalDate today) const;
    // The status as of `today` by that rule: "overdue" for an open invoice
    // past its due day, "sent" for one stored overdue that no longer is,
    // the stored status otherwise.
    Status statusOn(LocalDate today) const;

    bool operator==(const IssuedInvoiceRecord&) const = default;

    static constexpr std::string_view databaseTableName = "issued_invoice";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(IssuedInvoiceRecord, id),
                          RZ_COLUMN(IssuedInvoiceRecord, entityId),
                          RZ_COLUMN(IssuedInvoiceRecord, number),
                          RZ_COLUMN(IssuedInvoiceRecord, clientContactId),
                          RZ_COLUMN(IssuedInvoiceRecord, issueDate),
                          RZ_COLUMN(IssuedInvoiceRecord, dueDate),
                          RZ_COLUMN(IssuedInvoiceRecord, currency),
                          RZ_COLUMN(IssuedInvoiceRecord, netMinor),
                          RZ_COLUMN(IssuedInvoiceRecord, vatMinor),
                          RZ_COLUMN(IssuedInvoiceRecord, totalMinor),
                          RZ_COLUMN(IssuedInvoiceRecord, status),
                          RZ_COLUMN(IssuedInvoiceRecord, documentId),
                          RZ_COLUMN(IssuedInvoiceRecord, paidDate),
                          RZ_COLUMN(IssuedInvoiceRecord, categoryId),
                          RZ_COLUMN(IssuedInvoiceRecord, sentDate),
                          RZ_COLUMN(IssuedInvoiceRecord, reminderLastAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(IssuedInvoiceRecord, id)};
    }
};

std::string_view toRaw(IssuedInvoiceRecord::Status status);

template <>
std::optional<IssuedInvoiceRecord::Status>
fromRaw<IssuedInvoiceRecord::Status>(std::string_view raw);

template <>
std::span<const IssuedInvoiceRecord::Status> allCases<IssuedInvoiceRecord::Status>();

} // namespace rz
