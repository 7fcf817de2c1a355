#include "Income/StatusPill.h"

#include "core/Localized.h"

namespace rz::InvoiceStatusPill {

Pill describe(const IssuedInvoiceRecord& invoice, LocalDate today,
              std::optional<std::int64_t> paidPercent) {
    using Status = IssuedInvoiceRecord::Status;
    const auto text = [](const std::string& localized) { return QString::fromStdString(localized); };
    switch (invoice.statusOn(today)) {
    case Status::draft:
        return {text(L("DRAFT")), QStringLiteral("grey")};
    case Status::sent:
        if (paidPercent)
            return {text(L("PAID %lld %", {static_cast<long long>(*paidPercent)})),
                    QStringLiteral("blue")};
        return {text(L("SENT")), QStringLiteral("blue")};
    case Status::paid:
        return {text(L("PAID")), QStringLiteral("green")};
    case Status::overdue: {
        const std::int64_t days =
            invoice.dueDate ? today.dayNumber() - invoice.dueDate->dayNumber() : 0;
        return {text(L("OVERDUE · %lld DAYS", {static_cast<long long>(days)})),
                QStringLiteral("amber")};
    }
    case Status::void_:
        return {text(L("VOID")), QStringLiteral("grey"), true};
    }
    return {text(L("DRAFT")), QStringLiteral("grey")};
}

} // namespace rz::InvoiceStatusPill
