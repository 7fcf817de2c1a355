/*
 * Maps an invoice's status on a given day to its label, tone and strike-through, without keeping
 * any state.
 */
#include "Income/StatusPill.h"

#include "core/Localized.h"

namespace rz::InvoiceStatusPill {

Pill describe(const IssuedInvoiceRecord& invoice, LocalDate today,
              std::optional<std::int64_t> paidPercent) {
    using Status = IssuedInvoiceRecord::Status;
    const auto text = [](const std::string& localized) {
        return QString::fromStdString(localized);
    };
    switch (invoice.statusOn(today)) {
    case Status::draft:
        return {text(L("Draft")), QStringLiteral("grey")};
    case Status::sent:
        // Tests only whether a share was given, so 0 reads "Paid 0 %" rather than "Sent".
        if (paidPercent)
            return {text(L("Paid %lld %", {static_cast<long long>(*paidPercent)})),
                    QStringLiteral("blue")};
        return {text(L("Sent")), QStringLiteral("blue")};
    case Status::paid:
        return {text(L("Paid")), QStringLiteral("green")};
    case Status::overdue: {
        // Day numbers make this a plain subtraction across months: today 100 and due 97 give 3.
        const std::int64_t days =
            invoice.dueDate ? today.dayNumber() - invoice.dueDate->dayNumber() : 0;
        return {text(L("Overdue · %lld days", {static_cast<long long>(days)})),
                QStringLiteral("amber")};
    }
    case Status::void_:
        return {text(L("Void")), QStringLiteral("grey"), true};
    }
    // Each case above returns, so this is reached only by a value outside the listed ones.
    return {text(L("Draft")), QStringLiteral("grey")};
}

} // namespace rz::InvoiceStatusPill
